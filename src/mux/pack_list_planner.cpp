/*
 * Cuts one stream into packs: the planner owns an AU byte cursor, a leaf iterator and a working
 * plan, and each loop plans a pack at the cursor with kPackBytes as the limit, records its AU
 * bytes and leaf, advances the cursor and appends the record to the registered list. Once the
 * cursor reaches the end of the AU list, the list's SCR table is sized to its pack count.
 */
#include "mux/pack_list_planner.h"

#include <new>

#include "runtime/assertion.h"

namespace lumora {

void AddPackCount(ProgramStreamEntry& entry, int32_t delta) {
    entry.SetPackCount(entry.PackCount() + delta);
}

PackPlannerBase::PackPlannerBase(PackListMap& map, ProgramStream* program_stream,
                                 const AUList& au_list, const LeafIterator& leaves,
                                 std::unique_ptr<ChunkPlan> plan, uint32_t stream_index)
    : cursor_(au_list.Begin()), leaf_it_(leaves) {
    LUMORA_REQUIRE(plan);
    // The planner keeps a clone as its working plan while the original becomes the list's
    // prototype.
    plan_ = plan->Clone();
    if (!plan_) throw std::bad_alloc();
    auto list = std::make_unique<PackList>(au_list, program_stream, std::move(plan));
    list->SetIndex(stream_index);
    // When the map already held a list for this key, the planner works on that one.
    list_ = RegisterPackList(map, std::move(list));
}

bool PackPlannerBase::FinishedStream() {
    if (!cursor_.Iterator().AtEnd()) return false;
    list_->SizeSCRTable(list_->PackCount());
    return true;
}

void PackPlannerBase::AppendRecord() {
    AddPackCount(*record_.entry, 1);
    list_->Append(record_);
}

uint32_t PackPlannerBase::PlanTimeLed(uint32_t n, bool next_leaf_after_each, bool to_end) {
    if (cursor_.Iterator().AtEnd()) return 0;
    uint32_t planned = 0;
    while (to_end || planned < n) {
        const int64_t presented = cursor_.Iterator().PTS();
        // Leaves ending at or before the AU's presentation time are skipped; past the last leaf
        // the iterator steps back, so late AUs go to the last leaf.
        while (presented >= (*leaf_it_).StopTime()) {
            ++leaf_it_;
            if (leaf_it_.IsEnd()) {
                --leaf_it_;
                break;
            }
        }
        ProgramStreamEntry& leaf = *leaf_it_;
        plan_->Plan(leaf, cursor_, kPackBytes);
        // A pack without AU bytes would leave the cursor where it is and never end the loop.
        if (plan_->AUData() == 0) RequireFailed("data->mAUData", __FILE__, __LINE__);
        record_ = PackRecord{plan_->AUData(), &leaf};
        cursor_.Advance(record_.au_bytes);
        AppendRecord();
        ++planned;
        if (next_leaf_after_each) {
            ++leaf_it_;
            if (leaf_it_.IsEnd()) --leaf_it_;
        }
        // With to_end the loop ends only here, so that mode returns 0.
        if (FinishedStream()) return to_end ? 0 : planned;
    }
    return planned;
}

uint32_t PackPlannerBase::PlanOnePerLeaf(uint32_t n) {
    if (cursor_.Iterator().AtEnd()) return 0;
    for (uint32_t planned = 0; planned < n;) {
        if (leaf_it_.IsEnd()) RequireFailed("!mVOBUIt.IsEnd()", __FILE__, __LINE__);
        ProgramStreamEntry& leaf = *leaf_it_;
        plan_->Plan(leaf, cursor_, kPackBytes);
        if (plan_->AUData() == 0) RequireFailed("data->mAUData", __FILE__, __LINE__);
        record_ = PackRecord{plan_->AUData(), &leaf};
        cursor_.Advance(record_.au_bytes);
        AppendRecord();
        ++planned;
        // The iterator steps on unchecked; the requirement at the next pack catches running past
        // the leaves.
        ++leaf_it_;
        if (FinishedStream()) return planned;
    }
    return n;
}

}  // namespace lumora
