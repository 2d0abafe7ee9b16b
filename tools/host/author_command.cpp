/*
 * Runs the author command: parse, check every input file, then drive the library through
 * initialization, preprocessing of the menu still and each title, writing a project script and
 * building the DVD folder tree. Each step answers an exit status, and the next runs only after
 * kExitDone. Inputs are linked into the output's Media folder so their session files land there.
 * RunLeftovers removes what the run added unless Finish is reached, and ProjectHandles disposes
 * the library objects; it is declared after RunLeftovers, so it is destroyed first. On success the
 * button boxes are printed.
 */
#include "host/author_command.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "host/author_arguments.h"
#include "host/bitmap_file.h"
#include "host/call_report.h"
#include "host/command_line.h"
#include "host/progress_bar.h"
#include "host/stop_request.h"
#include "lumora/lumora.h"

namespace lumora::host {
namespace {

namespace fs = std::filesystem;

// Codes the calls answer that a person can act on.
constexpr int32_t kStopped = -2;
// LM_StillEncode can answer kStillTooLarge and LM_CreateLM can answer kVideoModeMismatch; both get
// their own message instead of the generic one from Judge.
constexpr int32_t kStillTooLarge = -19022;
constexpr int32_t kVideoModeMismatch = -26501;

// The menu height chooses the video mode passed to the library: 480 gives 1, and anything else
// gives 0.
constexpr int32_t kNtscHeight = 480;
constexpr int32_t kPalHeight = 576;

// Only the path's characters are lowered, so suffix must be given in lower case; "A.M2V" matches
// ".m2v".
bool EndsWith(const std::string& path, const std::string& suffix) {
    if (path.size() < suffix.size()) return false;
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

bool IsFile(const std::string& path) {
    struct stat status = {};
    // stat follows links, so a link to a regular file passes, while missing paths and folders
    // fail.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// One line naming the file, what is wrong and what to do.
int Refuse(std::FILE* err, const std::string& path, const std::string& what) {
    // Answers kExitFailed so callers can return it directly; CheckInputs uses the comma operator
    // to print and then yield false.
    std::fprintf(err, "lumora: %s: %s\n", path.c_str(), what.c_str());
    return kExitFailed;
}

struct Picture {
    std::vector<uint8_t> bitmap;  // as LM_NewBitmap takes it
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

Picture ReadPicture(const std::string& path, std::string& why) {
    Picture picture;
    picture.bitmap = ReadPackedBitmap(path, why);
    const std::vector<uint8_t>& b = picture.bitmap;
    if (b.empty()) return picture;
    // Assembles a little-endian value, high byte first. For example, width bytes D0 02 00 00 give
    // 0x2D0 = 720.
    auto little = [&](std::size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<size_t>(i)];
        return static_cast<int32_t>(value);
    };
    // Width, height and depth are read at offsets 4, 8 and 14 of the packed bitmap, after the
    // empty check so short reads never happen on an empty buffer.
    picture.width = little(4, 4);
    picture.height = little(8, 4);
    picture.depth = little(14, 2);
    return picture;
}

// The menu picture, the highlight and every title's files checked before anything is made;
// false after telling the first problem.
bool CheckInputs(const AuthorArguments& arguments, Picture& menu, Picture& highlight,
                 std::FILE* err) {
    std::string why;
    menu = ReadPicture(arguments.menu, why);
    if (menu.bitmap.empty()) return Refuse(err, arguments.menu, why + "; give a .bmp file"), false;
    // The width must be 720 and the height 480 or 576; the height later chooses the video mode and
    // the button row.
    if (menu.width != 720 || (menu.height != kNtscHeight && menu.height != kPalHeight)) {
        Refuse(err, arguments.menu,
               "is " + std::to_string(menu.width) + "x" + std::to_string(menu.height) +
                   "; a menu picture must be 720x480 (NTSC) or 720x576 (PAL)");
        return false;
    }
    highlight = ReadPicture(arguments.highlight, why);
    if (highlight.bitmap.empty())
        return Refuse(err, arguments.highlight, why + "; give a .bmp file"), false;
    // The highlight has to match the menu's size exactly and use 4- or 8-bit pixels.
    if (highlight.width != menu.width || highlight.height != menu.height ||
        (highlight.depth != 4 && highlight.depth != 8)) {
        Refuse(err, arguments.highlight,
               "is " + std::to_string(highlight.width) + "x" + std::to_string(highlight.height) +
                   " with " + std::to_string(highlight.depth) +
                   "-bit pixels; a highlight must be a 4- or 8-bit BMP of the menu's size (720x" +
                   std::to_string(menu.height) + ")");
        return false;
    }
    for (const AuthorTitle& title : arguments.titles) {
        // Titles are checked in order, and the first bad file stops the check; a title without
        // audio skips the audio checks.
        if (!IsFile(title.video))
            return Refuse(err, title.video, "no such file; check the --title path"), false;
        if (!EndsWith(title.video, ".m2v") && !EndsWith(title.video, ".mpv"))
            return Refuse(err, title.video, "is not .m2v; give an MPEG-2 video stream"), false;
        if (title.audio.empty()) continue;
        if (!IsFile(title.audio))
            return Refuse(err, title.audio, "no such file; check the --audio path"), false;
        if (!EndsWith(title.audio, ".wav"))
            return Refuse(err, title.audio, "is not .wav; give a 48 kHz WAV file"), false;
    }
    return true;
}

// What a run added to the output folder, removed unless the run finished: everything on a stop,
// everything but the build's log after a failed build.
class RunLeftovers {
  public:
    explicit RunLeftovers(fs::path folder) : folder_(std::move(folder)) {
        std::error_code error;
        // existed_ records whether the run will have created the folder, and before_ lists only
        // top-level names. If the folder is missing or cannot be listed, before_ stays empty.
        existed_ = fs::is_directory(folder_, error);
        if (!existed_) return;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error))
            before_.insert(entry.path().filename().string());
    }
    RunLeftovers(const RunLeftovers&) = delete;
    RunLeftovers& operator=(const RunLeftovers&) = delete;
    ~RunLeftovers() {
        if (!finished_) Discard();
    }

    void Finish() { finished_ = true; }
    void KeepLog() { keepLog_ = true; }

  private:
    // Only top-level names are compared, so an entry that existed before the run is kept whole,
    // with anything put inside it. build.log is spared only after KeepLog, and the folder itself
    // is removed only if this run made it and it is now empty.
    void Discard() {
        std::error_code error;
        std::vector<fs::path> made;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            if (before_.count(name) == 0 && !(keepLog_ && name == "build.log"))
                made.push_back(entry.path());
        }
        for (const fs::path& path : made) fs::remove_all(path, error);
        if (!existed_ && fs::is_empty(folder_, error)) fs::remove(folder_, error);
    }

    fs::path folder_;
    bool existed_ = false;
    std::set<std::string> before_;
    bool finished_ = false;
    bool keepLog_ = false;
};

// Runs a call with the host's progress bar; the stop request lives across all the calls.
int32_t WithProgress(const std::function<int32_t(LM_ProgressProc, void*)>& work) {
    // A new bar for each call; its address is the callback's user data and it lives until work
    // returns.
    ProgressBar bar = ProgressBar::OnStandardError();
    const int32_t result = work(ProgressBar::Callback, &bar);
    bar.Finish();
    return result;
}

// The exit status of a call's result: 0, a stop, or a failure told against the file.
int Judge(std::FILE* err, int32_t result, const std::string& path, const char* call,
          const std::string& fix) {
    // A call that answers 0 while a stop was requested still counts as stopped. The caller then
    // returns without Finish, and RunLeftovers discards the output.
    if (result == kStopped || (result == 0 && StopRequested())) {
        std::fprintf(err, "lumora: author stopped; nothing it made was kept\n");
        return kExitStopped;
    }
    if (result == 0) return kExitDone;
    return Refuse(err, path,
                  std::string(call) + " failed with code " + std::to_string(result) + "; " + fix);
}

// The handles of one project, disposed together.
struct ProjectHandles {
    ProjectHandles() = default;
    ProjectHandles(const ProjectHandles&) = delete;
    ProjectHandles& operator=(const ProjectHandles&) = delete;
    ~ProjectHandles() {
        // Null members and empty lists are skipped, so a project that was only partly built is
        // disposed too.
        for (LM_Button* button : buttons) LM_DisposeButton(button);
        if (menu != nullptr) LM_DisposeMenu(menu);
        for (LM_Timeline* timeline : timelines) LM_DisposeTimeline(timeline);
        if (highlight != nullptr) LM_DisposeBitmap(highlight);
        if (project != nullptr) LM_DisposeProject(project);
    }

    LM_Project* project = nullptr;
    LM_Menu* menu = nullptr;
    LM_Bitmap* highlight = nullptr;
    std::vector<LM_Timeline*> timelines;
    std::vector<LM_Button*> buttons;
};

// The session files of the preprocessed inputs.
struct Sessions {
    std::string menu;
    std::vector<std::string> videos;
    // One entry per title, pushed even when empty, so the same index picks a title's video and
    // audio.
    std::vector<std::string> audios;  // empty for a title without sound
};

// Links the file into the media folder under the name; the library works on the link, so
// the session files land beside it and the input's own folder stays untouched.
bool LinkInto(const fs::path& media, const std::string& name, const std::string& file,
              std::string& link, std::FILE* err) {
    const fs::path path = media / name;
    std::error_code error;
    // Removes any earlier entry of that name so a rerun can link again. create_symlink clears
    // error on success, so only its own failure is reported.
    fs::remove(path, error);
    // Links to the absolute path, so the link resolves from the media folder whatever the working
    // directory is.
    fs::create_symlink(fs::absolute(file), path, error);
    if (error) {
        Refuse(err, path.string(),
               "cannot be linked to " + file + " (" + error.message() +
                   "); give an --out folder that takes symbolic links");
        return false;
    }
    link = path.string();
    return true;
}

int PreprocessMenu(const AuthorArguments& arguments, const Picture& picture, const fs::path& media,
                   Sessions& sessions, std::FILE* err) {
    LM_Bitmap* bitmap = LM_NewBitmap(picture.bitmap.data());
    if (bitmap == nullptr)
        return Refuse(err, arguments.menu, "is refused by LM_NewBitmap; save it as a 24-bit BMP");
    const std::string still = (media / "menu.m2v").string();
    const int32_t encoded =
        LM_StillEncode(bitmap, still.c_str(), picture.height == kNtscHeight ? 1 : 0);
    LM_DisposeBitmap(bitmap);
    // The too-large code is checked before Judge so it gets its own advice.
    if (encoded == kStillTooLarge)
        return Refuse(err, arguments.menu, "is too detailed for a menu still; simplify it");
    int status = Judge(err, encoded, arguments.menu, "LM_StillEncode", "check the picture");
    if (status != kExitDone) return status;
    status = Judge(err, LM_PreprocessM2VStill(still.c_str()), arguments.menu,
                   "LM_PreprocessM2VStill", "check the picture");
    // The session name is the still's path plus ".ses", set even on failure; the caller stops on
    // that status anyway.
    sessions.menu = still + ".ses";
    return status;
}

int PreprocessTitles(const AuthorArguments& arguments, const fs::path& media, Sessions& sessions,
                     std::FILE* err) {
    for (std::size_t i = 0; i < arguments.titles.size(); ++i) {
        const AuthorTitle& title = arguments.titles[i];
        // Titles are numbered from 1, so the second title becomes Media/title2.m2v with session
        // title2.m2v.ses.
        const std::string stem = "title" + std::to_string(i + 1);
        std::string video;
        if (!LinkInto(media, stem + ".m2v", title.video, video, err)) return kExitFailed;
        int status = Judge(err, WithProgress([&](LM_ProgressProc callback, void* user) {
                               return LM_PreprocessM2V(video.c_str(), callback, user);
                           }),
                           title.video, "LM_PreprocessM2V",
                           "give an MPEG-2 video stream that ends with a sequence end code");
        if (status != kExitDone) return status;
        sessions.videos.push_back(video + ".ses");
        std::string audio;
        if (!title.audio.empty()) {
            if (!LinkInto(media, stem + ".wav", title.audio, audio, err)) return kExitFailed;
            status = Judge(err, LM_PreprocessWAV(audio.c_str()), title.audio, "LM_PreprocessWAV",
                           "give a 48 kHz 16- or 24-bit PCM WAV file");
            if (status != kExitDone) return status;
            audio += ".ses";
        }
        // Pushed even without sound, keeping audios the same length as videos.
        sessions.audios.push_back(audio);
    }
    return kExitDone;
}

// The project: the menu first played, one button per title on a row, each title with its own
// sound; a title played to its end returns to the menu (the generator's default).
void MakeProject(const Sessions& sessions, const Picture& menu, ProjectHandles& handles) {
    handles.project = LM_NewProject();
    LM_ProjectSetVideoMode(handles.project, menu.height == kNtscHeight ? 1 : 0);
    handles.menu = LM_NewMenu();
    LM_MenuAddVideo(handles.menu, sessions.menu.c_str());
    LM_MenuAddSubpicture(handles.menu, handles.highlight);
    // The row is laid out for as many buttons as there are video sessions, one per title, so
    // row[i] always exists in the loop.
    const std::vector<ButtonBox> row = ButtonRow(sessions.videos.size(), menu.height);
    for (std::size_t i = 0; i < sessions.videos.size(); ++i) {
        LM_Timeline* timeline = LM_NewTimeline();
        handles.timelines.push_back(timeline);
        LM_TimelineAddVideo(timeline, sessions.videos[i].c_str());
        if (!sessions.audios[i].empty()) LM_TimelineAddAudio(timeline, sessions.audios[i].c_str());
        const ButtonBox& box = row[i];
        LM_Button* button = LM_NewButton(box.left, box.top, box.bottom, box.right);
        handles.buttons.push_back(button);
        LM_ButtonLinkTimeline(button, timeline);
        LM_MenuAddButton(handles.menu, button);
    }
    LM_ProjectAddMenu(handles.project, handles.menu);
    LM_ProjectSetFirstPlayMenu(handles.project, handles.menu);
}

// The title whose video is not of the menu's mode: each is tried alone in a scratch script;
// empty when none is refused alone.
std::string FindMismatchedTitle(const AuthorArguments& arguments, const Sessions& sessions,
                                const Picture& menu) {
    std::string pattern = (fs::temp_directory_path() / "lumora-probe-XXXXXX");
    // mkdtemp replaces the X's in place; on failure no probe runs and the caller names "a title".
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const std::string script = pattern + "/probe.lmscript";
    std::string found;
    // Stops at the first title refused alone. Each probe holds only that title's video, and its
    // handles are disposed at the end of the iteration.
    for (std::size_t i = 0; i < sessions.videos.size() && found.empty(); ++i) {
        ProjectHandles probe;
        probe.project = LM_NewProject();
        LM_ProjectSetVideoMode(probe.project, menu.height == kNtscHeight ? 1 : 0);
        probe.timelines.push_back(LM_NewTimeline());
        LM_TimelineAddVideo(probe.timelines.back(), sessions.videos[i].c_str());
        LM_ProjectSetFirstPlayTimeline(probe.project, probe.timelines.back());
        if (LM_CreateLM(probe.project, script.c_str(), nullptr, nullptr) == kVideoModeMismatch)
            found = arguments.titles[i].video;
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return found;
}

int WriteScript(const AuthorArguments& arguments, const Sessions& sessions, const Picture& menu,
                ProjectHandles& handles, const std::string& script, std::FILE* err) {
    MakeProject(sessions, menu, handles);
    const int32_t result = WithProgress([&](LM_ProgressProc callback, void* user) {
        return LM_CreateLM(handles.project, script.c_str(), callback, user);
    });
    // The message suggests the other menu height: with a 720x480 menu it offers PAL video or a
    // 720x576 picture, and the reverse for a PAL menu.
    if (result == kVideoModeMismatch) {
        const std::string title = FindMismatchedTitle(arguments, sessions, menu);
        const bool ntsc = menu.height == kNtscHeight;
        return Refuse(err, title.empty() ? std::string("a title") : title,
                      std::string("is not ") + (ntsc ? "NTSC" : "PAL") + " video like the menu (" +
                          arguments.menu + "); give " + (ntsc ? "NTSC" : "PAL") +
                          " video or a 720x" + (ntsc ? "576" : "480") + " menu picture");
    }
    return Judge(err, result, script, "LM_CreateLM", "check the titles' session files");
}

}  // namespace

int RunAuthorCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err) {
    AuthorArguments arguments;
    try {
        // UsageError gives kExitUsage; every other failure here gives kExitFailed or kExitStopped.
        arguments = ParseAuthorArguments(operands);
    } catch (const UsageError& error) {
        std::fprintf(err, "lumora: %s\n", error.what());
        return kExitUsage;
    }
    Picture menu, highlight;
    // All inputs are checked before anything is written or the library is initialized.
    if (!CheckInputs(arguments, menu, highlight, err)) return kExitFailed;
    const fs::path folder = fs::absolute(arguments.out);
    const fs::path volume = folder / "DVDVolume";
    std::error_code error;
    // DVDVolume must not exist yet, so every DVDVolume that RunLeftovers sees is new and is
    // removed on failure.
    if (fs::exists(volume, error))
        return Refuse(err, volume.string(), "exists already; remove it or give another --out");
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;

    // A Ctrl-C pressed at any time since the program started stops the work.
    RunLeftovers leftovers(folder);
    const fs::path media = folder / "Media";
    fs::create_directories(media, error);
    if (error)
        return Refuse(
            err, media.string(),
            "cannot be made (" + error.message() + "); " + "give an --out folder you can write");
    ProjectHandles handles;
    // handles owns the highlight from here on, and MakeProject adds it to the menu.
    handles.highlight = LM_NewBitmap(highlight.bitmap.data());
    if (handles.highlight == nullptr)
        return Refuse(err, arguments.highlight, "is refused by LM_NewBitmap; save it as 8-bit");

    Sessions sessions;
    // Each step runs only if the previous one answered kExitDone, and the first failure's status
    // is returned.
    int status = PreprocessMenu(arguments, menu, media, sessions, err);
    if (status == kExitDone) status = PreprocessTitles(arguments, media, sessions, err);
    const std::string script = (folder / "author.lmscript").string();
    if (status == kExitDone) status = WriteScript(arguments, sessions, menu, handles, script, err);
    if (status != kExitDone) return status;

    const int32_t built = WithProgress([&](LM_ProgressProc callback, void* user) {
        return LM_BuildDVDOnLocalFS(script.c_str(), folder.c_str(), callback, user);
    });
    // The log is kept only for a real failure. On a stop, build.log is discarded with the rest.
    if (built != 0 && built != kStopped) leftovers.KeepLog();
    status = Judge(err, built, folder.string(), "LM_BuildDVDOnLocalFS",
                   "see " + (folder / "build.log").string() + " for where it stopped");
    if (status != kExitDone) return status;

    // Finish comes before printing, so nothing the build made is removed once it succeeded.
    leftovers.Finish();
    // ButtonRow is called with the same count and height MakeProject used, so the printed boxes
    // are the buttons' own.
    const std::vector<ButtonBox> row = ButtonRow(arguments.titles.size(), menu.height);
    for (std::size_t i = 0; i < row.size(); ++i) {
        std::fprintf(out, "button %zu at %d,%d-%d,%d plays %s\n", i + 1, row[i].left, row[i].top,
                     row[i].right, row[i].bottom, arguments.titles[i].video.c_str());
    }
    std::fprintf(out, "%s: written\n", (volume / "VIDEO_TS").c_str());
    return kExitDone;
}

}  // namespace lumora::host
