// The multiplexer's side of the planning driver's interface: the mux planner, the VOBU search
// indexes and the audio zone planner.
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
    /// True: the multiplexer plans the audio zone.
    bool HasAudioZonePlanner() const override { return true; }
    /// Every pack of the domain in disc order, each after "LBN = " and its position.
    void DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs) override;
    /// Plans and multiplexes the script's audio zone into the volume plan.
    void PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script,
                       const ProgressRange& progress) override;
};

/// Registers the multiplexer's planning services with the planning driver (one process-wide
/// object; a test's scoped registration put over it restores it when it ends).
void RegisterMuxPlanningServices();

}  // namespace lumora
