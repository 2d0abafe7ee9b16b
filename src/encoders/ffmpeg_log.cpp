#include "encoders/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

constexpr std::size_t kLongestPendingLine = 4096;

// The most detailed FFmpeg level passed on at a debug level.
int MostDetailedLevel(int debug_level) {
    switch (debug_level) {
        case 0:
            return AV_LOG_QUIET;
        case 1:
            return AV_LOG_WARNING;
        case 2:
            return AV_LOG_INFO;
        case 3:
            return AV_LOG_VERBOSE;
        default:
            return AV_LOG_DEBUG;
    }
}

// FFmpeg may call this from its own threads and may send one line in several calls, so the
// unfinished line and the prefix state are kept per thread.
void SendToDebugOutput(void* context, int level, const char* format, va_list arguments) {
    // Trace messages come in great numbers and are never passed on: drop them before any lock.
    if (level > AV_LOG_DEBUG || level > MostDetailedLevel(DebugOutputLevel())) return;

    thread_local int print_prefix = 1;
    thread_local std::string pending;
    const bool starts_line = pending.empty();

    va_list copy;
    va_copy(copy, arguments);
    char buffer[1024];
    int prefix = print_prefix;
    const int length = av_log_format_line2(context, level, format, arguments, buffer, sizeof buffer,
                                           &print_prefix);
    if (length < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(length) < sizeof buffer) {
        pending.append(buffer, static_cast<size_t>(length));
    } else {
        std::vector<char> long_line(static_cast<size_t>(length) + 1);
        av_log_format_line2(context, level, format, copy, long_line.data(),
                            static_cast<int>(long_line.size()), &prefix);
        pending.append(long_line.data(), static_cast<size_t>(length));
    }
    va_end(copy);

    if (starts_line && !pending.empty()) pending.insert(0, "FFmpeg: ");
    // A piece that never ends its line is passed on once it grows long, not kept for ever.
    if (!pending.empty() && (pending.back() == '\n' || pending.size() > kLongestPendingLine)) {
        DebugOutput(pending);
        pending.clear();
    }
}

}  // namespace

void RouteFFmpegLogToDebugOutput() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(SendToDebugOutput); });
}

}  // namespace lumora
