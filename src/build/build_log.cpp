/*
 * Keeps one process-wide log state: the open file, the level selected by the innermost BuildLog
 * scope, the configured log level and the job start time. Scopes save and restore the current
 * level, so nested scopes must end in reverse order. The static functions open the file, write raw
 * text to it and close it.
 */
#include "build/build_log.h"

#include <fstream>
#include <memory>

#include "build/log_clock.h"
#include "build/null_stream.h"
#include "build/preferences.h"

namespace lumora {
namespace {

// Process-wide, as one build runs at a time.
struct BuildLogState {
    std::unique_ptr<std::ofstream> stream;
    int32_t current_level = kBuildLogSilent;
    uint32_t log_level = 1;
    std::time_t job_start = 0;
};

BuildLogState& State() {
    static BuildLogState state;
    return state;
}

bool LevelEnabled(const BuildLogState& state, int32_t level) {
    // An entry passes only when a file is open, the level is not silent, logging is on and the
    // configured level reaches it. With log level 1, job entries (1) pass and writer entries (3)
    // do not.
    return state.stream && level != kBuildLogSilent && state.log_level != 0 &&
           static_cast<int64_t>(state.log_level) >= level;
}

}  // namespace

// The replaced level is remembered so the destructor can restore it.
BuildLog::BuildLog(int32_t level) : saved_level_(State().current_level), level_(level) {
    State().current_level = level;
}

BuildLog::BuildLog(int32_t level, bool stamp, std::string_view text) : BuildLog(level) {
    WriteEntry(stamp, text);
}

void BuildLog::Select(int32_t level) {
    level_ = level;
    State().current_level = level;
}

void BuildLog::Write(int32_t level, bool stamp, std::string_view text) {
    Select(level);
    WriteEntry(stamp, text);
}

void BuildLog::WriteEntry(bool stamp, std::string_view text) {
    if (!IsEnabled()) return;
    std::ostream& out = *State().stream;
    if (stamp) out << TimeStamp();
    out << text;
    // Each entry is flushed, so the file holds every entry written so far.
    out.flush();
}

bool BuildLog::IsEnabled() const {
    return LevelEnabled(State(), level_);
}

std::ostream& BuildLog::Stream() const {
    return IsEnabled() ? *State().stream : DiscardStream();
}

void BuildLog::SetCategoryFrom() {
    State().current_level = saved_level_;
}

int32_t BuildLog::CurrentLevel() {
    return State().current_level;
}

uint16_t BuildLog::LogLevel() {
    return static_cast<uint16_t>(State().log_level);
}

void BuildLog::SetLogLevel(uint32_t level) {
    State().log_level = level;
}

void BuildLog::LoadLevel() {
    const FormatServerPrefs prefs;
    LoadLevel(prefs);
}

void BuildLog::LoadLevel(const FormatServerPrefs& prefs) {
    SetLogLevel(prefs.GetLogLevel());
}

void BuildLog::Open(const std::string& folder) {
    BuildLogState& state = State();
    // Truncating starts each build with an empty log; a failed open is not reported here.
    state.stream =
        std::make_unique<std::ofstream>(folder + "build.log", std::ios::binary | std::ios::trunc);
    *state.stream << "Log opened...\n";
}

bool BuildLog::Close() {
    BuildLogState& state = State();
    if (!state.stream) return true;
    *state.stream << "Log closed...\n";
    state.stream->close();
    // The fail state after closing shows an earlier lost write as well as a failed close.
    const bool complete = !state.stream->fail();
    state.stream.reset();
    return complete;
}

bool BuildLog::IsOpen() {
    return State().stream != nullptr;
}

void BuildLog::WriteRaw(std::string_view text) {
    BuildLogState& state = State();
    if (!state.stream) return;
    *state.stream << text;
    state.stream->flush();
}

std::string BuildLog::TimeStamp() {
    return FormatTimeOfDay(LocalTimeOf(LogNow())) + ' ';
}

std::string BuildLog::StartJob() {
    BuildLogState& state = State();
    state.job_start = LogNow();
    return "STARTING JOB at " + FormatDateTime(LocalTimeOf(state.job_start)) + '\n';
}

std::string BuildLog::EndJob() {
    const std::time_t now = LogNow();
    // The elapsed time counts from the start that StartJob recorded.
    return "\nEND OF JOB at " + FormatDateTime(LocalTimeOf(now)) +
           "\nJob elapsed Time = " + FormatElapsed(now - State().job_start) + '\n';
}

}  // namespace lumora
