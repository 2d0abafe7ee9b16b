// One VOBU of a planned cell: the entry times and multiplex data plus the navigation-pack fields.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "planning/program_stream_entry.h"

namespace lumora {

class CCellNode;

/// One VOBU: its video time, sequence end, seamless and angle fields and search indexes.
class CVobuNode : public ProgramStreamEntry {
  public:
    /// Number of VOBU search indexes.
    static constexpr uint32_t kSRICount = 42;
    /// Number of angles of the angle table.
    static constexpr uint32_t kAngleCount = 9;
    /// A search index that names no VOBU.
    static constexpr uint16_t kNoSRI = 0xFFFF;

    CVobuNode();

    /// The ID of the owning cell (0 without one).
    uint32_t CellID() const override;
    /// The css flag of the domain node that holds the VOBU (false when the chain is incomplete).
    bool CSSFlag() const override;

    /// The cell that holds the VOBU.
    CCellNode* Owner() const { return owner_; }
    void SetOwner(CCellNode* cell) { owner_ = cell; }

    int64_t VidPlayTime() const { return vid_play_time_; }
    void SetVidPlayTime(int64_t time) { vid_play_time_ = time; }
    /// StartTime + VidPlayTime.
    int64_t VidStopTime() const { return StartTime() + vid_play_time_; }
    uint8_t SeqEnd() const { return seq_end_; }
    void SetSeqEnd(uint8_t flag) { seq_end_ = flag; }

    /// First VOBU of an interleaved unit.
    uint8_t UnitStart() const { return unit_start_; }
    void SetUnitStart(uint8_t flag) { unit_start_ = flag; }
    /// Last VOBU of an interleaved unit.
    uint8_t UnitEnd() const { return unit_end_; }
    void SetUnitEnd(uint8_t flag) { unit_end_ = flag; }
    /// Packs from the navigation pack to the last pack of the unit.
    uint32_t UnitEndAddress() const { return unit_end_address_; }
    void SetUnitEndAddress(uint32_t packs) { unit_end_address_ = packs; }
    /// Packs from the navigation pack to the next unit of the same VOB.
    uint32_t NextUnitStart() const { return next_unit_start_; }
    void SetNextUnitStart(uint32_t packs) { next_unit_start_ = packs; }
    /// Packs of the next unit of the same VOB.
    uint16_t NextUnitSize() const { return next_unit_size_; }
    void SetNextUnitSize(uint16_t packs) { next_unit_size_ = packs; }

    /// Packs to angle (index + 1)'s next unit; an index beyond 8 is a runtime error.
    uint32_t AngleUnitStart(uint32_t index) const;
    void SetAngleUnitStart(uint32_t index, uint32_t packs);
    /// Size of angle (index + 1)'s next unit; an index beyond 8 is a runtime error.
    uint16_t AngleUnitSize(uint32_t index) const;
    void SetAngleUnitSize(uint32_t index, uint16_t packs);

    /// Search index 0 to 41; an index beyond 41 is a runtime error.
    uint16_t SRIIndex(uint8_t index) const;
    void SetSRIIndex(uint8_t index, uint16_t value);

    /// The user-operation control mask of the VOBU's navigation pack.
    uint32_t UOPMask() const { return uop_mask_; }
    void SetUOPMask(uint32_t mask) { uop_mask_ = mask; }
    /// The preunit marker.
    uint16_t PreunitMarker() const { return preunit_marker_; }
    void SetPreunitMarker(uint16_t marker) { preunit_marker_ = marker; }
    /// Copy of the cell's cell value.
    uint32_t CellValue() const { return cell_value_; }
    void SetCellValue(uint32_t value) { cell_value_ = value; }

    /// Writes the VOBU's dump lines (12 blanks before each heading).
    void Dump(std::ostream& stream) const;

  private:
    CCellNode* owner_ = nullptr;
    int64_t vid_play_time_ = 0;
    uint8_t seq_end_ = 0;
    uint8_t unit_start_ = 0;
    uint8_t unit_end_ = 0;
    uint32_t unit_end_address_ = 0;
    uint32_t next_unit_start_ = 0;
    uint16_t next_unit_size_ = 0;
    std::array<uint32_t, kAngleCount> angle_unit_starts_{};
    std::array<uint16_t, kAngleCount> angle_unit_sizes_{};
    std::array<uint16_t, kSRICount> sri_indexes_;
    uint32_t uop_mask_ = 0;
    uint16_t preunit_marker_ = 0;
    uint32_t cell_value_ = 0;
};

}  // namespace lumora
