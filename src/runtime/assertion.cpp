/*
 * Reports failed consistency checks as a process-wide modes word and an optional handler say; both
 * are held in atomics, so they are swapped without a lock. Assert and ReportFailedCheck both use
 * LogAndNotify, which formats the report line, prints it and calls the handler as the modes allow.
 * Assert may then end the process or throw, while ReportFailedCheck always returns. The threshold
 * is fixed at 128, so lower levels are ignored.
 */
#include "runtime/assertion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumora {
namespace {

constexpr int32_t kThreshold = 128;
std::atomic<uint32_t> g_modes{kAssertDefaultModes};
std::atomic<AssertionHandler> g_handler{nullptr};

const char* OrEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace

AssertionException::AssertionException(const std::string& report, std::string expression,
                                       std::string file, int32_t line, int32_t level)
    : std::logic_error(report),
      expression_(std::move(expression)),
      file_(std::move(file)),
      line_(line),
      level_(level) {}

int32_t AssertionThreshold() {
    return kThreshold;
}

bool AssertLevelEnabled(int32_t level) {
    // With kAssertLevel at 128, every library check passes this test; a level of 127 would be
    // skipped.
    return level >= kThreshold;
}

uint32_t AssertionModes() {
    return g_modes.load();
}

uint32_t SetAssertionModes(uint32_t modes) {
    return g_modes.exchange(modes);
}

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
    return g_handler.exchange(handler);
}

std::string FormatAssertion(const char* expression, const char* file, int32_t line, int32_t level) {
    return "Assertion failed: " + std::string(OrEmpty(expression)) + ", FILE: " + OrEmpty(file) +
           ", LINE: " + std::to_string(line) + ", LEVEL: " + std::to_string(level);
}

// Writes the line and calls the handler as the modes say; answers the line.
static std::string LogAndNotify(uint32_t modes, const char* expression, const char* file,
                                int32_t line, int32_t level) {
    std::string report = FormatAssertion(expression, file, line, level);
    // The line is also printed under abort when logging is off, so a check that ends the process
    // always leaves its reason on standard error.
    if (modes & (kAssertLog | kAssertAbort)) {
        std::fprintf(stderr, "%s\n", report.c_str());
        std::fflush(stderr);
    }
    if (modes & kAssertCallback) {
        if (AssertionHandler handler = g_handler.load()) {
            handler(OrEmpty(expression), OrEmpty(file), line, level);
        }
    }
    return report;
}

void Assert(const char* expression, const char* file, int32_t line, int32_t level) {
    const uint32_t modes = AssertionModes();
    const std::string report = LogAndNotify(modes, expression, file, line, level);
    // Abort is tested before throw, so with both bits set the process ends and nothing is thrown.
    if (modes & kAssertAbort) {
        // The exit status 3 of an abnormal termination, without a signal that would look like
        // a crash to the host's tooling.
        std::fputs("abnormal program termination\n", stderr);
        std::fflush(stderr);
        std::_Exit(3);
    }
    if (modes & kAssertThrow) {
        throw AssertionException(report, OrEmpty(expression), OrEmpty(file), line, level);
    }
}

void ReportFailedCheck(const char* expression, const char* file, int32_t line, int32_t level) {
    if (!AssertLevelEnabled(level)) return;
    LogAndNotify(AssertionModes(), expression, file, line, level);
}

}  // namespace lumora
