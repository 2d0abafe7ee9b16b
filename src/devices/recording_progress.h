// How a recording reports to the caller's progress object: a text when it changes, the
// percent when it changes, and the caller's latest stop answer kept for the next check.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "build/media_script_progress.h"

namespace lumora {

/// Passes status changes to a progress object (may be null); calls from several threads are
/// serialised, and a repeated text with an unchanged percent calls nothing.
class RecordingProgress {
  public:
    /// Reports to progress (not owned, may be null).
    explicit RecordingProgress(MediaScript::Progress* progress) : progress_(progress) {}

    /// Reports the text (with -0.02 beside it) and the percent when the text changed, else the
    /// percent when it changed, else nothing; keeps the caller's answer.
    void Update(const std::string& text, int64_t percent);
    /// True when the caller's latest answer asked the work to stop.
    bool StopRequested() const { return stop_.load(); }

  private:
    MediaScript::Progress* progress_;
    std::mutex mutex_;
    std::string last_text_;
    int64_t last_percent_ = 0;
    std::atomic<bool> stop_{false};
};

}  // namespace lumora
