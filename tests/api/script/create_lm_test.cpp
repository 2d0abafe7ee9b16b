// LM_CreateLM end to end: the files and folders it makes, the script read back, progress and
// stops, and the refusals that come before anything is written.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "accessors/manager_accessors.h"
#include "accessors/vts_accessors.h"
#include "api/script/media_script_builder.h"
#include "runtime/pixmap.h"
#include "script_fixture.h"

namespace lumora::MediaScript::testing {
namespace {

// Collects the progress fractions that LM_CreateLM hands to its C callback through the user
// pointer, and can answer stop at a chosen report.
struct Reports {
    std::vector<float> values;
    size_t stopAt = 0;  // 1-based report that answers stop; 0 never
    static char Record(float fraction, void* user) {
        auto* reports = static_cast<Reports*>(user);
        reports->values.push_back(fraction);
        // Returns 1 (stop) only when the report just recorded is number stopAt; with stopAt 0 the
        // size after a push is at least 1, so it never stops.
        return reports->values.size() == reports->stopAt ? 1 : 0;
    }
};

// Looks a slash-separated path up from the root of the script tree read back from disk.
const AVTreeNode* At(const AVTreeNodeRef& script, const char* path) {
    return script.AsTree()->FindPath(path);
}

class CreateLMTest : public ScriptTest {
  public:
    /// The script's text without the modification dates of the files it names.
    std::string ScriptText() const {
        std::ifstream in(scriptPath_);
        std::string text, line;
        // Each kept line gets its newline back, so two runs compare line for line once the date
        // lines are dropped.
        while (std::getline(in, line))
            if (line.find("AssetModDate") == std::string::npos) text += line + "\n";
        return text;
    }

    // The pixmaps and outside menus made inside the refusal lambdas are stored here so they
    // outlive those lambdas until CreateLM has run.
    std::vector<std::shared_ptr<WinPIPixmap>> pictures_;
    std::vector<std::shared_ptr<Menu>> strangers_;
};

TEST_F(CreateLMTest, OneMenuWithTwoTitlesMakesTheSourcesAndAScriptThatReadsBack) {
    auto menu = NewMenu();
    const std::string video = VideoSession("clip", true, 1);
    AddButton(*menu, 100, 100)->LinkTimeline(NewTimeline(video));
    AddButton(*menu, 300, 100)->LinkTimeline(NewTimeline(video));
    ASSERT_EQ(CreateLM(), 0);

    // The three source folders and the black filler video with its session file, named by the
    // 720x480 frame size.
    for (const char* path :
         {"Sources/Highlights", "Sources/Subpictures", "Sources/Video",
          "Sources/Video/black_720x480.m2v", "Sources/Video/black_720x480.m2v.ses"})
        EXPECT_TRUE(Exists(path)) << path;
    const AVTreeNodeRef script = ReadScript();
    ASSERT_TRUE(script);
    CLumoraAccessor root(script.AsTree());
    const CPGCArrayAccessor menuPGC = root.FindPGC(menu->GetPGCID());
    const std::string srp = menuPGC.GetSrpIDReference();
    // Highlight and subpicture session files are named after the menu's SRP ID reference, so the
    // name is read from the script rather than built by hand.
    EXPECT_TRUE(Exists("Sources/Highlights/HLI_" + srp + ".ses"));
    // No subpicture picture: no subpicture session file.
    EXPECT_FALSE(Exists("Sources/Subpictures/SPU_" + srp + ".ses"));

    const auto* versions = dynamic_cast<const AVTreeArray*>(At(script, "FEversions"));
    ASSERT_NE(versions, nullptr);
    ASSERT_EQ(versions->Count(), 1u);
    EXPECT_EQ(versions->GetChild(0)->GetString(), "20583");
    EXPECT_EQ(root.GetAssetCompliance(), 1);
    EXPECT_TRUE(root.GetVMG().GetRegionMask(7));
    EXPECT_TRUE(root.GetVMG().GetRegionMask(8));
    EXPECT_EQ(root.GetVTSCount(), 1);
    EXPECT_EQ(root.GetVTSID(0), "vts1");
    // rfind with position 0 is a starts-with test: the menu's user name must begin with "pres ".
    EXPECT_EQ(menuPGC.GetCurrent()->FindPath("overview/userName")->GetString().rfind("pres ", 0),
              0u);
    EXPECT_EQ(At(script, "DirectoryReference/Path")->GetString(), "./builds/");
    // Menu, two titles, the video-manager menu and first play.
    EXPECT_EQ(root.GetPGCCount(), 5);
}

TEST_F(CreateLMTest, ReportsEachTitleButtonTheManagerMenuAndTheWrite) {
    auto menu = NewMenu();
    auto second = NewMenu();
    const std::string video = VideoSession("clip", true, 1);
    AddButton(*menu, 100, 100)->LinkTimeline(NewTimeline(video));
    AddButton(*menu, 300, 100)->LinkMenu(second);
    AddButton(*menu, 500, 100)->LinkTimeline(NewTimeline(video));
    Reports reports;
    ASSERT_EQ(CreateLM(&Reports::Record, &reports), 0);
    // The button that links the second menu makes no report; the two title buttons, the manager
    // menu and the write give four reports in steps of 0.2.
    ASSERT_EQ(reports.values.size(), 4u);
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(reports.values[i], expected[i], 1e-6) << i;
}

TEST_F(CreateLMTest, AStopReturnsMinusTwoLeavesNothingAndKeepsThePreviousScript) {
    auto menu = NewMenu();
    const std::string video = VideoSession("clip", true, 1);
    AddButton(*menu, 100, 100)->LinkTimeline(NewTimeline(video));
    AddButton(*menu, 300, 100)->LinkTimeline(NewTimeline(video));
    ReplaceFileWhole(scriptPath_, "previous script");
    const std::vector<std::string> before = Listing();
    // Stopping at the first, second or third report must each return -2, leave the folder listing
    // exactly as before and keep the old script text.
    for (size_t stopAt : {1u, 2u, 3u}) {
        SCOPED_TRACE(stopAt);
        Reports reports{{}, stopAt};
        EXPECT_EQ(CreateLM(&Reports::Record, &reports), -2);
        EXPECT_EQ(Listing(), before);
        std::ifstream in(scriptPath_);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous script");
    }
}

TEST_F(CreateLMTest, AnyNonZeroVideoModeGeneratesAnNTSCScript) {
    // 5 is an arbitrary non-zero mode; the NTSC black video is made and no 720x576 one.
    project_->SetVideoMode(5);
    NewMenu();
    ASSERT_EQ(CreateLM(), 0);
    EXPECT_TRUE(Exists("Sources/Video/black_720x480.m2v.ses"));
    EXPECT_FALSE(Exists("Sources/Video/black_720x576.m2v"));
}

TEST_F(CreateLMTest, RefusalsComeBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(CreateLMTest&)> spoil;
        int32_t code;
    };
    // Each case spoils a fresh one-menu project in one way and names the code CreateLM must return
    // for it.
    const Case cases[] = {
        {"37 buttons",
         [](CreateLMTest& t) {
             // Thirty-seven buttons on menu 0 are refused with kMenuTableError.
             for (int i = 0; i < 37; ++i) t.AddButton(*t.project_->GetMenus()[0].Get(), 10, 10);
         },
         kMenuTableError},
        {"640x480 subpicture",
         [](CreateLMTest& t) {
             // A 640x480 subpicture is refused with the same table error.
             auto picture = std::make_shared<WinPIPixmap>(640, 480, 8);
             t.pictures_.push_back(picture);
             t.project_->GetMenus()[0].Get()->SetSubpicture(picture);
         },
         kMenuTableError},
        {"menu call mode 7",
         [](CreateLMTest& t) {
             auto timeline = t.NewTimeline("");
             // A timeline whose menu call uses mode 7 makes CreateLM return -1.
             timeline->SetMenuCall(7, nullptr);
             t.AddButton(*t.project_->GetMenus()[0].Get(), 10, 10)->LinkTimeline(timeline);
         },
         -1},
        {"menu call to a menu outside the project",
         [](CreateLMTest& t) {
             auto timeline = t.NewTimeline("");
             // A menu made outside the project and set as a timeline's menu call target also gives
             // -1.
             auto stranger = std::make_shared<Menu>();
             t.strangers_.push_back(stranger);
             timeline->SetMenuCall(0, stranger);
             t.AddButton(*t.project_->GetMenus()[0].Get(), 10, 10)->LinkTimeline(timeline);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new Project so one case's defect cannot carry into the next;
        // NewMenu supplies the menu 0 the lambdas spoil.
        project_ = std::make_shared<Project>();
        NewMenu();
        c.spoil(*this);
        EXPECT_EQ(CreateLM(), c.code);
        // A refusal leaves neither the Sources folder nor a script file.
        EXPECT_FALSE(Exists("Sources"));
        EXPECT_FALSE(fs::exists(scriptPath_));
    }
}

TEST_F(CreateLMTest, AHandleThatIsNoLiveProjectOrNoPathIsRefused) {
    NewMenu();
    LM_Menu* menu = LM_NewMenu();
    EXPECT_EQ(LM_CreateLM(nullptr, scriptPath_.c_str(), nullptr, nullptr), -1);
    // A menu handle cast to a project handle is not taken for a project and is refused.
    EXPECT_EQ(
        LM_CreateLM(reinterpret_cast<LM_Project*>(menu), scriptPath_.c_str(), nullptr, nullptr),
        -1);
    LM_DisposeMenu(menu);
    LM_Project* project = LM_NewProject();
    EXPECT_EQ(LM_CreateLM(project, nullptr, nullptr, nullptr), -1);
    LM_DisposeProject(project);
    // After LM_DisposeProject the same pointer is no longer a live project, so the call is
    // refused.
    EXPECT_EQ(LM_CreateLM(project, scriptPath_.c_str(), nullptr, nullptr), -1);
    EXPECT_FALSE(Exists("Sources"));
}

TEST_F(CreateLMTest, AScriptThatCannotBeWrittenIsMinus19025AndLeavesNothing) {
    NewMenu();
    // A directory sitting at the script's path makes the write fail after the build.
    fs::create_directory(scriptPath_);
    EXPECT_EQ(CreateLM(), kScriptWriteError);
    EXPECT_FALSE(Exists("Sources"));
}

TEST_F(CreateLMTest, ASecondRunOnTheSameObjectsWritesTheSameScript) {
    auto menu = NewMenu();
    const std::string video = VideoSession("clip", true, 1);
    auto timeline = NewTimeline(video);
    AddButton(*menu, 100, 100)->LinkTimeline(timeline);
    AddButton(*menu, 300, 100)->LinkTimeline(timeline);
    ASSERT_EQ(CreateLM(), 0);
    // The title's PGC ID from the first run is kept to show that the second run reuses it.
    const std::string firstTitle = timeline->GetPGCID();
    const std::string first = ScriptText();
    ASSERT_EQ(CreateLM(), 0);
    EXPECT_EQ(timeline->GetPGCID(), firstTitle);
    EXPECT_TRUE(ScriptText() == first);
}

}  // namespace
}  // namespace lumora::MediaScript::testing
