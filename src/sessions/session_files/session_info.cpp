/*
 * Tracks one session-file key: its resolved file, a session made on demand and the count of
 * accessors using it. When the file is missing or fails to open, the record turns missing and its
 * in-memory session gets proxies built from the script's stream descriptions. OpenStream swaps in
 * a stream's proxy when the stream has no parameter manager or cannot describe itself. Otherwise
 * it writes the stream's fresh description back to the script.
 */
#include "sessions/session_files/session_info.h"

#include <utility>

#include "editors/lm_editor.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/video/video_param_managers.h"
#include "tree/avtree.h"

namespace lumora {

namespace code = session_code;

namespace {

// The limit with which a session is asked to give up whatever it can before a proxy replaces a
// stream, and the one asked when a stream's open cost is over its limit.
constexpr int32_t kReleaseEverything = 2147483647;
constexpr int32_t kReleaseForRoom = 100000000;

// The script editor of the record's script; changes made by the session manager (stream
// descriptions, the size cache) are the engine's own and are not recorded for undo.
LMEditor ScriptEditor(AVTree* script) {
    return LMEditor(script, AVUndo::AVUndoAccessor());
}

// True for the streams that OpenStream returns without writing a description to the script:
// proxies, promises, and the unknown, SPU, HLI and subtitle types.
bool IsDoneWithoutDescription(DVDStream& stream) {
    if (stream.IsProxy() || stream.IsPromise()) return true;
    const int32_t type = stream.GetStreamType();
    return type == eUnknownStream || type == eSPUStream || type == eHLIStream ||
           type == kSubTitleSPUSessionType;
}

}  // namespace

SessionInfo::SessionInfo(AVTree* script, std::string key, FileSpec file, bool missing)
    : script_(script), key_(std::move(key)), file_(std::move(file)), missing_(missing) {}

// A nonzero usage count is reported, not raised, and the session is closed anyway.
SessionInfo::~SessionInfo() {
    if (mFileUsage != 0) ReportFailedCheck("mFileUsage == 0", __FILE__, __LINE__);
    std::string message;
    // Nothing may leave a destructor: the failure is reported and the session released.
    if (CloseHeld(message) != 0) DebugOutput(message + "\n");
}

// missing comes from ExistsAgainst with the current resolve flags, so AddSession's quiet guard
// governs both the existence test and the resolution. A missing file gives an empty FileSpec.
FileSpec SessionInfo::Resolve(AVTree* script, const std::string& key, bool& missing) {
    LMEditor root = ScriptEditor(script);
    SFEditor entry;
    FileRef ref;
    root.FindSessionFile(key, entry).GetFileRef(ref);
    FileSpec base;
    root.GetScriptFileSpec(base);
    const uint32_t flags = FileRefResolveFlags();
    missing = !ref.ExistsAgainst(base, flags);
    if (missing) {
        DebugOutput("Session file of \"" + key + "\" not found; its streams are proxies\n");
        return FileSpec();
    }
    return ref.ResolveAgainst(base, flags, DefaultFileLocator());
}

std::string SessionInfo::PathOrKey() const {
    const std::string path = GetFilePath();
    return path.empty() ? key_ : path;
}

void SessionInfo::Open() {
    // Repeated calls do nothing while a session is held, and GetSession calls this every time.
    if (session_.Peek() != nullptr) return;
    session_.Reset(new DVDSession());
    if (missing_) {
        RestoreProxies();
        return;
    }
    const int32_t result = session_.Get().Open(GetFilePath());
    if (result == 0) return;
    // The session that failed to open is replaced by a fresh one before the proxies are added to
    // it.
    session_.Reset(new DVDSession());
    missing_ = true;
    RestoreProxies();
    // Planning goes on with the proxies; the file is named so that the cause can be found,
    // and every read of the stream's bytes fails with a code.
    if (result == code::kCodeless) {
        DebugOutput("Session file " + PathOrKey() +
                    " could not be opened; its streams are proxies\n");
        return;
    }
    DebugOutput("Error opening session file " + PathOrKey() + "\n");
    DebugOutput(
        "File may be corrupt.  Try deleting session from source list and reeimporting its "
        "assets. \n");
}

// Walks the script's stream list for the key. An index without a description is skipped, and an id
// the session already opens is left as it is, so only absent streams get proxies.
void SessionInfo::RestoreProxies() {
    DVDSession& session = session_.Get();
    session.InitNew();
    LMEditor root = ScriptEditor(script_);
    const uint32_t count = root.GetStreamCount(key_);
    for (uint32_t index = 0; index < count; ++index) {
        int32_t id = 0;
        AVTree* description = root.GetStreamId(key_, index, id);
        if (description == nullptr) continue;
        DVDStream existing;
        if (session.OpenStream(id, existing) == 0) continue;
        DVDStream proxy;
        session.AddProxyStream(description, proxy);
    }
}

// The caller's handle is reset to an empty DVDStream before the session releases resources and
// ReplaceWithProxy fills it.
int32_t SessionInfo::OpenAsProxy(int32_t uniqueID, DVDStream& stream) {
    AVTree* description = ScriptEditor(script_).GetStreamDescriptionTree(key_, uniqueID);
    if (description == nullptr) return code::kNoDescription;
    stream = DVDStream();
    DVDSession& session = session_.Get();
    session.ReleaseResources(kReleaseEverything);
    return session.ReplaceWithProxy(uniqueID, description, stream);
}

// For cost 10 and limit 20, 10-20+5 is -5, so the stream opens at once. For cost 10 and limit 8
// the sum is 7, so resources are released and the check 10-8=2 > 0 answers false. GetOpenLimit is
// read again after the release.
bool SessionInfo::HasRoomFor(DVDStream& stream) {
    DVDSession& session = session_.Get();
    const int32_t cost = stream.GetOpenCost();
    if (cost == 0) return true;
    if (static_cast<int64_t>(cost) - stream.GetOpenLimit() + 5 <= 0) return true;
    session.ReleaseResources(kReleaseForRoom);
    return static_cast<int64_t>(cost) - stream.GetOpenLimit() <= 0;
}

int32_t SessionInfo::OpenStream(int32_t uniqueID, DVDStream& stream, bool& ntsc) {
    // Identifier 0 raises instead of returning a code.
    if (uniqueID == 0) ThrowIfDVDErr(code::kNoSuchStream);
    DVDSession& session = session_.Get();
    int32_t result = session.OpenStream(uniqueID, stream);
    if (result != 0) {
        DebugOutput("Failed to find a stream ID.\n");
        return result;
    }
    // A stream without a parameter manager is taken as unusable and replaced by its proxy before
    // its format is read.
    if (stream.GetParamManager() == nullptr) {
        result = OpenAsProxy(uniqueID, stream);
        if (result != 0) {
            DebugOutput("Failed to open corrupt stream as proxy: " + StreamLabel(stream) + "\n");
            return result;
        }
    }
    if (stream.IsVideo()) {
        result = GetStreamVideoFormat(stream, ntsc);
        if (result != 0) {
            DebugOutput("Failed to get the video format from video stream: " + StreamLabel(stream) +
                        "\n");
            return result;
        }
    } else {
        ntsc = false;
    }
    if (!HasRoomFor(stream)) {
        DebugOutput("Not enough room to open stream." + StreamLabel(stream) + "\n");
        return -1;
    }
    if (IsDoneWithoutDescription(stream)) return 0;
    // The description is built fresh and stored in the script only when UpdateProxyDescriptor
    // succeeds, so later RestoreProxies and OpenAsProxy calls find the stream's current
    // description. A stream that cannot describe itself is replaced by its proxy instead.
    AVTreeNodeRef description(new AVTree("description"));
    if (stream.UpdateProxyDescriptor(description.AsTree()) == 0) {
        ScriptEditor(script_).SetStreamDescription(key_, uniqueID, description.AsTree());
        return 0;
    }
    result = OpenAsProxy(uniqueID, stream);
    if (result != 0) {
        DebugOutput("Failed to open corrupt stream as proxy: " + StreamLabel(stream) + "\n");
    }
    return result;
}

// Refresh passes 0, so the session reloads only when no accessor uses it. A failing Close raises
// before the file is resolved again, and Resolve recomputes missing.
bool SessionInfo::Reload(uint32_t limit) {
    if (mFileUsage > limit) return false;
    Close();
    file_ = Resolve(script_, key_, missing_);
    Open();
    return true;
}

// The session is dropped whatever the close answers, so a failing close still leaves no session
// held. A held session whose path is empty is dropped without Close.
int32_t SessionInfo::CloseHeld(std::string& message) {
    DVDSession* session = session_.Peek();
    int32_t result = 0;
    if (session != nullptr && !session->IsPathEmpty()) result = session->Close();
    if (result != 0) {
        message =
            "Failed to close session " + GetFilePath() + " with error " + std::to_string(result);
    }
    session_.Reset();
    return result;
}

void SessionInfo::Close() {
    std::string message;
    const int32_t result = CloseHeld(message);
    if (result != 0) {
        DebugOutput(message + "\n");
        ThrowIfDVDErrMsg(result, message);
    }
}

int32_t SessionInfo::Save() {
    DVDSession* session = session_.Peek();
    return session != nullptr ? session->Save() : 0;
}

std::string StreamLabel(DVDStream& stream) {
    return stream.IsProxy() ? stream.GetName() : stream.GetStreamFilePath();
}

// Format 1 answers 0 with ntsc false. Any value other than 1 and 2 answers kBadVideoFormat, with
// ntsc left false because it is cleared first.
int32_t GetStreamVideoFormat(DVDStream& stream, bool& ntsc) {
    ntsc = false;
    auto* manager = dynamic_cast<MPEGVideoParamManager*>(stream.GetParamManager());
    if (manager == nullptr) return code::kNoDescription;
    int32_t format = 0;
    const int32_t result = manager->GetParam(video_param::kVideoFormat, format);
    // A stream whose format was never set plays as NTSC.
    if (result == code::kNotAvailable || result == code::kParamMissing) {
        format = 2;
    } else if (result != 0) {
        return result;
    }
    if (format == 2) {
        ntsc = true;
        return 0;
    }
    return format == 1 ? 0 : code::kBadVideoFormat;
}

}  // namespace lumora
