/*
 * Finds a still's stream in its session file, using the session bank of the volume plan three
 * owners up. A SessionHolder keeps that session held for as long as the stream stays open. Locate
 * must run before reading. StillStreamPayloadSource does both steps in its constructor and then
 * reads in order from the first unit's offset.
 */
#include "mux/still_session_stream.h"

#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

AudioVolumePlan& VolumeOfStill(const CASVNode& still) {
    LUMORA_REQUIRE(still.Owner() != nullptr);
    LUMORA_REQUIRE(still.Owner()->Owner() != nullptr);
    LUMORA_REQUIRE(still.Owner()->Owner()->Owner() != nullptr);
    return *still.Owner()->Owner()->Owner();
}

StillSessionStream::StillSessionStream(const CASVNode& still, const StreamKey& key) {
    const SessionStream& place = still.FindSessionStream(key);
    session_ =
        std::make_unique<SessionHolder>(&VolumeOfStill(still).SessionBank(), place.session_path);
    if (session_->GetSession()->OpenStream(place.stream_id, stream_) != 0) {
        ThrowError("Failed to open " + place.session_path);
    }
    name_ = stream_.GetName();
}

void StillSessionStream::Locate(std::string_view what) {
    if (const int32_t code = stream_.SeekToTime(0.0); code != 0) {
        ThrowError("Error " + std::to_string(code) + " on LocateAU on " + std::string(what) +
                   " in " + name_);
    }
}

StillStreamPayloadSource::StillStreamPayloadSource(const CASVNode& still, const StreamKey& key,
                                                   std::string_view what)
    : stream_(still, key) {
    stream_.Locate(what);
    const AUInfo* first = stream_.Stream().GetCurrentAU();
    // With no current unit after locating, reading starts at offset 0.
    if (first != nullptr) position_ = static_cast<int64_t>(first->offset);
}

int32_t StillStreamPayloadSource::ReadBytes(uint8_t* buffer, uint32_t count) {
    if (const int32_t code = stream_.Stream().ReadAt(buffer, count, position_); code != 0) {
        return code;
    }
    // The position moves only after a successful read, so a failed read leaves it at the same
    // offset.
    position_ += count;
    return 0;
}

}  // namespace lumora
