/*
 * Forwards each planning-driver request to the multiplexer's own code: a fresh MuxPlanner for each
 * multiplexing call, and the free functions for VOBU search, pack dumps and audio zones.
 */
#include "mux/mux_services.h"

#include "accessors/lumora_accessor.h"
#include "mux/audio_zone_planner.h"
#include "mux/mux_planner.h"
#include "mux/vobu_search_plan.h"

namespace lumora {

void MuxPlanningServices::PlanMultiplexing(VOBSNode& vobs, const ProgressRange& progress,
                                           bool full) {
    MuxPlanner().PlanMultiplexing(vobs, progress, full);
}

void MuxPlanningServices::ComputeVOBUSearchInfo(VOBSNode& vobs) {
    lumora::ComputeVOBUSearchInfo(vobs);
}

void MuxPlanningServices::DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs) {
    MuxPlanner::DumpDomainPacks(stream, vobs);
}

void MuxPlanningServices::PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script,
                                        const ProgressRange& progress) {
    lumora::PlanAudioZone(plan, script, progress);
}

void RegisterMuxPlanningServices() {
    // A function-local static lives for the whole process, so the pointer handed to the registry
    // stays valid.
    static MuxPlanningServices services;
    RegisterPlanningMuxServices(&services);
}

}  // namespace lumora
