/*
 * Keeps the process-wide registration of the multiplexer's planning services in one atomic pointer
 * and supplies the default pack dump. Registering swaps in the new pointer and answers the old
 * one, so a caller such as the scoped registrar can put it back. Reads may answer null, while the
 * Require form raises an error instead.
 */
#include "planning/mux_services.h"

#include <atomic>

#include "planning/block_node.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

std::atomic<PlanningMuxServices*> g_services{nullptr};

}  // namespace

// Walks blocks, VOBs, cells and VOBUs in stored order, so the lines come out in the domain's
// layout order.
void PlanningMuxServices::DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs) {
    for (const CBlockNode& block : vobs.Blocks()) {
        for (const auto& vob : block.VOBs()) {
            for (const CCellNode& cell : vob->Cells()) {
                for (const CVobuNode& vobu : cell.VOBUs()) {
                    stream << "LBN = " << vobu.LBNumber() << "; VOBU of " << vobu.PackCount()
                           << " packs\n";
                }
            }
        }
    }
}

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
