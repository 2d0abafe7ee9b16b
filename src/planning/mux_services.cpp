#include "planning/mux_services.h"

#include <atomic>

#include "runtime/errors.h"

namespace lumora {
namespace {

std::atomic<PlanningMuxServices*> g_services{nullptr};

}  // namespace

PlanningMuxServices* RegisterPlanningMuxServices(PlanningMuxServices* services) {
    return g_services.exchange(services);
}

PlanningMuxServices* RegisteredPlanningMuxServices() {
    return g_services.load();
}

PlanningMuxServices& RequirePlanningMuxServices() {
    PlanningMuxServices* services = g_services.load();
    if (services == nullptr) ThrowError("No multiplexer is registered.");
    return *services;
}

}  // namespace lumora
