// The planning steps that multiplexing carries out for the planning driver: the multiplexer
// registers one object, so planning never includes the multiplexer's headers.
#pragma once

#include <ostream>

#include "runtime/progress.h"

namespace lumora {

class CLumoraAccessor;
class CVolumePlan;
class VOBSNode;

/// Multiplexing, VOBU search information and the audio zone, as the multiplexer provides them.
class PlanningMuxServices {
  public:
    virtual ~PlanningMuxServices() = default;
    /// Multiplexes every VOB of the domain into packs with logical block numbers; full asks for
    /// the complete plan a build writes.
    virtual void PlanMultiplexing(VOBSNode& vobs, const ProgressRange& progress, bool full) = 0;
    /// Computes the VOBU search information of the domain's VOBUs.
    virtual void ComputeVOBUSearchInfo(VOBSNode& vobs) = 0;
    /// Whether PlanAudioZone can plan an audio zone.
    virtual bool HasAudioZonePlanner() const = 0;
    /// Plans the script's audio zone into the volume plan.
    virtual void PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script,
                               const ProgressRange& progress) = 0;
    /// Writes the multiplexed domain for the plan dump; by default one line per VOBU with its
    /// logical block number and pack count.
    virtual void DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs);
};

/// Installs the services (null removes them) and answers the ones they replaced. They are not
/// owned and must outlive their registration.
PlanningMuxServices* RegisterPlanningMuxServices(PlanningMuxServices* services);
/// The registered services, or null.
PlanningMuxServices* RegisteredPlanningMuxServices();
/// The registered services; "No multiplexer is registered." without any.
PlanningMuxServices& RequirePlanningMuxServices();

/// Registers services for as long as it lives, then restores the previous ones.
class ScopedPlanningMuxServices {
  public:
    explicit ScopedPlanningMuxServices(PlanningMuxServices& services)
        : previous_(RegisterPlanningMuxServices(&services)) {}
    ~ScopedPlanningMuxServices() { RegisterPlanningMuxServices(previous_); }
    ScopedPlanningMuxServices(const ScopedPlanningMuxServices&) = delete;
    ScopedPlanningMuxServices& operator=(const ScopedPlanningMuxServices&) = delete;

  private:
    PlanningMuxServices* previous_;
};

}  // namespace lumora
