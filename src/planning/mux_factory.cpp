/*
 * Keeps the single process-wide multiplexer factory in an atomic pointer and range-checks
 * subpicture stream numbers in VOB navigation state.
 */
#include "planning/mux_factory.h"

#include <atomic>

#include "runtime/errors.h"

namespace lumora {

namespace {

std::atomic<MuxObjectFactory*> g_factory{nullptr};

}  // namespace

void VOBUNavInfo::SetSubpictureStreamPresent(uint32_t stream, bool present) {
    if (stream >= kSubpictureStreams) ThrowError("Subpicture stream number out of range.");
    subpicture_present_[stream] = present;
}

bool VOBUNavInfo::SubpictureStreamPresent(uint32_t stream) const {
    // Out of range reads as absent rather than failing, unlike the setter.
    return stream < kSubpictureStreams && subpicture_present_[stream];
}

MuxObjectFactory* RegisterMuxObjectFactory(MuxObjectFactory* factory) {
    // Returning the replaced factory lets a scoped registration restore it, so nested scopes
    // unwind in reverse order.
    return g_factory.exchange(factory);
}

MuxObjectFactory* RegisteredMuxObjectFactory() {
    return g_factory.load();
}

MuxObjectFactory& RequireMuxObjectFactory() {
    MuxObjectFactory* factory = g_factory.load();
    if (!factory) ThrowError("No multiplexer is registered.");
    return *factory;
}

}  // namespace lumora
