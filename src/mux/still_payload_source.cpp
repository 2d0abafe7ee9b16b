/*
 * Opens one still stream through the session bank and keeps the session held there from
 * construction until destruction. Its bytes are handed out in order from offset 0, with a byte
 * position that advances after each read.
 */
#include "mux/still_payload_source.h"

#include "planning/asvs_plan.h"
#include "runtime/errors.h"
#include "sessions/core/session_bank.h"
#include "sessions/core/session_handle.h"

namespace lumora {

StillPayloadSource::StillPayloadSource(DVDSessionBank& bank, const SessionStream& place)
    : bank_(bank), path_(place.session_path) {
    DVDSession& session = bank_.Open(path_);
    int32_t code = session.OpenStream(place.stream_id, stream_);
    if (code == 0) code = stream_.SeekToTime(0.0);
    // The bank's hold is given back here before throwing, because a destructor does not run for an
    // object whose constructor threw.
    if (code != 0) {
        bank_.Release(path_);
        ThrowError("Error " + std::to_string(code) + " opening still stream " +
                   std::to_string(place.stream_id) + " of " + path_ + ".");
    }
}

StillPayloadSource::~StillPayloadSource() {
    stream_.Close();
    bank_.Release(path_);
}

int32_t StillPayloadSource::ReadBytes(uint8_t* buffer, uint32_t count) {
    if (count == 0) return 0;
    const int32_t code = stream_.ReadAt(buffer, count, position_);
    position_ += count;
    return code;
}

}  // namespace lumora
