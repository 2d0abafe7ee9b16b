#include "sessions/session_files/script_sessions_service.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "editors/lm_editor.h"
#include "editors/script_sessions.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/params/param_manager.h"
#include "sessions/session_files/session_file_accessor.h"
#include "sessions/video/video_param_managers.h"

namespace lumora {

namespace {

namespace code = session_code;

// Two times closer than this are the same time: the stream rounds times to fields.
constexpr double kSameTime = 0.00001;

class SessionScriptStream : public ScriptStream {
  public:
    explicit SessionScriptStream(std::unique_ptr<CSessionFileAccessor> accessor)
        : accessor_(std::move(accessor)) {}

    double GetDuration() override {
        DVDStream* stream = accessor_->GetStream();
        return stream != nullptr ? stream->GetDuration() : 0.0;
    }

    // The stream itself lands on the nearest entry point; the interface promises the one at or
    // before the time, so a later landing is followed by earlier probes at growing distances
    // and a walk forward over the entry points not later than the time.
    int32_t SeekToEntryPoint(double seconds) override {
        int32_t result = accessor_->SeekToEntryPoint(seconds);
        if (result != 0) return result;
        double landed = accessor_->GetCurrentTime();
        for (double distance = landed - seconds; landed > seconds + kSameTime; distance *= 2.0) {
            const double probe = seconds - distance;
            if ((result = accessor_->SeekToEntryPoint(std::max(probe, 0.0))) != 0) return result;
            landed = accessor_->GetCurrentTime();
            if (probe <= 0.0 && landed > seconds + kSameTime) return code::kEndOfStream;
        }
        // A step that does not move forward ends the walk: a proxy's frame step is lost on
        // times too large for it to change.
        double best = landed;
        while (accessor_->NextEntryPoint() == 0) {
            const double next = accessor_->GetCurrentTime();
            if (!(next > best) || !(next <= seconds + kSameTime)) break;
            best = next;
        }
        return accessor_->SeekToEntryPoint(best);
    }

    double GetEntryPointTime() override { return accessor_->GetCurrentTime(); }

    bool GetVideoParameters(int32_t& videoFormat, int32_t& aspect) override {
        DVDStream* stream = accessor_->GetStream();
        if (stream == nullptr) return false;
        auto* manager = dynamic_cast<MPEGVideoParamManager*>(stream->GetParamManager());
        if (manager == nullptr) return false;
        int32_t format = 2;
        // A stream whose format was never set plays as NTSC.
        if (manager->GetParam(video_param::kVideoFormat, format) != 0) format = 2;
        int32_t ratio = 0;
        if (manager->GetParam(video_param::kAspect, ratio) != 0) return false;
        videoFormat = format;
        aspect = ratio;
        return true;
    }

  private:
    std::unique_ptr<CSessionFileAccessor> accessor_;
};

class SessionScriptSession : public ScriptSession {
  public:
    SessionScriptSession(AVTree* script, std::string key)
        : script_(script), key_(std::move(key)), holder_(script_, key_) {}

    int32_t OpenStream(int32_t uniqueID, std::unique_ptr<ScriptStream>& stream) override {
        stream.reset();
        if (uniqueID == 0) return code::kNoSuchStream;
        auto accessor = std::make_unique<CSessionFileAccessor>(script_, key_);
        const int32_t result = accessor->OpenStream(uniqueID, false, false);
        if (result != 0) return result;
        stream = std::make_unique<SessionScriptStream>(std::move(accessor));
        return 0;
    }

  private:
    AVTree* script_;
    std::string key_;
    // Keeps the session file in use while the session is open.
    CSessionFileAccessor holder_;
};

class SessionScriptSessions : public ScriptSessions {
  public:
    std::unique_ptr<ScriptSession> OpenSession(AVTree* script,
                                               std::string_view sfReference) override {
        if (script == nullptr) return nullptr;
        LMEditor root(script, AVUndo::AVUndoAccessor());
        if (!root.HasSessionFile(sfReference)) return nullptr;
        // The script finds keys whatever their case; the manager keeps records by the key.
        SFEditor entry;
        return std::make_unique<SessionScriptSession>(
            script, root.FindSessionFile(sfReference, entry).GetName());
    }
};

}  // namespace

void RegisterScriptSessions() {
    static SessionScriptSessions sessions;
    SetScriptSessions(&sessions);
}

}  // namespace lumora
