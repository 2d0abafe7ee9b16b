// The build log "build.log": a leveled journal of the job and its phases.
#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

class FormatServerPrefs;

/// Build-log levels in use.
inline constexpr int32_t kBuildLogJob = 1;     ///< job, phase and script-check entries
inline constexpr int32_t kBuildLogWriter = 3;  ///< the writer's file entries
inline constexpr int32_t kBuildLogSilent = 4;  ///< selects nothing: writes are discarded

/// A scope that selects a build-log level for as long as it lives and restores the level it
/// replaced when it ends, also when an exception passes. Costs no allocation when the log is off.
class BuildLog {
  public:
    /// Starts a scope at the level.
    explicit BuildLog(int32_t level);
    /// Starts a scope at the level and writes the text (after a time stamp when stamp is set).
    BuildLog(int32_t level, bool stamp, std::string_view text);
    ~BuildLog() { SetCategoryFrom(); }
    BuildLog(const BuildLog&) = delete;
    BuildLog& operator=(const BuildLog&) = delete;

    /// Makes the level this scope's and the current one.
    void Select(int32_t level);
    /// Selects the level and writes the text when enabled.
    void Write(int32_t level, bool stamp, std::string_view text);
    /// Writes the text at this scope's level when enabled, and flushes it.
    void WriteEntry(bool stamp, std::string_view text);
    /// A log is open, the log level is not 0 and reaches this scope's (silent) level.
    bool IsEnabled() const;
    /// The log when enabled; otherwise a stream that discards everything.
    std::ostream& Stream() const;

    /// The level the innermost scope selected (4 outside every scope).
    static int32_t CurrentLevel();
    /// The log level's low 16 bits.
    static uint16_t LogLevel();
    /// Sets the log level (0 switches the log off).
    static void SetLogLevel(uint32_t level);
    /// The log level from a default preferences object.
    static void LoadLevel();
    /// The log level from the preferences.
    static void LoadLevel(const FormatServerPrefs& prefs);

    /// Creates (truncating) "build.log" in the folder, which ends in '/', and writes
    /// "Log opened..."; a file that cannot be created leaves the log failed and writes lost.
    static void Open(const std::string& folder);
    /// Writes "Log closed..." and closes the log; false when some write to it was lost.
    static bool Close();
    /// True while a log file is open.
    static bool IsOpen();
    /// Writes text to the open log whatever the level (the diagnostics of a build).
    static void WriteRaw(std::string_view text);

    /// The local time of day and a blank: "HH:MM:SS ".
    static std::string TimeStamp();
    /// Records the job start and returns "STARTING JOB at " + the date and time + a new line.
    static std::string StartJob();
    /// "\nEND OF JOB at " + the date and time + a new line + "Job elapsed Time = " + the time
    /// since the job start as HH:MM:SS + a new line.
    static std::string EndJob();

  private:
    void SetCategoryFrom();

    int32_t saved_level_;
    int32_t level_;
};

}  // namespace lumora
