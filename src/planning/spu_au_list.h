// The access-unit lists of subpicture units and of DVD-Audio real-time information.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list.h"
#include "planning/time_grid.h"

namespace lumora {

/// One subpicture or real-time-information unit.
struct SPUAURecord {
    uint32_t size = 0;
    int64_t start = 0;  ///< ticks relative to the list start
    int64_t duration = 0;
};

/// Subpicture units: start and end offsets on the grid and a size each; PTS = DTS = the start
/// lowered to a 90 kHz tick.
class SPUAUList : public AUList {
  public:
    class SPUState;

    /// An empty list on the grid spacing.
    explicit SPUAUList(int64_t spacing);
    SPUAUList(const SPUAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return StreamType::kSPU; }
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t count) override;
    uint64_t StorageBytes() const override;

    /// Appends one unit.
    void AddAU(const SPUAURecord& record);

    /// The grid.
    const TimeGrid& Grid() const { return grid_; }

  protected:
    /// The state of the list's kind at an AU index.
    virtual std::unique_ptr<AUList::State> MakeState(uint32_t index, uint64_t position) const;

  private:
    friend class SPUState;
    TimeGrid grid_;
    std::vector<uint32_t> start_offsets_;
    std::vector<uint32_t> end_offsets_;
    std::vector<uint32_t> sizes_;
};

/// Real-time information of a DVD-Audio object: the subpicture list's storage, with PTS = DTS =
/// the start, unrounded.
class RTIAUList : public SPUAUList {
  public:
    class RTIState;

    /// An empty list on the grid spacing (300 ticks).
    explicit RTIAUList(int64_t spacing) : SPUAUList(spacing) {}
    RTIAUList(const RTIAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return StreamType::kRTI; }

  protected:
    std::unique_ptr<AUList::State> MakeState(uint32_t index, uint64_t position) const override;
};

/// x lowered to a multiple of 300 (a 90 kHz tick), toward minus infinity.
int64_t RoundDownTo90kHz(int64_t ticks);

}  // namespace lumora
