/*
 * Exercises the host's progress and stop handling, with each test writing to a tmpfile stream and
 * reading it back through Contents. ProgressBar draws only when told its stream is a terminal, and
 * it redraws only on a new whole percent. Its static Callback answers 1 once SIGINT has been
 * caught by the installed stop handler, and 0 otherwise. ReportCall turns a library result into an
 * exit status and a one-line message. CallWithProgress runs work with the bar's callback and
 * reports its result the same way.
 */
#include "host/progress_bar.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "host/call_report.h"
#include "host/stop_request.h"

namespace lumora::host {
namespace {

// What was written to a temporary stream.
std::string Contents(std::FILE* file) {
    // The stream was just written, so it is flushed and rewound before being read from the start.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    int c;
    while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
    return text;
}

std::size_t Count(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

TEST(ProgressBarTest, RedrawsOnlyWhenTheWholePercentChanges) {
    std::FILE* file = std::tmpfile();
    ProgressBar bar(file, true);
    // Percents drawn: 0 and 0.001 to 0.0099 stay at 0; 0.01 and 0.015 give 1; 0.02 gives 2; both
    // 0.5 give 50; 1.0 gives 100. 1.5 adds no draw, which makes five carriage returns in all.
    for (float f : {0.0f, 0.001f, 0.005f, 0.0099f, 0.01f, 0.015f, 0.02f, 0.5f, 0.5f, 1.0f, 1.5f}) {
        bar.Show(f);
    }
    bar.Finish();
    const std::string text = Contents(file);
    // Drawn at 0, 1, 2, 50 and 100 percent, then the line ended.
    EXPECT_EQ(Count(text, '\r'), 5u) << text;
    EXPECT_NE(text.find("]   1%"), std::string::npos);
    EXPECT_NE(text.find("]  50%"), std::string::npos);
    EXPECT_NE(text.find(std::string(40, '#') + "] 100%\n"), std::string::npos);
    std::fclose(file);
}

TEST(ProgressBarTest, DrawsNothingWhereThereIsNoTerminal) {
    std::FILE* file = std::tmpfile();
    ProgressBar bar(file, false);
    bar.Show(0.3f);
    bar.Show(1.0f);
    bar.Finish();
    EXPECT_EQ(Contents(file), "");
    std::fclose(file);
}

TEST(StopRequestTest, CtrlCMakesTheCallbackAnswerStop) {
    InstallStopHandler();
    ClearStop();
    std::FILE* file = std::tmpfile();
    ProgressBar bar(file, false);
    // Before any stop the callback answers 0, meaning go on.
    EXPECT_EQ(ProgressBar::Callback(0.1f, &bar), 0);
    std::raise(SIGINT);
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(ProgressBar::Callback(0.2f, &bar), 1);
    ClearStop();
    // With no stop pending, a null user pointer still answers 0.
    EXPECT_EQ(ProgressBar::Callback(0.3f, nullptr), 0);
    std::fclose(file);
}

TEST(CallReportTest, TellsFailuresWithTheirCodeAndStops) {
    struct Case {
        int32_t result;
        int status;
        std::string text;
    };
    for (const Case& c :
         {Case{0, 0, ""}, Case{-19025, 1, "lumora: LM_Work failed with code -19025\n"},
          Case{-1, 1, "lumora: LM_Work failed with code -1\n"},
          Case{-2, 130, "lumora: LM_Work stopped\n"}}) {
        std::FILE* file = std::tmpfile();
        EXPECT_EQ(ReportCall("LM_Work", c.result, file), c.status);
        EXPECT_EQ(Contents(file), c.text);
        std::fclose(file);
    }
}

TEST(CallReportTest, AStopDuringTheWorkReachesItAndEndsAsStopped) {
    InstallStopHandler();
    RequestStop();  // a stop left from an earlier call is forgotten
    std::FILE* file = std::tmpfile();
    const int status = CallWithProgress(
        "LM_Work",
        [](LM_ProgressProc progress, void* user) -> int32_t {
            // The work raises SIGINT between two progress calls, so the second call answers stop,
            // the work returns -2, and that is reported as stopped.
            if (progress(0.25f, user) != 0) return -1;
            std::raise(SIGINT);
            return progress(0.5f, user) != 0 ? -2 : 0;
        },
        file);
    EXPECT_EQ(status, 130);
    EXPECT_EQ(Contents(file), "lumora: LM_Work stopped\n");
    std::fclose(file);
    ClearStop();
}

}  // namespace
}  // namespace lumora::host
