/*
 * Routes diagnostics text to an installed sink, else to DebugOutput. The sink is copied out under
 * the lock and called after it is released, so a sink may replace the sink without blocking.
 */
#include "runtime/diagnostics_sink.h"

#include <mutex>
#include <utility>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

DiagnosticsSink& InstalledSink() {
    static DiagnosticsSink sink;
    return sink;
}

}  // namespace

DiagnosticsSink SetDiagnosticsSink(DiagnosticsSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(InstalledSink(), std::move(sink));
}

void WriteDiagnostics(std::string_view text) {
    DiagnosticsSink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = InstalledSink();
    }
    if (sink) {
        sink(text);
    } else {
        DebugOutput(text);
    }
}

}  // namespace lumora
