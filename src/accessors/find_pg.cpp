// The title group through which an audio program of the audio zone is reached.
#include "accessors/aos_accessor.h"
#include "accessors/lumora_accessor.h"
#include "accessors/manager_accessors.h"
#include "runtime/errors.h"

namespace lumora {

int32_t CLumoraAccessor::FindPG(CLumoraAccessor script, const std::string& reference) {
    const CAOSAccessor zone(script);
    for (int index = 0; index < zone.GetATSCount(); ++index) {
        const CAPGCArrayAccessor chain = zone.GetATSAt(index).FindAPGCOfPG(reference);
        if (chain.GetCurrent() == nullptr) continue;
        const std::string chainName = chain.GetName();
        // A look-up must not add an audio manager to the script: without one no group names
        // the chain.
        if (!script.HasAMG()) ThrowRuntimeError("PGC " + chainName + " not found in AMG.");
        return script.GetAMG().FindATTGroupOfPGC(chainName) + 1;
    }
    ThrowError("Failed to find PG " + reference);
}

}  // namespace lumora
