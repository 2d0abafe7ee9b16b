// One planned cell of a VOB with its VOBUs.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>

#include "planning/vobu_node.h"

namespace lumora {

class CVNode;

/// One cell: its times, identifier, angle group and VOBUs. VOBUs are kept in a deque, so
/// appending one never moves the others.
class CCellNode {
  public:
    CCellNode() = default;
    /// Copies every field and the VOBUs, which then name the copy as their owner.
    CCellNode(const CCellNode& other);
    CCellNode& operator=(const CCellNode&) = delete;

    /// The VOB that holds the cell.
    CVNode* Owner() const { return owner_; }
    void SetOwner(CVNode* vob) { owner_ = vob; }

    /// Appends a default VOBU owned by this cell and answers it.
    CVobuNode& AppendVOBU();
    std::deque<CVobuNode>& VOBUs() { return vobus_; }
    const std::deque<CVobuNode>& VOBUs() const { return vobus_; }
    uint32_t VOBUCount() const { return static_cast<uint32_t>(vobus_.size()); }
    /// Sum of the VOBUs' pack counts.
    uint32_t PackCount() const;
    /// LBNumber of the first VOBU, 0 without VOBUs.
    uint32_t FirstLBN() const;

    int64_t StartTime() const { return start_time_; }
    void SetStartTime(int64_t time) { start_time_ = time; }
    int64_t PlayTime() const { return play_time_; }
    void SetPlayTime(int64_t time) { play_time_ = time; }
    /// StartTime + PlayTime.
    int64_t StopTime() const { return start_time_ + play_time_; }
    /// The cell identifier: its position in the VOB from 1.
    uint32_t ID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    /// Set on a VOB's first cell: a new time base starts.
    uint8_t Discon() const { return discon_; }
    void SetDiscon(uint8_t flag) { discon_ = flag; }
    /// Number of cells of the angle group this cell opens (1 for a normal cell).
    uint8_t AngleCount() const { return angle_count_; }
    void SetAngleCount(uint8_t count) { angle_count_ = count; }
    /// The cell value of the cell's plan, copied into every VOBU.
    uint32_t CellValue() const { return cell_value_; }
    void SetCellValue(uint32_t value) { cell_value_ = value; }
    /// The user-operation control mask of the cell.
    uint32_t UOPMask() const { return uop_mask_; }
    void SetUOPMask(uint32_t mask) { uop_mask_ = mask; }

    /// Writes the cell's dump lines and those of its VOBUs.
    void Dump(std::ostream& stream) const;

  private:
    CVNode* owner_ = nullptr;
    std::deque<CVobuNode> vobus_;
    int64_t start_time_ = 0;
    int64_t play_time_ = 0;
    uint32_t id_ = 0;
    uint8_t discon_ = 0;
    uint8_t angle_count_ = 0;
    uint32_t cell_value_ = 0;
    uint32_t uop_mask_ = 0;
};

}  // namespace lumora
