// The multiplexer's side of the planning driver's interface: the mux planner, the VOBU search
// indexes, and no audio zone planner yet.
#pragma once

#include "planning/mux_services.h"

namespace lumora {

/// The planning steps the multiplexer carries out for the planning driver.
class MuxPlanningServices : public PlanningMuxServices {
  public:
    /// Runs the mux planner over the domain.
    void PlanMultiplexing(VOBSNode& vobs, const ProgressRange& progress, bool full) override;
    /// Stores the VOBU search indexes of every cell of the domain.
    void ComputeVOBUSearchInfo(VOBSNode& vobs) override;
    /// False: the audio zone is not planned by the multiplexer.
    bool HasAudioZonePlanner() const override { return false; }
    /// Refused with "No audio zone planner is available.".
    void PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script,
                       const ProgressRange& progress) override;
};

/// Registers the multiplexer's planning services with the planning driver (one process-wide
/// object; a test's scoped registration put over it restores it when it ends).
void RegisterMuxPlanningServices();

}  // namespace lumora
