// FFmpeg's log reaches the library's debug output, at the level the debug setting asks for, and
// standard error only when debug output itself goes there.
#include "encoders/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

// Sets LUMORA_DEBUG (or removes it for null) and puts the former value back afterwards.
class DebugVariable {
  public:
    explicit DebugVariable(const char* value) {
        if (const char* old = std::getenv("LUMORA_DEBUG")) old_ = old;
        Set(value);
    }
    ~DebugVariable() { Set(old_ ? old_->c_str() : nullptr); }

  private:
    static void Set(const char* value) {
        if (value != nullptr)
            setenv("LUMORA_DEBUG", value, 1);
        else
            unsetenv("LUMORA_DEBUG");
    }
    std::optional<std::string> old_;
};

TEST(FFmpegLog, LevelsFollowTheDebugSetting) {
    RouteFFmpegLogToDebugOutput();
    struct Case {
        const char* variable;
        bool hook;
        int level;
        bool passed;
    } cases[] = {
        {nullptr, true, AV_LOG_ERROR, true},   {nullptr, true, AV_LOG_WARNING, true},
        {nullptr, true, AV_LOG_INFO, false},   {"2", true, AV_LOG_INFO, true},
        {"2", true, AV_LOG_VERBOSE, false},    {"3", true, AV_LOG_VERBOSE, true},
        {"3", true, AV_LOG_DEBUG, false},      {"4", true, AV_LOG_DEBUG, true},
        {"9", true, AV_LOG_TRACE, false},      {"1", false, AV_LOG_WARNING, true},
        {nullptr, false, AV_LOG_ERROR, false}, {"0", false, AV_LOG_FATAL, false},
    };
    for (const Case& c : cases) {
        const DebugVariable variable(c.variable);
        std::optional<DebugOutputCapture> capture;
        if (c.hook) capture.emplace();
        ::testing::internal::CaptureStderr();
        av_log(nullptr, c.level, "level %d\n", c.level);
        const std::string expected =
            c.passed ? "FFmpeg: level " + std::to_string(c.level) + "\n" : "";
        const bool to_stderr = c.variable != nullptr && std::string(c.variable) != "0";
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), to_stderr ? expected : "")
            << c.level << " at " << (c.variable ? c.variable : "unset");
        if (capture) EXPECT_EQ(capture->Text(), expected) << c.level;
    }
}

// FFmpeg writes some lines in pieces, from any of its threads; each thread's pieces join up.
TEST(FFmpegLog, LinesWrittenInPiecesArriveWhole) {
    RouteFFmpegLogToDebugOutput();
    const DebugVariable variable(nullptr);
    DebugOutputCapture capture;
    av_log(nullptr, AV_LOG_WARNING, "first ");
    std::thread([] { av_log(nullptr, AV_LOG_ERROR, "other %s\n", "thread"); }).join();
    av_log(nullptr, AV_LOG_WARNING, "and %s", "second ");
    av_log(nullptr, AV_LOG_WARNING, "half\n");
    const std::string long_piece(3000, 'x');
    av_log(nullptr, AV_LOG_WARNING, "%s\n", long_piece.c_str());
    EXPECT_EQ(capture.Text(),
              "FFmpeg: other thread\nFFmpeg: first and second half\nFFmpeg: " + long_piece + "\n");
}

}  // namespace
}  // namespace lumora
