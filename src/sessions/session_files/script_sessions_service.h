// The sessions' implementation of the editors' interface to a script's session files: session
// files through the script's session-file manager, streams through session-file accessors.
#pragma once

namespace lumora {

/// Registers the implementation with SetScriptSessions; the host calls it once at start-up.
void RegisterScriptSessions();

}  // namespace lumora
