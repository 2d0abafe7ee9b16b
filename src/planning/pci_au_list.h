// The access-unit list of presentation-control units (navigation packs) and DVD-Audio highlights.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list.h"
#include "planning/time_grid.h"

namespace lumora {

/// One presentation-control unit with its highlight status.
struct PCIAURecord {
    int64_t start = 0;  ///< ticks relative to the list start
    int64_t duration = 0;
    uint32_t hli_field = 0;  ///< the highlight reference
    uint32_t hli_kind = 0;   ///< 0 none, 1 new, 2 repeat, 3 repeat button
    int64_t hli_start = 0;
    int64_t hli_duration = 0;
};

/// Stretch of consecutive units with one value.
struct ValueRun {
    uint32_t count = 0;
    int64_t value = 0;
};

/// Presentation-control units: start and end offsets per unit, the highlight facts as runs.
class PCIAUList : public AUList {
  public:
    class PCIState;

    /// Unit sizes of the two kinds.
    static constexpr uint32_t kNAVUnitBytes = 979;
    static constexpr uint32_t kHLIUnitBytes = 744;

    /// An empty list of kind NAV (1) or HLI (2) on the field period.
    PCIAUList(PlanStreamType kind, int32_t field_period);
    PCIAUList(const PCIAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return kind_; }
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t count) override;
    uint64_t StorageBytes() const override;

    /// Appends one unit.
    void AddAU(const PCIAURecord& record);

    /// The size of every unit: 744 for kind HLI, 979 otherwise.
    uint32_t UnitBytes() const;
    int32_t FieldPeriod() const { return field_period_; }
    const TimeGrid& Grid() const { return grid_; }
    const std::vector<ValueRun>& HLIFieldRuns() const { return hli_fields_; }
    const std::vector<ValueRun>& HLIKindRuns() const { return hli_kinds_; }
    const std::vector<ValueRun>& HLIStartRuns() const { return hli_starts_; }
    const std::vector<ValueRun>& HLIEndRuns() const { return hli_ends_; }

  private:
    friend class PCIState;
    std::vector<uint32_t> start_offsets_;
    std::vector<uint32_t> end_offsets_;
    std::vector<ValueRun> hli_fields_;
    std::vector<ValueRun> hli_kinds_;
    std::vector<ValueRun> hli_starts_;
    std::vector<ValueRun> hli_ends_;
    TimeGrid grid_;
    PlanStreamType kind_;
    int32_t field_period_;
};

}  // namespace lumora
