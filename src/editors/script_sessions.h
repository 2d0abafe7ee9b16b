// How the editors and accessors reach the media of a script: the session files it names and the
// streams inside them. The sessions subsystem implements these classes and registers its
// implementation with SetScriptSessions; until one is registered every open fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace lumora {

class AVTree;

/// One open stream of a session file.
class ScriptStream {
  public:
    virtual ~ScriptStream() = default;

    /// The stream's duration in seconds.
    virtual double GetDuration() = 0;
    /// Positions on the entry point at or before the stream-relative time (for video, the start
    /// of a group of pictures); answers 0 or an error code.
    virtual int32_t SeekToEntryPoint(double seconds) = 0;
    /// The stream-relative time in seconds of the entry point the last seek reached.
    virtual double GetEntryPointTime() = 0;
    /// The "Video_Format" (2 is NTSC) and "Aspect" parameters of an MPEG video stream; false,
    /// leaving both untouched, when the stream has no MPEG video parameters.
    virtual bool GetVideoParameters(int32_t& videoFormat, int32_t& aspect) = 0;
};

/// One open session file of a script.
class ScriptSession {
  public:
    virtual ~ScriptSession() = default;

    /// Opens the stream with the unique identifier into `stream`; answers 0 when it is open,
    /// the error code otherwise (with `stream` left empty).
    virtual int32_t OpenStream(int32_t uniqueID, std::unique_ptr<ScriptStream>& stream) = 0;
};

/// Opens the session files named by a script's "sfReference" keys.
class ScriptSessions {
  public:
    virtual ~ScriptSessions() = default;

    /// The session file that the script's session-file entry `sfReference` names; null when the
    /// file cannot be opened.
    virtual std::unique_ptr<ScriptSession> OpenSession(AVTree* script,
                                                       std::string_view sfReference) = 0;
};

/// Registers the implementation every later open goes through (null removes it) and answers the
/// one registered before. The caller keeps ownership and keeps it alive while registered.
ScriptSessions* SetScriptSessions(ScriptSessions* sessions);
/// The registered implementation, or null.
ScriptSessions* GetScriptSessions();

/// A stream together with the session that holds it open; the stream is closed first.
struct OpenedScriptStream {
    std::unique_ptr<ScriptSession> session;
    std::unique_ptr<ScriptStream> stream;

    ScriptStream* operator->() const { return stream.get(); }
    ScriptStream& operator*() const { return *stream; }
};

/// Opens stream `uniqueID` of the script's session file `sfReference`. Raises 'BRer' 1 when no
/// implementation is registered or the session file cannot be opened, and 'DVer' with the
/// stream's code when the stream cannot be opened.
OpenedScriptStream OpenScriptStreamOrThrow(AVTree* script, std::string_view sfReference,
                                           int32_t uniqueID);

}  // namespace lumora
