/*
 * Checks that RecordingProgress passes a MediaScript::Progress only what changed. A new text goes
 * to SetStatus with value -0.02 and is followed by a Report. A new value alone goes to Report as a
 * fraction of 100, and a repeat sends nothing. StopRequested reflects the answer of the latest
 * Report. A null progress object makes every call do nothing.
 */
#include "devices/recording_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// Keeps every call and answers stop when told to.
class CallLog : public MediaScript::Progress {
  public:
    void SetStatus(std::string_view text, float value) override {
        calls.push_back("text " + std::string(text) + " " + std::to_string(value));
    }
    bool Report(float fraction) override {
        calls.push_back("report " + std::to_string(fraction));
        return stop;
    }
    std::vector<std::string> calls;
    bool stop = false;
};

TEST(RecordingProgressTest, OnlyChangesReachTheCallerAndTheLatestAnswerIsKept) {
    CallLog log;
    RecordingProgress progress(&log);
    progress.Update("Building Image Map", 0);
    progress.Update("Building Image Map", 0);  // nothing changed: no call
    progress.Update("Building Image Map", 40);
    progress.Update("preroll", 40);
    // Trace: 0 reports 0.0, the repeat is dropped and 40 reports 0.4. The new text "preroll"
    // reports 0.4 again even though the value stayed the same.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"text Building Image Map -0.020000",
                                                   "report 0.000000", "report 0.400000",
                                                   "text preroll -0.020000", "report 0.400000"}));
    log.stop = true;
    // 41 is a change, so Report runs and its true answer is kept. At 42 the false answer replaces
    // it.
    progress.Update("preroll", 41);
    EXPECT_TRUE(progress.StopRequested());
    log.stop = false;
    progress.Update("preroll", 42);
    EXPECT_FALSE(progress.StopRequested());
}

TEST(RecordingProgressTest, WithoutProgressObjectNothingHappens) {
    RecordingProgress progress(nullptr);
    progress.Update("text", 50);
    EXPECT_FALSE(progress.StopRequested());
}

}  // namespace
}  // namespace lumora
