/*
 * Keeps a process-wide map from session stream type to StreamClass, with a mutex around every
 * access so registration and lookup may come from different threads. Registering replaces any
 * class already held for the type, unregistering removes it, and lookup answers a copy or nothing.
 */
#include "sessions/core/stream_classes.h"

#include <map>
#include <mutex>

#include "sessions/core/stream_types.h"

namespace lumora {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<int32_t, StreamClass> classes;
};

Registry& TheRegistry() {
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call at once.
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterStreamClass(int32_t sessionType, StreamClass streamClass) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.classes[sessionType] = std::move(streamClass);
}

void UnregisterStreamClass(int32_t sessionType) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.classes.erase(sessionType);
}

std::optional<StreamClass> FindStreamClass(int32_t sessionType) {
    // eMPEGVideoStream always answers no class, even when one is registered for it.
    if (sessionType == eMPEGVideoStream) return std::nullopt;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.classes.find(sessionType);
    if (found == registry.classes.end()) return std::nullopt;
    return found->second;
}

}  // namespace lumora
