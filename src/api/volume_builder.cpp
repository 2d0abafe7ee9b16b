/*
 * Drives one volume build. Build checks and parses the script, resolves the output folder and
 * opens the logs there. RunPhases then plans the volume, builds navigation and writes the files,
 * all on one CVolumePlan. Each phase writes stamped ENTERING and LEAVING entries at the job level
 * and reports its stage to the main UI. Any failure inside the phases is logged, the logs are
 * closed with the job end entry, and the exception is rethrown to the caller.
 */
#include "api/volume_builder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "build/build_log.h"
#include "build/build_log_session.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"
#include "build/feedback.h"
#include "build/main_ui.h"
#include "build/stop_exceptions.h"
#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"
#include "mux/writer.h"
#include "navigation/navulator.h"
#include "planning/planning_error.h"
#include "planning/script_checker.h"
#include "planning/vobulator.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora::MediaScript {

namespace {

// These are the error codes Build raises and the debug dump choices checked after navigation and
// after writing.
constexpr int32_t kScriptNotReadable = -19025;
constexpr int32_t kNoOutputFolder = -16071;
constexpr int32_t kDumpAfterNavigation = 6;
constexpr int32_t kDumpAfterWriting = 1;

[[noreturn]] void ThrowScriptNotReadable(const std::string& path) {
    BR_X error(kDomainDVD, kScriptNotReadable);
    ExplainError(error, path);
    throw error;
}

// The text of a failure for the build log: the message, then where in the script it lies.
std::string FailureEntry(const std::exception& failure) {
    std::ostringstream entry;
    entry << "ERROR: " << failure.what();
    // Only planning errors carry a script location; any other exception gives just "ERROR: " plus
    // its text and a new line.
    if (const auto* planning = dynamic_cast<const pgc_error*>(&failure)) {
        entry << " at " << planning->Location();
    }
    entry << "\n";
    return entry.str();
}

void DumpPlan(int32_t choice, const char* title, const CVolumePlan& plan) {
    DebugDumpFile dump(choice, title);
    // The plan is traversed only when this dump choice is enabled.
    if (dump.IsEnabled()) DumpVolumePlan(dump.Stream(), plan) << "\n";
}

}  // namespace

DVDVolumeBuilder::DVDVolumeBuilder(std::string scriptPath, std::string outputFolder,
                                   Progress* progress)
    : scriptPath_(std::move(scriptPath)),
      outputFolder_(std::move(outputFolder)),
      progress_(progress) {}

void DVDVolumeBuilder::Build() {
    DVDVolumeBuilderFeedBack feedback(progress_);
    // The feedback adapter is attached only when the caller supplied a progress object.
    ScopedBuildFeedback attached(progress_ != nullptr ? &feedback : nullptr);
    CMainUI& ui = CMainUI::Instance();
    ui.HandleStage(kStageReadingScript, nullptr, nullptr);

    std::error_code ignored;
    // The error_code overload keeps filesystem errors from throwing, so a missing path or a
    // directory both end in the script-not-readable error before any folder or log exists.
    if (!std::filesystem::is_regular_file(scriptPath_, ignored)) {
        ThrowScriptNotReadable(scriptPath_);
    }
    std::ifstream in(scriptPath_);
    if (!in) ThrowScriptNotReadable(scriptPath_);
    AVTreeNodeRef root(ParseAVTree(in));
    AVTree* script = root.AsTree();
    // A parse result that is not a tree is treated like an unreadable file.
    if (script == nullptr) ThrowScriptNotReadable(scriptPath_);

    LMEditor editor(script, AVUndo::AVUndoAccessor());
    editor.SetScriptFileSpec(FileSpec(std::filesystem::absolute(scriptPath_).string()));
    // An explicit folder wins and is made absolute against the current directory; otherwise the
    // folder recorded in the script is used.
    std::string folder = outputFolder_.empty() ? editor.GetDirectoryPath()
                                               : std::filesystem::absolute(outputFolder_).string();
    if (folder.empty()) {
        throw BR_X(
            kDomainMF, kNoOutputFolder,
            "Neither the caller nor the script \"" + scriptPath_ + "\" names an output folder.");
    }
    // The logs and later path joins need a trailing '/', so "/out" becomes "/out/".
    if (folder.back() != '/') folder += '/';
    editor.SetDirectoryPath(folder);

    FileUtilities::CreateFolderIfMissing(folder);
    BuildLogSession logs(folder);
    // On failure RunPhases has already closed the logs before rethrowing, so this Close is reached
    // only after a successful build.
    RunPhases(*script, logs);
    logs.Close();
}

void DVDVolumeBuilder::RunPhases(AVTree& script, BuildLogSession& logs) {
    try {
        CVolumePlan plan(&script);
        PlanVolume(script, plan);
        CMainUI& ui = CMainUI::Instance();
        {
            BuildLog phase(kBuildLogJob, true, "ENTERING NAVULATION PHASE\n");
            TickleImplBaseUI tickler(&ui);
            ui.HandleStage(kStageBuildingNavigation, nullptr, &plan);
            // Each phase reports its progress over the full range from 0 to 1.
            Navulator().Run(plan, ProgressRange(&tickler, 0.0, 1.0));
            DumpPlan(kDumpAfterNavigation, "After execution of Navulator", plan);
            phase.WriteEntry(true, "LEAVING NAVULATION PHASE\n");
        }
        {
            BuildLog phase(kBuildLogJob, true, "ENTERING WRITING PHASE\n");
            DebugLog debug(kDebugAny, "Starting Writer\n");
            // The volume folder and its VIDEO_TS and AUDIO_TS subfolders are created before the
            // writer runs.
            const std::string volume = plan.BaseDirectory() + plan.VolumeName();
            FileUtilities::CreateFolderIfMissing(volume);
            FileUtilities::CreateFolderIfMissing(volume + "/VIDEO_TS");
            FileUtilities::CreateFolderIfMissing(volume + "/AUDIO_TS");
            {
                // The inner scope ends the writer and its tickler before the phase's LEAVING entry
                // is written.
                Writer writer(plan);
                TickleImplBaseUI tickler(&ui);
                ui.HandleStage(kStageWriting, nullptr, &plan);
                writer.Write(ProgressRange(&tickler, 0.0, 1.0));
                DebugDumpFile dump(kDumpAfterWriting, "After completion of writing");
                if (dump.IsEnabled()) dump.Stream() << "\n";
            }
            phase.WriteEntry(true, "LEAVING WRITING PHASE\n");
            // The script is saved only after writing has completed without an exception.
            plan.SaveScript();
            debug.Write(kDebugAny, "Done!\n");
        }
    } catch (const CControlException&) {
        BuildLog::WriteRaw("Build stopped by the caller.\n");
        logs.Close();
        throw;
    } catch (const std::exception& failure) {
        BuildLog::WriteRaw(FailureEntry(failure));
        logs.Close();
        throw;
    } catch (...) {
        BuildLog::WriteRaw("ERROR: unknown failure\n");
        logs.Close();
        throw;
    }
}

void DVDVolumeBuilder::PlanVolume(AVTree& script, CVolumePlan& plan) {
    BuildLog phase(kBuildLogJob, true, "ENTERING PLANNING PHASE\n");
    DebugLog debug(kDebugAny, "Starting Volume Planning\n");
    CMainUI& ui = CMainUI::Instance();
    ui.HandleStage(kStageFormatServer, nullptr, nullptr);
    ui.HandleStage(kStageVerifyingScript, &script, nullptr);
    // The base directory is set before checking and planning; RunPhases later joins BaseDirectory
    // and VolumeName to get the volume folder.
    plan.SetBaseDirectory(nullptr, "DVDVolume", true);
    ui.HandleStage(kStageAnalysingScript, &script, nullptr);
    // The script checker runs before the vobulator plans the volume.
    AuthoringScriptChecker(plan, false).Run();
    debug.Write(kDebugAny, "Starting Vobulator\n");
    ui.HandleStage(kStagePlanning, nullptr, &plan);
    CVobulator(plan, &ui).Run(true);
    phase.WriteEntry(true, "LEAVING PLANNING PHASE\n");
}

}  // namespace lumora::MediaScript
