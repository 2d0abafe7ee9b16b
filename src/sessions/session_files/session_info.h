// The usage record of one session file of an authoring script: where the file is, the open
// session, and how many session-file accessors use it.
#pragma once

#include <cstdint>
#include <string>

#include "files/paths/file_location.h"
#include "sessions/core/checked_auto_ptr.h"
#include "sessions/core/session_handle.h"

namespace lumora {

class AVTree;
class DVDStream;

/// One session-file key of a script: the resolved file, the session (opened on demand) and the
/// count of accessors. A session file that cannot be found or opened is "missing": its session
/// then holds the proxy streams the script describes.
class SessionInfo {
  public:
    /// A record of the key; `file` is empty and `missing` set when the file cannot be resolved.
    SessionInfo(AVTree* script, std::string key, FileSpec file, bool missing);
    SessionInfo(SessionInfo&& other) noexcept = default;
    SessionInfo& operator=(SessionInfo&&) = delete;
    /// Closes a held session; a failure is written to the debug output, never raised.
    ~SessionInfo();

    /// Makes the session when none is held: opens the file, or the proxies when it is missing
    /// or fails to open (the debug output names the file then).
    void Open();
    /// Opens the stream with the identifier into `stream`; `ntsc` tells whether a video stream
    /// is NTSC. A stream whose data is unusable is replaced by its proxy. 'DVer' -19803 for 0.
    int32_t OpenStream(int32_t uniqueID, DVDStream& stream, bool& ntsc);
    /// Puts the proxy the script describes in place of the stream; -19916 without description.
    int32_t OpenAsProxy(int32_t uniqueID, DVDStream& stream);
    /// Whether the stream may be opened now, after asking the session to release resources.
    bool HasRoomFor(DVDStream& stream);
    /// A fresh in-memory session holding a proxy of every stream the script describes.
    void RestoreProxies();
    /// Closes, resolves the file again and reopens, unless more than `limit` accessors use it.
    bool Reload(uint32_t limit);
    /// Closes and drops the session; 'DVer' with the code when closing fails.
    void Close();
    /// Saves the session when one is held; 0 or the code.
    int32_t Save();

    std::string GetFilePath() const { return file_.FullPath(); }
    const std::string& GetKey() const { return key_; }
    AVTree* GetScript() const { return script_; }
    /// The script the record's next operations read and write: copies of a script share the
    /// records, so each user names its own tree, which is alive while it is used.
    void SetScript(AVTree* script) { script_ = script; }
    uint32_t GetUsage() const { return mFileUsage; }
    void AddUsage() { ++mFileUsage; }
    void DropUsage() { --mFileUsage; }
    /// The held session, or null before Open.
    DVDSession* GetSession() const { return session_.Peek(); }
    bool IsMissing() const { return missing_; }

    /// Finds the key's session file against the script's folder (with the flags callers resolve
    /// references with): the resolved file, or an empty one when it cannot be found.
    static FileSpec Resolve(AVTree* script, const std::string& key, bool& missing);

  private:
    /// Closes the held session when it has a path; answers the code, with `message` set.
    int32_t CloseHeld(std::string& message);
    std::string PathOrKey() const;

    AVTree* script_;
    std::string key_;
    FileSpec file_;
    bool missing_;
    uint32_t mFileUsage = 0;
    CheckedAutoPtr<DVDSession> session_;
};

/// The stream's name for a proxy, its stream-file path otherwise (for messages).
std::string StreamLabel(DVDStream& stream);
/// Reads "Video_Format" of a video stream: `ntsc` is set for 2 (or not set), cleared for 1;
/// -19916 without a video parameter manager, -19007 for another value.
int32_t GetStreamVideoFormat(DVDStream& stream, bool& ntsc);

}  // namespace lumora
