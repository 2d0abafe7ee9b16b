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
    /// No project, script path or progress yet.
    MediaScriptBuilder();
    virtual ~MediaScriptBuilder();

    /// The project to generate from (not owned).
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
    /// A new program chain placed in the domain and named "pres N".
    CPGCArrayAccessor NewPGC(int32_t domain, bool entry, int32_t vts, int32_t title, int32_t menuID,
                             uint32_t language);
    /// Registers the session file and plays its first stream on the track for the play time (the
    /// stream's duration when not above 0); video must match the project's mode.
    CStreamArrayAccessor AddStream(const std::string& sessionPath, CPGCArrayAccessor& pgc,
                                   CTrackArrayAccessor& track, double playTime);
    /// The menu's program chain with its background, audio and subpicture.
    CPGCArrayAccessor CreateMenuPGC(Menu& menu);
    /// The timeline's title program chain with its video, audio, chapters and still.
    CPGCArrayAccessor CreateTitlePGC(Timeline& timeline);
    /// An entry point starting a part of title for every chapter after the start.
    void CreateChapters(CPGCArrayAccessor& pgc, Timeline& timeline);
    /// Plays a subpicture session file on the program chain's subpicture track (made when absent).
    void AddSubtitleStream(CPGCArrayAccessor& pgc, const std::string& sessionPath, double playTime);
    /// The video-manager menu: a still of the menu's background that jumps to the root menu.
    CPGCArrayAccessor CreateVMGMenuPGC(Menu& menu, const std::string& rootMenuID);
    /// The video-manager menu over the black video.
    CPGCArrayAccessor CreateVMGMenu(VideoStream* black, const std::string& rootMenuID);
    /// Gives a menu program chain its background and subpicture as an endless still.
    void FillStillMenuPGC(Menu& menu, CPGCArrayAccessor& pgc);
    /// The first-play program chain with its commands.
    CPGCArrayAccessor CreateFirstPlayPGC(const std::string& rootMenuID);
    /// The title of the black video that calls the root menu, for a disc with no other title.
    CPGCArrayAccessor CreateBlackTitle(VideoStream* black);
    /// Makes b the next, previous or go-up program chain of a, recorded in b's received links;
    /// 'DVer' -19016 when a already has that link.
    void LinkNextPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    void LinkPreviousPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    void LinkGoUpPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b);
    /// The time-map step of every sequential title: the seconds that keep its map within 2048
    /// entries; 0 for every other program chain.
    void SetTimeMapIntervals();

    // Navigation commands.
    /// Pre-commands that set general register 0 to 1 and jump to the root menu's title set.
    void AddJumpToRootMenu(CPGCArrayAccessor& pgc, const std::string& rootMenuID);
    /// The root menu's pre-commands that link on to the menu named by general register 0.
    void CreateMenuDispatch(CPGCArrayAccessor& root);
    /// The timeline's commands (register 1 protocol, menu call, after-play, end and previous
    /// links), made once.
    void CreateMenuCallCommands(Timeline& timeline);
    /// The commands of every timeline played and the go-up links of the menus.
    void CreateNavigation();

    // Menu subpicture and highlight session files.
    /// Encodes the menu's picture into its subpicture session file and plays it for the duration.
    void CreateSubpictureSessions(CPGCArrayAccessor& pgc, Menu& menu, double duration);
    /// Every menu's highlight session file, palette, routed buttons and button commands.
    void CreateHighlightSessions();
    /// Palette entries 0-3 and 4-7: the selection and action colours.
    void SetMenuPalette(CPGCArrayAccessor& pgc, const ButtonColors& colors);
    /// Colour set 1: palette indices 0-3 and 4-7 with the colours' contrasts.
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
