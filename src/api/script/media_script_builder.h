// Turns a project into an authoring script with the session files it refers to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "api/script/overview_locator.h"
#include "tree/node_ref.h"

namespace lumora {
class CHighlightAccessor;
class CStreamArrayAccessor;
}  // namespace lumora

namespace lumora::MediaScript {

class Button;
class ButtonColors;
class Menu;
class PreprocessedFile;
class Progress;
class Project;
class Timeline;
class VideoStream;

/// 'DVer' code of a script, black video or session file that cannot be written.
inline constexpr int32_t kScriptWriteError = -19025;
/// 'DVer' code of a program chain without the track a stream needs, or a link already set.
inline constexpr int32_t kMissingTrackError = -19016;
/// 'DVer' code of a session file or its first stream that cannot be opened.
inline constexpr int32_t kSessionOpenError = -19916;
/// 'DVer' code of a video stream whose format is not the project's video mode.
inline constexpr int32_t kVideoModeMismatch = -26501;
/// 'DVer' code of a menu the highlight table cannot hold or whose subpicture is unusable.
inline constexpr int32_t kMenuTableError = -19906;
/// 'HLer' code of a timeline with more chapters than a title holds.
inline constexpr int32_t kTooManyChapters = 2001;

/// Builds one authoring script from a project: the program chains of one title set, their
/// streams and navigation, the menus' subpicture and highlight session files, and the black
/// background video. A run either completes, replacing the script file whole, or raises and
/// removes every file it made, leaving an earlier script untouched.
class MediaScriptBuilder {
  public:
    MediaScriptBuilder();
    virtual ~MediaScriptBuilder();

    void SetProject(Project* project) { project_ = project; }
    /// The progress object (not owned; null: no reports, no stop).
    void SetProgress(Progress* progress) { progress_ = progress; }
    /// The script's path; its folder receives "Sources" and "builds".
    void SetScriptPath(const std::string& path);
    /// Runs the generation; a stop raises CancelException.
    void BuildScript();
    /// Adds one step to the progress and reports it; true when the caller asks to stop.
    bool StepProgress();

    /// The script tree of the last run (null before).
    AVTree* GetTree() const { return tree_.AsTree(); }

    // Program chains and streams.
    CPGCArrayAccessor NewPGC(int32_t domain, bool entry, int32_t vts, int32_t title, int32_t menuID,
                             uint32_t language);
    CStreamArrayAccessor AddStream(const std::string& sessionPath, CPGCArrayAccessor& pgc,
                                   CTrackArrayAccessor& track, double playTime);
    CPGCArrayAccessor CreateMenuPGC(Menu& menu);
    CPGCArrayAccessor CreateTitlePGC(Timeline& timeline);
    void CreateChapters(CPGCArrayAccessor& pgc, Timeline& timeline);
    void AddSubtitleStream(CPGCArrayAccessor& pgc, const std::string& sessionPath, double playTime);
    CPGCArrayAccessor CreateVMGMenuPGC(Menu& menu, const std::string& rootMenuID);
    CPGCArrayAccessor CreateVMGMenu(VideoStream* black, const std::string& rootMenuID);
    void FillStillMenuPGC(Menu& menu, CPGCArrayAccessor& pgc);
    CPGCArrayAccessor CreateFirstPlayPGC(const std::string& rootMenuID);
    CPGCArrayAccessor CreateBlackTitle(VideoStream* black);
    void LinkNextPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    void LinkPreviousPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    void LinkGoUpPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    void SetTimeMapIntervals();

    // Navigation commands.
    void AddJumpToRootMenu(CPGCArrayAccessor& pgc, const std::string& rootMenuID);
    void CreateMenuDispatch(CPGCArrayAccessor& root);
    void CreateMenuCallCommands(Timeline& timeline);
    void CreateNavigation();

    // Menu subpicture and highlight session files.
    void CreateSubpictureSessions(CPGCArrayAccessor& pgc, Menu& menu, double duration);
    void CreateHighlightSessions();
    void SetMenuPalette(CPGCArrayAccessor& pgc, const ButtonColors& colors);
    void SetHighlightColours(CHighlightAccessor& highlight, const ButtonColors& colors);

  private:
    bool IsNTSC() const;
    void CreateScriptTree();
    void RefreshSearchPointers();
    void WriteScriptFile();
    void PrepareBlackBackground();
    void Generate();
    void MakeMenusAndTitles(const std::vector<std::shared_ptr<Menu>>& menus);
    void CreateFirstPlayCommands(CPGCArrayAccessor& pgc, const std::string& rootMenuID);
    int32_t MenuNumber(const CPGCArrayAccessor& pgc) const;
    int32_t MenuNumberOf(const Menu& menu) const;
    CPGCArrayAccessor FindPGC(const std::string& id) const;
    double PlayDuration(const CPGCArrayAccessor& pgc) const;
    double StillMenuDuration() const;
    void LinkPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b, int32_t type, const char* which);
    void AddAudioTrack(CPGCArrayAccessor& pgc, bool menuDomain);
    void FillButtonCommand(CCommandAccessor command, const Button& button);

    Project* project_ = nullptr;
    std::string scriptPath_;
    std::string scriptFolder_;
    std::string dvdROMPath_;
    AVTreeNodeRef tree_;
    CLumoraAccessor root_;
    Progress* progress_ = nullptr;
    float progressValue_ = 0.0f;
    float progressStep_ = 0.0f;
    int32_t titleCount_ = 0;
    int32_t menuCount_ = 0;
    bool anyTimelineAudio_ = false;
    bool anyMenuAudio_ = false;
    std::string sourcesFolder_;
    std::unique_ptr<COverviewLocator> locator_;
    std::unique_ptr<PreprocessedFile> black_;
    std::string rootMenuID_;
};

}  // namespace lumora::MediaScript
