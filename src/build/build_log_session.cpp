/*
 * Opens and closes one build's logs as a pair. Open loads the levels from the preferences, opens
 * the build and debug logs in the folder, routes diagnostics into "build.log" and writes the job
 * start entries. Close writes the job end entry, and CloseFiles restores the previous sink and
 * closes both logs.
 */
#include "build/build_log_session.h"

#include "build/build_log.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"
#include "build/preferences.h"

namespace lumora {

std::string LogFolderOf(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + '/';
}

BuildLogSession::BuildLogSession(const std::string& output_folder)
    : BuildLogSession(output_folder, FormatServerPrefs()) {}

BuildLogSession::BuildLogSession(const std::string& output_folder, const FormatServerPrefs& prefs)
    : folder_(LogFolderOf(output_folder)) {
    Open(prefs);
}

BuildLogSession::~BuildLogSession() {
    if (open_) CloseFiles();
}

void BuildLogSession::Open(const FormatServerPrefs& prefs) {
    {
        // The silent scopes keep setup from writing at a real level, and each one restores its
        // level when the block ends.
        BuildLog silent(kBuildLogSilent);
        BuildLog::LoadLevel(prefs);
        if (BuildLog::LogLevel() > 0) BuildLog::Open(folder_);
        DebugLog quiet(kDebugSilent);
        DebugLog::LoadCategories(prefs);
        if (DebugLog::IsCategoryOn(kDebugAny)) DebugLog::Open(folder_);
        DebugDumpFile none(kNoDumpChoice);
        DebugDumpFile::LoadChoices(prefs);
        DebugDumpFile::SetFolder(folder_);
    }
    open_ = true;
    if (BuildLog::IsOpen()) {
        sink_installed_ = true;
        previous_sink_ =
            SetDiagnosticsSink([](std::string_view text) { BuildLog::WriteRaw(text); });
    }
    BuildLog job(kBuildLogJob);
    if (job.IsEnabled()) {
        job.WriteEntry(false, BuildLog::StartJob() + "\n\n");
        job.WriteEntry(false, "  Building project to:  \t" + folder_ + "\n\n");
    }
}

bool BuildLogSession::Close() {
    if (!open_) return true;
    {
        BuildLog job(kBuildLogJob);
        if (job.IsEnabled()) job.WriteEntry(false, BuildLog::EndJob() + "\n");
    }
    return CloseFiles();
}

bool BuildLogSession::CloseFiles() {
    // Clearing open_ first makes a second Close, or the destructor, do nothing.
    open_ = false;
    if (sink_installed_) SetDiagnosticsSink(std::move(previous_sink_));
    sink_installed_ = false;
    const bool complete = BuildLog::Close();
    DebugLog::Close();
    return complete;
}

}  // namespace lumora
