#include "planning/pgc_location.h"

#include <exception>

#include "planning/block_node.h"
#include "planning/domain_plan.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"

namespace lumora {
namespace {

DomainPlan* DomainOf(const CVNode& vob) {
    const CBlockNode* block = vob.Owner();
    const VOBSNode* set = block == nullptr ? nullptr : block->Owner();
    return set == nullptr ? nullptr : set->Owner();
}

// The cell that plays the time of the domain's time line; the last one past the VOB's end.
const CCellNode* CellAt(const CVNode& vob, int64_t time) {
    const CCellNode* found = nullptr;
    for (const CCellNode& cell : vob.Cells()) {
        if (found != nullptr && cell.StartTime() > time) break;
        found = &cell;
    }
    return found;
}

}  // namespace

void ConvertVOBTimeToPGCTime(PGCTime& location, const CVNode& vob, int64_t vob_time) {
    const int64_t time = vob.StartTime() + vob_time;
    location = PGCTime(time, "", "");
    DomainPlan* domain = DomainOf(vob);
    const CCellNode* cell = CellAt(vob, time);
    if (domain == nullptr || cell == nullptr) return;
    const int32_t format = domain->VideoAttributes().VideoFormat();
    if (format == VideoAttributes::kPAL || format == VideoAttributes::kNTSC) {
        location.SetVideoType(format);
    }
    try {
        int64_t cell_start = 0;
        const PGCNode* chain = domain->NavPlan().FindCellPGC(*cell, cell_start);
        if (chain == nullptr) return;
        location.SetTime(cell_start + time - cell->StartTime());
        location.SetPGCID(chain->Ref());
        location.SetPGCName(chain->Ref());
    } catch (const std::exception&) {
        // A navigation plan that names a missing cell leaves the time on the domain's line.
        location.SetTime(time);
    }
}

void ConvertAUTimeToPGCTime(PGCTime& location, const CVNode& vob) {
    ConvertVOBTimeToPGCTime(location, vob, 0);
}

}  // namespace lumora
