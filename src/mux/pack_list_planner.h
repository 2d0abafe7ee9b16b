// The base of the pack planners: the cursor, the current pack record, the leaf iterator, the
// stream's pack list and the two shared pack loops.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/chunk_plan.h"
#include "mux/leaf_iterator.h"
#include "mux/pack_list.h"
#include "mux/pack_list_map.h"
#include "planning/mux_factory.h"

namespace lumora {

/// The state every pack planner keeps while it cuts one stream into packs.
class PackPlannerBase : public PackListPlanner {
  public:
    PackPlannerBase(const PackPlannerBase&) = delete;
    PackPlannerBase& operator=(const PackPlannerBase&) = delete;

    /// The stream's list, the one the program stream's map holds.
    PackList& List() const { return *list_; }

  protected:
    /// Cursor on the AU list's first byte; a list on the AU list with the chunk plan as
    /// prototype and the stream index, registered in the map.
    PackPlannerBase(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                    const LeafIterator& leaves, std::unique_ptr<ChunkPlan> plan,
                    uint32_t stream_index);

    /// The time-led loop: each pack goes to the first leaf, from the current one, whose end lies
    /// after the presentation time of the AU at the cursor. With next_leaf_after_each the leaf
    /// iterator steps on after every pack; with to_end the loop runs to the end and returns 0.
    uint32_t PlanTimeLed(uint32_t n, bool next_leaf_after_each, bool to_end);
    /// The one-pack-per-leaf loop: AU k goes into leaf k.
    uint32_t PlanOnePerLeaf(uint32_t n);
    /// Sizes the SCR table once the cursor has reached the end of the AU list.
    bool FinishedStream();
    /// Adds one to the pack count of the record's leaf and appends the record to the list.
    void AppendRecord();

    AUByteIterator cursor_;
    PackRecord record_;
    LeafIterator leaf_it_;
    PackList* list_ = nullptr;
    std::unique_ptr<ChunkPlan> plan_;
};

/// Changes a leaf entry's pack count by delta.
void AddPackCount(ProgramStreamEntry& entry, int32_t delta);

}  // namespace lumora
