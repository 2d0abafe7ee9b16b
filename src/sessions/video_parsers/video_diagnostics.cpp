/*
 * Holds one process-wide diagnostic sink behind a mutex; installing a sink swaps it under the lock
 * and hands back the old one.
 */
#include "sessions/video_parsers/video_diagnostics.h"

#include <mutex>

#include "runtime/debug_output.h"

namespace lumora {

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

VideoDiagnosticSink& Sink() {
    static VideoDiagnosticSink sink;
    return sink;
}

}  // namespace

VideoDiagnosticSink SetVideoDiagnosticSink(VideoDiagnosticSink sink) {
    const std::lock_guard lock(SinkMutex());
    VideoDiagnosticSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void VideoDiagnostic(std::string_view line) {
    VideoDiagnosticSink sink;
    {
        const std::lock_guard lock(SinkMutex());
        // The copy lets the sink run outside the lock, so a sink that installs another sink cannot
        // deadlock.
        sink = Sink();
    }
    if (sink) {
        sink(line);
    } else {
        DebugOutput(line);
    }
}

}  // namespace lumora
