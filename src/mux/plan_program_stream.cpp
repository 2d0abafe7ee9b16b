/*
 * Plans every AU list of a program stream into pack lists, one after another in the map's key
 * order, after zeroing the pack count of each leaf from the given iterator to the end.
 */
#include "mux/plan_program_stream.h"

#include <vector>

#include "mux/plan_packs.h"
#include "runtime/assertion.h"

namespace lumora {

void PlanProgramStreamPacks(PackListMap& packs, const AUListMap& lists, ProgramStream* stream,
                            const LeafIterator& leaves, const ProgressRange& progress) {
    for (LeafIterator leaf = leaves; !leaf.IsEnd(); ++leaf) (*leaf).SetPackCount(0);
    const std::vector<ProgressRange> parts = progress.Split(static_cast<uint32_t>(lists.size()));
    auto part = parts.begin();
    for (const auto& [key, list] : lists) {
        if (!list) RequireFailed("auList", __FILE__, __LINE__);
        if (part == parts.end()) RequireFailed("tickleIt != ticklers.end()", __FILE__, __LINE__);
        PlanStreamPacks(packs, stream, list.get(), leaves, key.index);
        // Each list's part of the range is reported full after it, even when PlanStreamPacks
        // returned false for a type without a planner.
        part->Map(1.0);
        ++part;
    }
}

}  // namespace lumora
