// Opening and closing the logs of one build in its output folder.
#pragma once

#include <string>

#include "runtime/diagnostics_sink.h"

namespace lumora {

class FormatServerPrefs;

/// The logs of one build: opened in the output folder with the job start entry, the diagnostics
/// sink pointed at "build.log"; closed with the job end entry. Whatever ends the build, the logs
/// are closed and the sink given back when the session goes.
class BuildLogSession {
  public:
    /// Opens the logs with the default preferences (level 1, no debug log, no dumps).
    explicit BuildLogSession(const std::string& output_folder);
    /// Opens the logs with the given preferences.
    BuildLogSession(const std::string& output_folder, const FormatServerPrefs& prefs);
    /// Closes what Close did not: the build log gets no job end entry then.
    ~BuildLogSession();
    BuildLogSession(const BuildLogSession&) = delete;
    BuildLogSession& operator=(const BuildLogSession&) = delete;

    /// Writes the job end entry and closes the build log and the debug log; false when some
    /// write to the build log was lost.
    bool Close();
    /// The output folder as the logs name it, ending in '/'.
    const std::string& GetFolder() const { return folder_; }

  private:
    void Open(const FormatServerPrefs& prefs);
    bool CloseFiles();

    std::string folder_;
    DiagnosticsSink previous_sink_;
    bool open_ = false;
    bool sink_installed_ = false;
};

/// The folder with a '/' appended unless it ends in one; the current folder "./" for an empty one.
std::string LogFolderOf(const std::string& folder);

}  // namespace lumora
