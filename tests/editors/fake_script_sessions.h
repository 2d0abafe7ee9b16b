// A stand-in for the sessions subsystem in tests: session files and streams described in memory,
// registered for as long as the fake lives.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/script_sessions.h"

namespace lumora::testing {

/// What one fake stream answers.
struct FakeStreamData {
    int32_t openCode = 0;  ///< answered by OpenStream; non-zero opens nothing
    double duration = 0.0;
    std::vector<double> entryPoints;  ///< ascending stream-relative times
    bool hasVideoParameters = true;
    int32_t videoFormat = 2;  ///< 2 is NTSC
    int32_t aspect = 2;
};

// Registers itself through SetScriptSessions when constructed and restores the previous
// registration when destroyed, so fakes can nest; copies are deleted because each copy would
// restore again.
class FakeScriptSessions : public ScriptSessions {
  public:
    FakeScriptSessions() : previous_(SetScriptSessions(this)) {}
    ~FakeScriptSessions() override { SetScriptSessions(previous_); }
    FakeScriptSessions(const FakeScriptSessions&) = delete;
    FakeScriptSessions& operator=(const FakeScriptSessions&) = delete;

    /// Describes stream `id` of the session file `sfReference` (which then opens).
    FakeStreamData& Stream(const std::string& sfReference, int32_t id) {
        // operator[] creates the file entry and the stream entry with defaults on first use, so
        // describing a stream also makes its file openable.
        return files_[sfReference][id];
    }
    /// Makes the session file open, with no streams yet.
    void AddSessionFile(const std::string& sfReference) { files_[sfReference]; }

    // Counts OpenSession calls that found a file.
    int sessionsOpened = 0;
    // Counts streams actually opened; streamsOpen instead counts FakeStream objects still alive.
    int streamsOpened = 0;
    int streamsOpen = 0;  ///< streams not yet closed

    // An unknown reference gives nullptr; a found file gives a session bound to that map entry, so
    // streams described after the session opens are still seen.
    std::unique_ptr<ScriptSession> OpenSession(AVTree*, std::string_view sfReference) override {
        const auto file = files_.find(std::string(sfReference));
        if (file == files_.end()) return nullptr;
        ++sessionsOpened;
        return std::make_unique<FakeSession>(*this, file->second);
    }

  private:
    class FakeStream : public ScriptStream {
      public:
        FakeStream(FakeScriptSessions& owner, const FakeStreamData& data)
            : owner_(owner), data_(data) {
            ++owner_.streamsOpen;
        }
        ~FakeStream() override { --owner_.streamsOpen; }
        double GetDuration() override { return data_.duration; }
        // Finds the last entry point at or before the time: upper_bound gives the first later one,
        // and the one before it is taken; with no such point, a non-zero code is returned and the
        // position stays.
        int32_t SeekToEntryPoint(double seconds) override {
            const auto after =
                std::upper_bound(data_.entryPoints.begin(), data_.entryPoints.end(), seconds);
            if (after == data_.entryPoints.begin()) return -19800;
            at_ = *(after - 1);
            return 0;
        }
        double GetEntryPointTime() override { return at_; }
        bool GetVideoParameters(int32_t& videoFormat, int32_t& aspect) override {
            if (!data_.hasVideoParameters) return false;
            videoFormat = data_.videoFormat;
            aspect = data_.aspect;
            return true;
        }

      private:
        FakeScriptSessions& owner_;
        // Held by value, so an open stream keeps the description it was opened with even if the
        // test changes it later.
        FakeStreamData data_;
        double at_ = 0.0;
    };

    class FakeSession : public ScriptSession {
      public:
        FakeSession(FakeScriptSessions& owner, const std::map<int32_t, FakeStreamData>& streams)
            : owner_(owner), streams_(streams) {}
        int32_t OpenStream(int32_t uniqueID, std::unique_ptr<ScriptStream>& stream) override {
            const auto found = streams_.find(uniqueID);
            // An undescribed id returns a non-zero code, and a described stream with a non-zero
            // openCode returns that code without opening or counting anything.
            if (found == streams_.end()) return -19803;
            if (found->second.openCode != 0) return found->second.openCode;
            ++owner_.streamsOpened;
            stream = std::make_unique<FakeStream>(owner_, found->second);
            return 0;
        }

      private:
        FakeScriptSessions& owner_;
        // Refers into the owner's files_, so the fake must outlive every session it returns.
        const std::map<int32_t, FakeStreamData>& streams_;
    };

    std::map<std::string, std::map<int32_t, FakeStreamData>> files_;
    // The registration that was in place before this fake, put back by the destructor.
    ScriptSessions* previous_;
};

}  // namespace lumora::testing
