/*
 * Turns the "script" operands into a project written by LM_CreateLM. RunScriptCommand parses the
 * operands, checks that every named input file exists, starts the library, builds the handles in
 * MakeProject, and then calls LM_CreateLM with a progress bar. Buttons and first play name menus
 * and timelines by the order of their options, so they are resolved after all options are read. On
 * the video-mode mismatch code, FindMismatchedVideo probes each video alone to name the file.
 */
#include "host/script_command.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "host/bitmap_file.h"
#include "host/call_report.h"
#include "host/progress_bar.h"
#include "host/stop_request.h"
#include "lumora/lumora.h"

namespace lumora::host {
namespace {

// The code LM_CreateLM answers for video whose format is not the project's.
constexpr int32_t kVideoModeMismatch = -26501;

// One --menu value: a background session file and a picture that is empty when the value has no
// comma.
struct MenuArgument {
    std::string background;
    std::string picture;
};

// One --timeline value; an empty part is left out of the timeline.
struct TimelineArgument {
    std::string video;
    std::string audio;
};

// index is zero-based: "t2" names the second timeline and is stored as index 1.
struct Target {
    char kind = 0;  // 't' timeline, 'm' menu
    std::size_t index = 0;
};

// menu is the zero-based index of the menu holding the button; each edge was checked to lie in
// 0..719.
struct ButtonArgument {
    std::size_t menu = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Target target;
};

struct ScriptArguments {
    bool pal = false;
    std::string script;
    std::vector<MenuArgument> menus;
    std::vector<TimelineArgument> timelines;
    std::vector<ButtonArgument> buttons;
    // Empty when --first-play was not given or was given an empty value.
    std::optional<Target> firstPlay;
};

// A problem with the operands; the message is the whole line to show.
class ScriptUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Splits at the first comma only: "a.ses,b.bmp" gives {"a.ses", "b.bmp"}, "a.ses" gives {"a.ses",
// ""}, and "a,b,c" gives {"a", "b,c"}.
std::pair<std::string, std::string> SplitPair(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return {text, ""};
    return {text.substr(0, comma), text.substr(comma + 1)};
}

// Reads a one-based decimal number and answers it zero-based: "3" with count 5 gives 2. Empty
// text, trailing characters, zero and anything over count throw, so with count 0 every text is
// refused.
std::size_t ParseIndex(const std::string& text, std::size_t count, const std::string& what) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value == 0 || value > count)
        throw ScriptUsageError(what + " " + text + " is not between 1 and " +
                               std::to_string(count));
    return value - 1;
}

Target ParseTarget(const std::string& text, const ScriptArguments& arguments) {
    if (text.size() < 2 || (text[0] != 't' && text[0] != 'm'))
        throw ScriptUsageError("target " + text + " must be tN (timeline N) or mN (menu N)");
    const bool timeline = text[0] == 't';
    // The rest is read against the count of the named kind: "m1" gives kind 'm', index 0, and
    // throws when no menu was given.
    return {text[0], ParseIndex(text.substr(1),
                                timeline ? arguments.timelines.size() : arguments.menus.size(),
                                timeline ? "timeline" : "menu")};
}

ButtonArgument ParseButton(const std::string& text, const ScriptArguments& arguments) {
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        throw ScriptUsageError("button " + text + " must be MENU:LEFT,TOP,RIGHT,BOTTOM:TARGET");
    ButtonArgument button;
    button.menu = ParseIndex(text.substr(0, first), arguments.menus.size(), "menu");
    int32_t* edges[] = {&button.left, &button.top, &button.right, &button.bottom};
    // Example: "1:10,20,300,400:t2" gives menu index 0, rest "10,20,300,400", edges left 10, top
    // 20, right 300, bottom 400, and the second timeline as target.
    std::string rest = text.substr(first + 1, second - first - 1);
    for (int32_t* edge : edges) {
        const auto [number, tail] = SplitPair(rest);
        char* end = nullptr;
        const long value = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || *end != '\0' || value < 0 || value > 719)
            throw ScriptUsageError("button " + text + " needs four edges from 0 to 719");
        *edge = static_cast<int32_t>(value);
        // Each pass takes the text before the next comma; with fewer than four numbers a later
        // pass reads an empty number and throws.
        rest = tail;
    }
    button.target = ParseTarget(text.substr(second + 1), arguments);
    return button;
}

ScriptArguments ParseScriptArguments(const std::vector<std::string>& operands) {
    ScriptArguments arguments;
    // Buttons and first play name menus and timelines by number, so they are read last.
    std::vector<std::string> buttons;
    std::string firstPlay;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string& option = operands[i];
        // Takes the operand after the option and moves i past it, so a value such as "--pal" is
        // never read as an option itself.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= operands.size()) throw ScriptUsageError(option + " needs a value");
            return operands[++i];
        };
        if (option == "--pal") {
            arguments.pal = true;
        } else if (option == "--menu") {
            const auto [background, picture] = SplitPair(value());
            arguments.menus.push_back({background, picture});
        } else if (option == "--timeline") {
            const auto [video, audio] = SplitPair(value());
            arguments.timelines.push_back({video, audio});
        } else if (option == "--button") {
            buttons.push_back(value());
        } else if (option == "--first-play") {
            firstPlay = value();
        } else if (option.rfind("--", 0) == 0) {
            throw ScriptUsageError("script has no option " + option);
        } else if (arguments.script.empty()) {
            arguments.script = option;
        } else {
            throw ScriptUsageError("a second script path " + option + " was given");
        }
    }
    if (arguments.script.empty()) throw ScriptUsageError("script needs the path of the script");
    // Every --menu and --timeline has been read by now, so --button may come before the menus it
    // names.
    for (const std::string& button : buttons)
        arguments.buttons.push_back(ParseButton(button, arguments));
    if (!firstPlay.empty()) arguments.firstPlay = ParseTarget(firstPlay, arguments);
    return arguments;
}

bool IsFile(const std::string& path) {
    struct stat status = {};
    // stat follows symbolic links; a directory, a missing path or an empty path all answer false.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Every input file present; the first missing one told with its fix.
bool CheckInputs(const ScriptArguments& arguments, std::FILE* err) {
    // Each path is paired with the advice to print. Menus come before timelines, and the first
    // missing file in that order is reported; a background is always checked, pictures, videos and
    // audio only when given.
    std::vector<std::pair<std::string, const char*>> inputs;
    for (const MenuArgument& menu : arguments.menus) {
        inputs.emplace_back(menu.background, "make it with lumora preprocess");
        if (!menu.picture.empty()) inputs.emplace_back(menu.picture, "give a 720-wide BMP file");
    }
    for (const TimelineArgument& timeline : arguments.timelines) {
        if (!timeline.video.empty())
            inputs.emplace_back(timeline.video, "make it with lumora preprocess");
        if (!timeline.audio.empty())
            inputs.emplace_back(timeline.audio, "make it with lumora preprocess");
    }
    for (const auto& [path, fix] : inputs) {
        if (!IsFile(path)) {
            std::fprintf(err, "lumora: %s: no such file; %s\n", path.c_str(), fix);
            return false;
        }
    }
    return true;
}

// The bitmap of a menu picture, or empty after telling what is wrong with it.
std::vector<uint8_t> ReadMenuPicture(const std::string& path, bool pal, std::FILE* err) {
    std::string why;
    std::vector<uint8_t> bitmap = ReadPackedBitmap(path, why);
    if (bitmap.empty()) {
        std::fprintf(err, "lumora: %s %s; give a 720-wide 4- or 8-bit BMP file\n", path.c_str(),
                     why.c_str());
        return bitmap;
    }
    // Combines four bytes little-endian; the top byte is widened to uint32 first so shifting it by
    // 24 does not overflow a signed int.
    auto little32 = [&](std::size_t at) {
        return static_cast<int32_t>(bitmap[at] | bitmap[at + 1] << 8 | bitmap[at + 2] << 16 |
                                    static_cast<uint32_t>(bitmap[at + 3]) << 24);
    };
    // Width and height are read from offsets 4 and 8 of the packed bitmap; NTSC pictures must be
    // 720x480, PAL ones (with --pal) 720x576.
    const int32_t width = little32(4);
    const int32_t height = little32(8);
    const int32_t wanted = pal ? 576 : 480;
    if (width != 720 || height != wanted) {
        std::fprintf(err, "lumora: %s is %dx%d; a menu picture must be 720x%d%s\n", path.c_str(),
                     width, height, wanted, pal ? " (PAL)" : " (or 720x576 with --pal)");
        return {};
    }
    return bitmap;
}

// The handles of one project, disposed together.
class ProjectHandles {
  public:
    // Disposes buttons, then menus, timelines, bitmaps and the project last. MakeProject pushes
    // each handle right after making it, so an early return still frees everything made so far.
    ~ProjectHandles() {
        for (LM_Button* button : buttons) LM_DisposeButton(button);
        for (LM_Menu* menu : menus) LM_DisposeMenu(menu);
        for (LM_Timeline* timeline : timelines) LM_DisposeTimeline(timeline);
        for (LM_Bitmap* bitmap : bitmaps) LM_DisposeBitmap(bitmap);
        if (project != nullptr) LM_DisposeProject(project);
    }

    LM_Project* project = nullptr;
    std::vector<LM_Menu*> menus;
    std::vector<LM_Timeline*> timelines;
    std::vector<LM_Button*> buttons;
    std::vector<LM_Bitmap*> bitmaps;
};

// Makes the project the arguments describe; false after telling what was refused.
bool MakeProject(const ScriptArguments& arguments, ProjectHandles& handles, std::FILE* err) {
    handles.project = LM_NewProject();
    // Mode 0 is passed with --pal and 1 otherwise; FindMismatchedVideo passes the same value so
    // its probes match.
    LM_ProjectSetVideoMode(handles.project, arguments.pal ? 0 : 1);
    for (const MenuArgument& argument : arguments.menus) {
        LM_Menu* menu = LM_NewMenu();
        handles.menus.push_back(menu);
        LM_MenuAddVideo(menu, argument.background.c_str());
        if (!argument.picture.empty()) {
            const std::vector<uint8_t> bitmap =
                ReadMenuPicture(argument.picture, arguments.pal, err);
            // ReadMenuPicture has already printed the reason; the menu pushed above is still
            // disposed with the other handles.
            if (bitmap.empty()) return false;
            LM_Bitmap* picture = LM_NewBitmap(bitmap.data());
            if (picture == nullptr) {
                std::fprintf(err, "lumora: %s is refused; give a 4- or 8-bit BMP file\n",
                             argument.picture.c_str());
                return false;
            }
            handles.bitmaps.push_back(picture);
            LM_MenuAddSubpicture(menu, picture);
        }
        LM_ProjectAddMenu(handles.project, menu);
    }
    for (const TimelineArgument& argument : arguments.timelines) {
        LM_Timeline* timeline = LM_NewTimeline();
        handles.timelines.push_back(timeline);
        if (!argument.video.empty()) LM_TimelineAddVideo(timeline, argument.video.c_str());
        if (!argument.audio.empty()) LM_TimelineAddAudio(timeline, argument.audio.c_str());
    }
    // Menu and target indexes were checked against the option counts in parsing, and handles holds
    // one menu and one timeline per option, so the indexing below stays in range.
    for (const ButtonArgument& argument : arguments.buttons) {
        LM_Button* button =
            LM_NewButton(argument.left, argument.top, argument.bottom, argument.right);
        handles.buttons.push_back(button);
        if (argument.target.kind == 't') {
            LM_ButtonLinkTimeline(button, handles.timelines[argument.target.index]);
        } else {
            LM_ButtonLinkMenu(button, handles.menus[argument.target.index]);
        }
        LM_MenuAddButton(handles.menus[argument.menu], button);
    }
    if (arguments.firstPlay) {
        const Target& target = *arguments.firstPlay;
        if (target.kind == 't') {
            LM_ProjectSetFirstPlayTimeline(handles.project, handles.timelines[target.index]);
        } else {
            LM_ProjectSetFirstPlayMenu(handles.project, handles.menus[target.index]);
        }
    }
    return true;
}

// The video file whose format is not the project's: each is tried alone as a first-play title
// in a scratch folder; empty when none answers the mismatch alone.
std::string FindMismatchedVideo(const ScriptArguments& arguments) {
    std::vector<std::string> videos;
    for (const MenuArgument& menu : arguments.menus) videos.push_back(menu.background);
    for (const TimelineArgument& timeline : arguments.timelines)
        if (!timeline.video.empty()) videos.push_back(timeline.video);
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern becomes its
    // path; when that fails, no video is named.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-probe-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const std::string script = pattern + "/probe.lmscript";
    std::string found;
    for (const std::string& video : videos) {
        // Each probe is a project whose only timeline holds this video as first play, disposed at
        // the end of the iteration; menu backgrounds are probed as timeline video too.
        ProjectHandles probe;
        probe.project = LM_NewProject();
        LM_ProjectSetVideoMode(probe.project, arguments.pal ? 0 : 1);
        LM_Timeline* timeline = LM_NewTimeline();
        probe.timelines.push_back(timeline);
        LM_TimelineAddVideo(timeline, video.c_str());
        LM_ProjectSetFirstPlayTimeline(probe.project, timeline);
        // No progress callback is given; only the mismatch code matters, and the first video that
        // gets it is answered.
        if (LM_CreateLM(probe.project, script.c_str(), nullptr, nullptr) == kVideoModeMismatch) {
            found = video;
            break;
        }
    }
    // The error code makes a failure to delete the scratch folder be ignored instead of thrown.
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return found;
}

}  // namespace

int RunScriptCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err) {
    ScriptArguments arguments;
    try {
        // Only usage errors are caught; each is printed as one line and ends with the usage
        // status.
        arguments = ParseScriptArguments(operands);
    } catch (const ScriptUsageError& error) {
        std::fprintf(err, "lumora: %s\n", error.what());
        return kExitUsage;
    }
    // Files are checked before LM_Init, so a missing input is reported without starting the
    // library.
    if (!CheckInputs(arguments, err)) return kExitFailed;
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;

    ProjectHandles handles;
    if (!MakeProject(arguments, handles, err)) return kExitFailed;
    // A Ctrl-C pressed while the inputs were read stops the work at its first report.
    ProgressBar bar = ProgressBar::OnStandardError();
    const int32_t result =
        LM_CreateLM(handles.project, arguments.script.c_str(), ProgressBar::Callback, &bar);
    // Ends the bar's line first so any message below starts on its own line.
    bar.Finish();
    if (result == kVideoModeMismatch) {
        // The mismatch code does not say which file caused it, so each video is probed in turn;
        // when none is found the message says "a video".
        const std::string video = FindMismatchedVideo(arguments);
        const char* fix = arguments.pal ? "leave out --pal for NTSC video, or give PAL video"
                                        : "add --pal for PAL video, or give NTSC video";
        std::fprintf(err, "lumora: %s does not match the project's video mode; %s\n",
                     video.empty() ? "a video" : video.c_str(), fix);
        return kExitFailed;
    }
    // The success line goes to out; the result, zero or not, is still passed to ReportCall, which
    // gives the exit status.
    if (result == 0) std::fprintf(out, "%s: written\n", arguments.script.c_str());
    return ReportCall("LM_CreateLM", result, err);
}

}  // namespace lumora::host
