// A temporary folder with media session files made by ffmpeg, a project built from them, and
// readers of the script the generator writes.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "api/button.h"
#include "api/handle_registry.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/script/black_video.h"
#include "api/script/script_files.h"
#include "api/timeline.h"
#include "lumora/lumora.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora::MediaScript::testing {

namespace fs = std::filesystem;

/// Runs a shell command; its standard output, with the exit status checked.
inline std::string RunShell(const std::string& command) {
    // Returns whatever was read even when the command fails. The failure is recorded through
    // ADD_FAILURE or EXPECT_EQ and the test goes on.
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << command;
        return output;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose returns the command's wait status, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

/// The text form of a generated command's components, in the forms the generator writes
/// ("SetRegister(0,1)", "JumpRootMenu(vts1)" ...); "?" and the numbers for anything else.
inline std::string CommandForm(const AVTree& command) {
    // A missing components child makes num return 0 and text return an empty string for every key,
    // so such a command falls through to "?0/0".
    const AVTree* c = static_cast<const AVTree*>(command.FindChild("components"));
    auto num = [&](const char* key) {
        const AVTreeNode* node = c != nullptr ? c->FindChild(key) : nullptr;
        return node != nullptr ? node->GetInt() : 0;
    };
    auto text = [&](const char* key) {
        const AVTreeNode* node = c != nullptr ? c->FindChild(key) : nullptr;
        return node != nullptr ? node->GetString() : std::string();
    };
    // The "?played " prefix marks comparison type 3. It is only added to the SetRegister,
    // CallRootMenu and LinkPGC forms.
    const std::string played = num("comparisonType") == 3 ? "?played " : "";
    const int type = num("commandType"), specific = num("specificCommand");
    const std::string main = text("mainDestination"), sub = text("subDestination");
    // Order matters. The linkType test must come before the plain SetRegister test with the same
    // type and specific, the domainID test before JumpFirstPlay, and the comparison-type-2 test
    // before plain LinkPGC, or the more general form would match first.
    if (type == 4 && specific == 1 && num("linkType") == 4)
        return "SetRegisterAndLinkPGC(" + main + ")";
    if (type == 4 && specific == 1)
        return played + "SetRegister(" + std::to_string(num("setArgOne")) + "," +
               std::to_string(num("setArgTwo")) + ")";
    if (type == 5 && specific == 6)
        return "SetHighlightButton(" + std::to_string(num("SetSysHL_BTNN")) + ")";
    if (type == 3 && specific == 2) return "JumpTitle(" + main + ")";
    if (type == 3 && specific == 5) return "JumpPart(" + main + "," + sub + ")";
    if (type == 3 && specific == 6 && num("domainID") == 2) return "JumpRootMenu(" + main + ")";
    if (type == 3 && specific == 6) return "JumpFirstPlay";
    if (type == 3 && specific == 8) return played + "CallRootMenu(" + sub + ")";
    if (type == 2 && specific == 4 && num("comparisonType") == 2)
        return "LinkPGCIfEqual(" + main + "," + std::to_string(num("compArgTwo")) + ")";
    if (type == 2 && specific == 4) return played + "LinkPGC(" + main + ")";
    if (type == 2 && specific == 7) return "LinkCell(" + main + ")";
    // Anything unmatched keeps its numbers, for example type 9 with specific 1 gives "?9/1".
    return "?" + std::to_string(type) + "/" + std::to_string(specific);
}

/// The forms of the commands in an array (empty for none).
inline std::vector<std::string> CommandForms(const AVTreeNode* array) {
    std::vector<std::string> forms;
    // Anything that is not an AVTreeArray, including null, yields an empty list.
    const auto* commands = dynamic_cast<const AVTreeArray*>(array);
    if (commands == nullptr) return forms;
    for (size_t i = 0; i < commands->Count(); ++i)
        forms.push_back(CommandForm(*static_cast<const AVTree*>(commands->GetChild(i))));
    return forms;
}

class ScriptTest : public ::testing::Test {
  public:
    void SetUp() override {
        // A failed ASSERT in SetUp ends the test before its body runs.
        ASSERT_EQ(LM_Init(), 0);
        std::string pattern = (fs::temp_directory_path() / "lumora-script-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, so pattern names the created folder
        // afterwards. Writing through data() is allowed since C++17.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // This is the same disc.lmscript that the command tests also pass by relative name.
        scriptPath_ = (folder_ / "disc.lmscript").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a removal failure from throwing out of TearDown.
        fs::remove_all(folder_, ignored);
    }

    /// A session file of a still: the black picture of the mode (made once per test).
    std::string StillSession(bool ntsc) {
        // NTSC and PAL stills get different file names, so a test may hold both.
        const std::string path = (folder_ / (ntsc ? "still_n.m2v" : "still_p.m2v")).string();
        const std::string session = path + ".ses";
        // The check is on the session file, not the video. A second call for the same mode
        // therefore returns the existing session without making it again.
        if (!fs::exists(session)) {
            const std::vector<uint8_t> bytes = MakeBlackVideo(ntsc);
            ReplaceFileWhole(path, std::string(bytes.begin(), bytes.end()));
            ImportStill(path, session);
        }
        return session;
    }

    /// A session file of ffmpeg-made MPEG-2 video of the seconds, a key frame every gop frames.
    std::string VideoSession(const std::string& name, bool ntsc, int seconds, int gop = 12) {
        const std::string path = (folder_ / (name + ".m2v")).string();
        // A huge -sc_threshold stops scene-change key frames, and -bf 0 with +cgop gives closed
        // GOPs without B-frames. Key frames therefore fall exactly every gop frames: one NTSC
        // second at gop 12 has key frames at 0, 12 and 24.
        RunShell(std::string("ffmpeg -v error -y -threads 1 -f lavfi -i 'color=c=gray:size=") +
                 (ntsc ? "720x480:rate=30000/1001" : "720x576:rate=25") +
                 ":duration=" + std::to_string(seconds) +
                 "' -c:v mpeg2video -b:v 300k -sc_threshold 1000000000 -g " + std::to_string(gop) +
                 " -bf 0 -flags +cgop -aspect 4:3 -f mpeg2video '" + path + "' 2>&1");
        const std::string session = path + ".ses";
        DVDSession s;
        std::vector<DVDStream> streams;
        EXPECT_EQ(s.Create(session), 0);
        EXPECT_EQ(s.Import(path, 2, streams), 0);
        // Only the first imported stream is reparsed, and only when the import produced one.
        if (!streams.empty()) EXPECT_EQ(streams.front().Reparse(nullptr, nullptr), 0);
        streams.clear();
        EXPECT_EQ(s.Save(), 0);
        EXPECT_EQ(s.Close(), 0);
        return session;
    }

    /// A session file of ffmpeg-made AC-3 audio of the seconds.
    std::string AudioSession(const std::string& name, int seconds) {
        const std::string path = (folder_ / (name + ".ac3")).string();
        RunShell("ffmpeg -v error -y -threads 1 -f lavfi -i 'sine=frequency=440:duration=" +
                 std::to_string(seconds) + "' -ac 2 -ar 48000 -c:a ac3 '" + path + "' 2>&1");
        const std::string session = path + ".ses";
        DVDSession s;
        std::vector<DVDStream> streams;
        EXPECT_EQ(s.Create(session), 0);
        EXPECT_EQ(s.Import(path, 4, streams), 0);
        streams.clear();
        EXPECT_EQ(s.Save(), 0);
        EXPECT_EQ(s.Close(), 0);
        return session;
    }

    std::shared_ptr<Menu> NewMenu() {
        auto menu = std::make_shared<Menu>();
        // A nonzero video mode of the project picks the NTSC still; zero picks PAL.
        menu->SetBackgroundFile(StillSession(project_->GetVideoMode() != 0));
        // The menu goes into the project and is also kept in menus_, so the fixture holds its own
        // reference for the whole test.
        project_->AddMenu(menu);
        menus_.push_back(menu);
        return menu;
    }
    std::shared_ptr<Timeline> NewTimeline(const std::string& videoSession) {
        auto timeline = std::make_shared<Timeline>();
        // An empty session name leaves the timeline without a video file. Unlike NewMenu, this
        // does not add the timeline to the project.
        if (!videoSession.empty()) timeline->SetVideoFile(videoSession);
        timelines_.push_back(timeline);
        return timeline;
    }
    std::shared_ptr<Button> AddButton(Menu& menu, int16_t left, int16_t top) {
        auto button = std::make_shared<Button>();
        // The button is 100 wide and 40 high from its top-left corner: left 10, top 20 gives right
        // 110, bottom 60.
        button->GetLeftRef() = left;
        button->GetTopRef() = top;
        button->GetRightRef() = static_cast<int16_t>(left + 100);
        button->GetBottomRef() = static_cast<int16_t>(top + 40);
        menu.AddButton(button);
        buttons_.push_back(button);
        return button;
    }

    /// LM_CreateLM on the project through a handle of it.
    int32_t CreateLM(LM_ProgressProc callback = nullptr, void* user = nullptr) {
        auto& registry = HandleRegistry::Instance();
        // LM_CreateLM takes the project as an opaque handle. It is registered for this call only
        // and removed again whatever the result.
        void* handle = registry.Add(HandleKind::Project, project_);
        const int32_t result =
            LM_CreateLM(static_cast<LM_Project*>(handle), scriptPath_.c_str(), callback, user);
        registry.Remove(handle, HandleKind::Project);
        return result;
    }

    /// The script on disk, parsed; null when there is none.
    AVTreeNodeRef ReadScript() const {
        // A missing script file gives a null reference, which tests check with ASSERT_TRUE before
        // reading it.
        std::ifstream in(scriptPath_);
        if (!in) return AVTreeNodeRef();
        return AVTreeNodeRef(ParseAVTree(in));
    }

    bool Exists(const std::string& relative) const { return fs::exists(folder_ / relative); }

    /// Every path under the folder, sorted.
    std::vector<std::string> Listing() const {
        std::vector<std::string> paths;
        // Folders are listed as well as files. Sorting makes the listing independent of directory
        // iteration order.
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path folder_;
    std::string scriptPath_;
    // Each test gets a fresh Project: NewMenu reads its video mode and CreateLM hands it to the
    // library.
    std::shared_ptr<Project> project_ = std::make_shared<Project>();
    // These vectors keep every created menu, timeline and button alive for the whole test.
    std::vector<std::shared_ptr<Menu>> menus_;
    std::vector<std::shared_ptr<Timeline>> timelines_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace lumora::MediaScript::testing
