/*
 * Keeps the single registered sessions implementation in a process-wide atomic pointer. It opens a
 * script's streams through that implementation and turns each kind of failure into a raised error
 * that names the session file and stream.
 */
#include "editors/script_sessions.h"

#include <atomic>
#include <string>

#include "runtime/errors.h"

namespace lumora {

namespace {

// The atomic only makes the pointer swap and load indivisible. It never owns or deletes the object
// it points to.
std::atomic<ScriptSessions*> registered{nullptr};

}  // namespace

ScriptSessions* SetScriptSessions(ScriptSessions* sessions) {
    // The exchange stores the new pointer and returns the old one in a single step, so two callers
    // registering at once cannot both get the same previous value.
    return registered.exchange(sessions);
}

ScriptSessions* GetScriptSessions() {
    return registered.load();
}

OpenedScriptStream OpenScriptStreamOrThrow(AVTree* script, std::string_view sfReference,
                                           int32_t uniqueID) {
    ScriptSessions* sessions = GetScriptSessions();
    OpenedScriptStream opened;
    // With nothing registered, `session` stays null and takes the same error path as a session
    // file that failed to open.
    if (sessions != nullptr) opened.session = sessions->OpenSession(script, sfReference);
    if (opened.session == nullptr) {
        ThrowBRErrMsg(1, "Cannot open the session file \"" + std::string(sfReference) + "\"");
    }
    const int32_t code = opened.session->OpenStream(uniqueID, opened.stream);
    if (code != 0) {
        ThrowDVDErrMsg(code, "Cannot open stream " + std::to_string(uniqueID) +
                                 " of the session file \"" + std::string(sfReference) + "\"");
    }
    // A zero code with an empty stream is still treated as a failure, so the caller never gets a
    // null stream.
    if (opened.stream == nullptr) {
        ThrowBRErrMsg(1, "The session file \"" + std::string(sfReference) +
                             "\" answered no stream " + std::to_string(uniqueID));
    }
    return opened;
}

}  // namespace lumora
