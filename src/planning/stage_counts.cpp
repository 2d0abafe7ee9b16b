/*
 * Supplies the stage counts as sums over the volume plan's VMG and title-set nodes, through one
 * shared constant counter instance.
 */
#include "planning/stage_counts.h"

#include "accessors/lumora_accessor.h"
#include "planning/volume_plan.h"

namespace lumora {

int32_t PlanStageCounts::GetPGCCount(const AVTree* script) const {
    if (!script) return 0;
    // The accessor is built on a non-const pointer, hence the const_cast.
    return CLumoraAccessor(const_cast<AVTree*>(script)).GetPGCCount();
}

uint32_t PlanStageCounts::GetPlanningUnits(const CVolumePlan* plan) const {
    if (!plan) return 0;
    // Example: a VMG with menu VOBs and three title sets, one of them with menu PGCs, gives 1 + 2
    // + 1 + 1 = 5.
    uint32_t units = plan->VMGNode().MenuDomain().VOBS().VOBCount() != 0 ? 1 : 0;
    for (const CVTSNode& node : plan->VTSNodes()) {
        units += node.MenuDomain().NavPlan().PGCCount() != 0 ? 2 : 1;
    }
    return units;
}

uint32_t PlanStageCounts::GetNavigationUnits(const CVolumePlan* plan) const {
    return plan ? 1 + plan->VTSCount() : 0;
}

uint32_t PlanStageCounts::GetWritingUnits(const CVolumePlan* plan) const {
    if (!plan) return 0;
    const VOBSNode& menus = plan->VMGNode().MenuDomain().VOBS();
    // VMG menu packs count only when the menu domain has VOBs.
    uint32_t units = menus.VOBCount() != 0 ? menus.PackCount() : 0;
    for (const CVTSNode& node : plan->VTSNodes()) units += node.TitleDomain().VOBS().PackCount();
    return units + plan->AudioVolume().PackCount();
}

const CStageCounts& PlanningStageCounts() {
    static const PlanStageCounts counts;
    return counts;
}

}  // namespace lumora
