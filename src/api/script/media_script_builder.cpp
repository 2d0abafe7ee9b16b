/*
 * Turns a project into one authoring script and the session files it refers to. BuildScript checks
 * the project and clears the identifiers of any earlier run. It then runs Generate under a guard
 * that deletes what the failed run added to Sources before rethrowing. Generate builds the script
 * tree, the black background, one video manager and one title set, then the menu and title program
 * chains, first play, highlight sessions and navigation, and last writes the script. locator_
 * places each program chain in the overview, titleCount_ indexes the newest title, and
 * progressValue_ advances one step per title-bound button plus two.
 */
#include "api/script/media_script_builder.h"

#include "accessors/manager_accessors.h"
#include "accessors/vts_accessors.h"
#include "api/button.h"
#include "api/menu.h"
#include "api/preprocessed_file.h"
#include "api/project.h"
#include "api/script/black_video.h"
#include "api/script/script_checks.h"
#include "api/script/script_files.h"
#include "api/timeline.h"
#include "build/media_script_progress.h"
#include "build/stop_exceptions.h"
#include "editors/lm_editor.h"
#include "editors/pgc_stream_info.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "runtime/errors.h"
#include "tree/text_writer.h"

namespace lumora::MediaScript {

namespace {

// Appended to the tree as its front-end version in CreateScriptTree.
constexpr const char* kScriptVersion = "20583";

// Permitted display modes of a title set's video: 3 for 4:3 pictures, 0 lets a 4:3 screen show
// wide pictures both panned and letterboxed.
constexpr int32_t kDisplayModeFourThree = 3;
constexpr int32_t kDisplayModePanScanAndLetterbox = 0;
// The project aspect mode that gives title streams kDisplayModePanScanAndLetterbox; any other
// value keeps them 4:3.
constexpr int32_t kWideAspectMode = 2;

// Keeps only the menu links that still resolve, in project order, so menu indices and the
// locator's menu count skip dead links.
std::vector<std::shared_ptr<Menu>> LiveMenus(const Project& project) {
    std::vector<std::shared_ptr<Menu>> menus;
    for (const auto& link : project.GetMenus())
        if (auto menu = link.Get()) menus.push_back(menu);
    return menus;
}

// Writes "displayMode" straight into the video attribute node of the given menu or title stream
// attributes.
void SetDisplayMode(StreamAttributesEditor attributes, int32_t mode) {
    VideoAttributeEditor video;
    attributes.GetVideoAttributes(video);
    static_cast<AVTree*>(video.GetNode())->SetInt("displayMode", mode);
}

}  // namespace

MediaScriptBuilder::MediaScriptBuilder() = default;
MediaScriptBuilder::~MediaScriptBuilder() = default;

// Must run before BuildScript: scriptFolder_ is the base for "Sources" and "builds".
void MediaScriptBuilder::SetScriptPath(const std::string& path) {
    scriptPath_ = AbsolutePath(path);
    scriptFolder_ = FolderOfPath(scriptPath_);
}

// Any non-zero video mode counts as NTSC, so PAL is only mode 0; project_ must be set.
bool MediaScriptBuilder::IsNTSC() const {
    return project_->GetVideoMode() != 0;
}

// The value advances even without a progress object, and without one this never asks to stop.
bool MediaScriptBuilder::StepProgress() {
    progressValue_ += progressStep_;
    return progress_ != nullptr && progress_->Report(progressValue_);
}

void MediaScriptBuilder::BuildScript() {
    ThrowIfNil(project_);
    // Everything that would fail half-way is refused before anything is written, and the
    // identifiers of an earlier run are forgotten so they cannot lead into the old script.
    CheckProjectForScript(*project_);
    // With identifiers cleared, an empty PGC ID on a timeline or menu means it has not yet been
    // made in this run.
    ClearScriptIdentifiers(*project_);
    sourcesFolder_ = AppendPathComponent(scriptFolder_, "Sources");
    // The guard is created before generation so that RemoveNew can tell which files under Sources
    // are new.
    MadeFiles made(sourcesFolder_);
    try {
        Generate();
    } catch (...) {
        // Runs for any exception, a CancelException included, and the exception is then rethrown
        // unchanged.
        made.RemoveNew();
        throw;
    }
}

void MediaScriptBuilder::Generate() {
    const std::vector<std::shared_ptr<Menu>> menus = LiveMenus(*project_);
    size_t buttons = 0;
    for (const auto& menu : menus) buttons += menu->GetButtons().size();
    progressValue_ = 0.0f;
    // One step per button and two more: one after the video-manager menu and one at the end. For
    // example, menus with 2, 3 and 1 buttons give 6 buttons and a step of 1/8.
    progressStep_ = 1.0f / static_cast<float>(buttons + 2);

    anyTimelineAudio_ = AnyTimelineAudio(*project_);
    anyMenuAudio_ = false;
    for (const auto& menu : menus) anyMenuAudio_ = anyMenuAudio_ || menu->GetAudio() != nullptr;

    // One first-play box ahead of the title-set menus; the title columns start after room for
    // every live menu.
    locator_ = std::make_unique<COverviewLocator>(1, static_cast<uint16_t>(menus.size()));
    titleCount_ = 0;
    menuCount_ = 0;

    // Session files are written into these folders later, so they must exist first.
    FileUtilities::CreateFolderIfMissing(sourcesFolder_);
    for (const char* folder : {"Highlights", "Subpictures", "Video"})
        FileUtilities::CreateFolderIfMissing(AppendPathComponent(sourcesFolder_, folder));

    CreateScriptTree();
    root_.SetDvdROMPath(dvdROMPath_);
    root_.SetAssetCompliance(1);
    PrepareBlackBackground();
    // The same black stream backs the video-manager menu and, when no title exists, the fallback
    // title.
    VideoStream* black = ThrowIfNil(black_->NewVideoStream());

    CVMGAccessor vmg = root_.GetVMG();
    vmg.SetInitialHasFP(true);
    vmg.SetInitialHasVMGM(true);
    vmg.SetInitialHasVTSM(true);
    vmg.SetInitialVTSCount(1);
    vmg.SetInitialHasPTL(false);
    vmg.ClearParentalCountries();
    vmg.SetRegionMask(7, true);
    vmg.SetRegionMask(8, true);

    // A single title set holds every menu and title.
    CVTSArrayAccessor vts = root_.AddVTS();
    // Menus always stay 4:3; only title streams follow the project's aspect mode.
    SetDisplayMode(vts.GetMenuStreamAttributes(), kDisplayModeFourThree);
    SetDisplayMode(vts.GetTitleStreamAttributes(), project_->GetAspectMode() == kWideAspectMode
                                                       ? kDisplayModePanScanAndLetterbox
                                                       : kDisplayModeFourThree);

    MakeMenusAndTitles(menus);

    // Read after MakeMenusAndTitles has made the menu chains. With no menus it is empty, and the
    // dispatch step below is skipped.
    rootMenuID_ = menus.empty() ? std::string() : menus.front()->GetPGCID();
    CPGCArrayAccessor vmgMenu = CreateVMGMenu(black, rootMenuID_);
    locator_->Place(vmgMenu, 0);
    if (StepProgress()) throw CancelException();

    // A first-play timeline already reached by a button keeps its program chain; otherwise it is
    // made here and made the entry title.
    if (auto first = project_->GetFirstPlayTimeline().Get()) {
        CPGCArrayAccessor title =
            first->GetPGCID().empty() ? CreateTitlePGC(*first) : FindPGC(first->GetPGCID());
        locator_->Place(title, static_cast<uint16_t>(titleCount_ - 1));
        title.SetEntryType(true);
    }
    CPGCArrayAccessor firstPlay = CreateFirstPlayPGC(rootMenuID_);
    locator_->Place(firstPlay, 0);
    // No button and no first-play timeline led to a title, so a black title is made that calls the
    // root menu.
    if (titleCount_ == 0) {
        CPGCArrayAccessor fallback = CreateBlackTitle(black);
        locator_->Place(fallback, static_cast<uint16_t>(titleCount_ - 1));
    }

    CreateHighlightSessions();
    SetTimeMapIntervals();
    // Menu numbers are positions among the search pointers, so these carry the final entry
    // flags before any command names a number, and again once the links are all made.
    RefreshSearchPointers();
    if (!menus.empty()) {
        CPGCArrayAccessor rootMenu = FindPGC(rootMenuID_);
        CreateMenuDispatch(rootMenu);
    }
    CreateNavigation();
    // The second sort follows the links and commands made by CreateNavigation.
    RefreshSearchPointers();
    WriteScriptFile();
    // The script is complete and in place: a stop asked now changes nothing.
    StepProgress();
}

// For each live menu, makes its program chain at index i. It then finds or makes the title of
// every button that leads to a timeline and stores on the button the title's PGC ID and entry
// point name: the chapter's name or entry point 1. The first new title becomes the entry title
// unless a first-play timeline holds that role.
void MediaScriptBuilder::MakeMenusAndTitles(const std::vector<std::shared_ptr<Menu>>& menus) {
    bool entryTaken = project_->GetFirstPlayTimeline().Get() != nullptr;
    for (size_t i = 0; i < menus.size(); ++i) {
        Menu& menu = *menus[i];
        CPGCArrayAccessor menuPGC = CreateMenuPGC(menu);
        locator_->Place(menuPGC, static_cast<uint16_t>(i));
        std::vector<CPGCArrayAccessor> newTitles;
        for (const auto& link : menu.GetButtons()) {
            const std::shared_ptr<Button> button = link.Get();
            // Buttons whose link is dead or that lead to a menu take no title and no progress
            // step.
            if (button == nullptr || button->GetMenu().Get() != nullptr) continue;
            const std::shared_ptr<Timeline> timeline = button->GetTimeline().Get();
            if (timeline == nullptr) continue;
            CPGCArrayAccessor title;
            // A timeline shared by several buttons is made once; later buttons reuse its program
            // chain.
            if (!timeline->GetPGCID().empty()) {
                title = FindPGC(timeline->GetPGCID());
            } else {
                title = CreateTitlePGC(*timeline);
                newTitles.push_back(title);
                locator_->Place(title, static_cast<uint16_t>(titleCount_ - 1));
                title.SetEntryType(!entryTaken);
                entryTaken = true;
            }
            if (StepProgress()) throw CancelException();
            std::string entryPoint;
            if (const auto chapter = button->GetChapter().Get()) {
                entryPoint = chapter->name;
            } else {
                title.GetEntryPointID(1, entryPoint);
            }
            button->SetEntryPointName(entryPoint);
            button->SetPGCID(title.GetID());
        }
        // Titles first made by this menu are linked in a ring. With n = 3, next runs 0→1, 1→2, 2→0
        // and previous 0→2, 1→0, 2→1. A single title is left unlinked, and reused titles are never
        // in the list, so none is linked twice.
        const size_t n = newTitles.size();
        if (n > 1) {
            for (size_t k = 0; k < n; ++k) {
                LinkNextPGC(newTitles[k], newTitles[(k + 1) % n]);
                LinkPreviousPGC(newTitles[k], newTitles[(k + n - 1) % n]);
            }
        }
        // Only the first live menu is the entry menu.
        menuPGC.SetEntryType(i == 0);
    }
}

// Sorts the search pointers of the video manager and every title set against program chain array
// 0; does nothing while no array exists.
void MediaScriptBuilder::RefreshSearchPointers() {
    if (root_.GetPGCCount() == 0) return;
    const CPGCArrayAccessor pgcs = root_.GetPGCAt(0);
    root_.GetVMG().SortSearchPointers(pgcs);
    for (int i = 0; i < root_.GetVTSCount(); ++i) root_.GetVTSAt(i).SortSearchPointers(pgcs);
}

void MediaScriptBuilder::CreateScriptTree() {
    // A fresh tree replaces the one from any earlier run.
    tree_ = AVTreeNodeRef(new AVTree("DVDTitle"));
    root_ = CLumoraAccessor(tree_.AsTree());
    root_.InitDefaultScript();
    root_.SetToDoChecked(true);
    root_.SetViolationCount(0);
    // Makes sure the tree has a "UISettings" child.
    tree_.AsTree()->GetOrAddTree("UISettings");
    root_.AppendFEVersion(kScriptVersion);
    LMEditor editor(tree_.AsTree(), AVUndo::AVUndoAccessor());
    // The output folder is stored relative to the script's folder. The script file itself is
    // written only at the end, so its folder stands as the base until then.
    editor.SetScriptFileSpec(FileSpec(scriptFolder_));
    editor.SetDirectoryPath(AppendPathComponent(scriptFolder_, "builds") + "/");
    editor.SetScriptFileSpec(FileSpec(scriptPath_));
}

// Updates every program chain, prepares the tree for saving, serialises it, and replaces the
// script file whole. Until this call an earlier script is left as it was.
void MediaScriptBuilder::WriteScriptFile() {
    LMEditor editor(tree_.AsTree(), AVUndo::AVUndoAccessor());
    UpdateAllPGCs(editor);
    root_.PrepareForSave();
    std::string text;
    WriteAVTree(text, *tree_.AsTree());
    ReplaceFileWhole(scriptPath_, text);
}

// Writes the black video for the current mode into Sources/Video, imports it as a still into a
// session file, and opens that session as black_. The video file must exist before ImportStill
// reads it.
void MediaScriptBuilder::PrepareBlackBackground() {
    const std::string path = AppendPathComponent(AppendPathComponent(sourcesFolder_, "Video"),
                                                 IsNTSC() ? kBlackVideoNTSC : kBlackVideoPAL);
    const std::string sessionPath = MakeSessionFileName(path);
    const std::vector<uint8_t> bytes = MakeBlackVideo(IsNTSC());
    ReplaceFileWhole(path, std::string(bytes.begin(), bytes.end()));
    ImportStill(path, sessionPath);
    black_ = std::make_unique<PreprocessedFile>(sessionPath);
}

}  // namespace lumora::MediaScript
