// The program chains, commands and highlights of generated scripts, read from the builder's tree.
#include <gtest/gtest.h>

#include <cmath>

#include "accessors/bp_accessor.h"
#include "accessors/stream_accessor.h"
#include "accessors/track_accessor.h"
#include "api/preprocessed_file.h"
#include "api/script/media_script_builder.h"
#include "editors/track_types.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"
#include "script_fixture.h"
#include "sessions/menu/menu_param_managers.h"

namespace lumora::MediaScript::testing {
namespace {

// Runs the builder directly instead of through LM_CreateLM, keeping builder_ so a test can call
// more of its methods on the same tree.
class GeneratedScriptTest : public ScriptTest {
  public:
    /// Runs the builder on the project; the script root of its tree.
    CLumoraAccessor Build() {
        // A new builder on every call, so a second Build in one test starts clean.
        builder_ = std::make_unique<MediaScriptBuilder>();
        builder_->SetProject(project_.get());
        builder_->SetScriptPath(scriptPath_);
        builder_->BuildScript();
        return CLumoraAccessor(builder_->GetTree());
    }

    /// The first stream of the program chain's track of the type.
    static CStreamArrayAccessor FirstStream(const CPGCArrayAccessor& pgc, int32_t type) {
        CTrackArrayAccessor track;
        // EXPECT rather than ASSERT because the helper must return a value; on failure the stream
        // is read from an unfilled accessor.
        EXPECT_TRUE(pgc.FindTrackOfType(type, track));
        return track.GetStreamAt(0);
    }

    static std::vector<std::string> Pre(const CPGCArrayAccessor& pgc) {
        // CommandForms from the fixture turns the PreCommand node into one text form per command.
        return CommandForms(pgc.GetCurrent()->FindChild("PreCommand"));
    }

    static double Double(const AVTree* tree, const char* path) {
        const AVTreeNode* node = tree->FindPath(path);
        // NAN when the path is missing, so an equality check fails instead of matching 0.
        return node != nullptr ? node->GetDouble() : NAN;
    }

    /// A copy of the highlight parameters in the menu's highlight session file.
    AVTreeNodeRef HighlightInfo(const CPGCArrayAccessor& pgc) const {
        DVDSession session;
        const std::string path =
            (folder_ / "Sources/Highlights" / ("HLI_" + pgc.GetSrpIDReference() + ".ses")).string();
        DVDStream stream;
        // Reads stream 1 of the menu's highlight session; a failed open or a parameter manager of
        // another type leaves params null.
        auto* params = session.Open(path) == 0 && session.OpenStream(1, stream) == 0
                           ? dynamic_cast<HLIParamManager*>(stream.GetParamManager())
                           : nullptr;
        AVTree* info = nullptr;
        double time = 0.0;
        // Reads parameter tree id 0; any failure is reported and an empty HLI tree is returned so
        // callers still get a tree.
        if (params == nullptr || params->GetParamTreeById(0, info, time, 0) != 0) {
            ADD_FAILURE() << "no highlight in " << path;
            return AVTreeNodeRef(new AVTree("HLI"));
        }
        // The session and stream are locals, so the tree is cloned before they go out of scope.
        return AVTreeNodeRef(info->Clone());
    }

    std::unique_ptr<MediaScriptBuilder> builder_;
};

TEST_F(GeneratedScriptTest, TitleProgramChainsFollowTheirTimelines) {
    project_->SetVideoMode(0);
    auto menu = NewMenu();
    // Key frames every 0.2 s, so 2.0 and 10.0 are entry points and snapping keeps them.
    auto cut = NewTimeline(VideoSession("pal", false, 12, 5));
    // In point 2.0 and out point 10.0 give the stream an elementary-stream start of 2.0 and a play
    // time of 10.0 - 2.0 = 8.0.
    cut->SetInPoint(2.0);
    cut->SetOutPoint(10.0);
    auto still = NewTimeline("");
    still->SetStill(4500);
    AddButton(*menu, 100, 100)->LinkTimeline(cut);
    AddButton(*menu, 300, 100)->LinkTimeline(still);
    CLumoraAccessor root = Build();

    const CPGCArrayAccessor cutPGC = root.FindPGC(cut->GetPGCID());
    const CStreamArrayAccessor video = FirstStream(cutPGC, kTrackVideo);
    EXPECT_DOUBLE_EQ(video.GetEsRelativeStart(), 2.0);
    EXPECT_DOUBLE_EQ(video.GetPgcRelativePlayTime(), 8.0);

    const CPGCArrayAccessor stillPGC = root.FindPGC(still->GetPGCID());
    EXPECT_DOUBLE_EQ(Double(stillPGC.GetCurrent(), "userPlayTime"), 4.0);
    CBPArrayAccessor last;
    ASSERT_TRUE(stillPGC.GetEntryPointByNumber(stillPGC.GetEntryPointCount(), last));
    EXPECT_EQ(last.GetStillTime(), 0);

    // The two new titles of the menu link each other as a ring, which the default end action
    // and previous mode then clear; the received links stay.
    EXPECT_EQ(cutPGC.GetNextPGCReference(), "");
    const auto* links =
        dynamic_cast<const AVTreeArray*>(stillPGC.GetCurrent()->FindPath("overview/receivedLinks"));
    ASSERT_NE(links, nullptr);
    const AVTreeNode* fromCut = links->FindChild(cutPGC.GetID());
    ASSERT_NE(fromCut, nullptr);
    // The still title records the link it received from the cut title, keyed by the cut title's
    // ID, with value 6.
    EXPECT_EQ(fromCut->GetInt(), 6);

    // A 5000-second title in sequential play needs time-map steps of 3 seconds.
    CPGCArrayAccessor longPGC = root.FindPGC(still->GetPGCID());
    longPGC.SetUserPlayTime(5000.0);
    // SetTimeMapIntervals reads the current play times, so it must run after the edit above.
    builder_->SetTimeMapIntervals();
    EXPECT_EQ(longPGC.GetTimeInterval(), 3);
}

TEST_F(GeneratedScriptTest, AudioOfOneTitleGivesEveryTitleAnAudioTrack) {
    auto menu = NewMenu();
    auto sound = NewTimeline("");
    sound->SetAudioFile(AudioSession("tone", 1));
    auto picture = NewTimeline(VideoSession("clip", true, 1));
    AddButton(*menu, 100, 100)->LinkTimeline(sound);
    AddButton(*menu, 300, 100)->LinkTimeline(picture);
    CLumoraAccessor root = Build();

    const CPGCArrayAccessor soundPGC = root.FindPGC(sound->GetPGCID());
    CTrackArrayAccessor video;
    ASSERT_TRUE(soundPGC.FindTrackOfType(kTrackVideo, video));
    // A title with only sound still gets a video track, but with no streams; the picture title
    // likewise gets an empty audio track.
    EXPECT_EQ(video.GetStreamCount(), 0);
    // The tone session is made one second long, so its stream lasts more than 0.9.
    EXPECT_GT(FirstStream(soundPGC, kTrackAudio).GetStreamDuration(), 0.9);

    const CPGCArrayAccessor picturePGC = root.FindPGC(picture->GetPGCID());
    CTrackArrayAccessor audio;
    ASSERT_TRUE(picturePGC.FindTrackOfType(kTrackAudio, audio));
    EXPECT_EQ(audio.GetStreamCount(), 0);
}

TEST_F(GeneratedScriptTest, ChapterLimitAndVideoModeAreChecked) {
    auto menu = NewMenu();
    auto timeline = NewTimeline("");
    AddButton(*menu, 100, 100)->LinkTimeline(timeline);
    // 97 chapters build; the 98th makes BuildScript throw kTooManyChapters in the kDomainHL
    // domain.
    for (int i = 0; i < 97; ++i) timeline->AddChapter(1.0 + i);
    EXPECT_NO_THROW(Build());
    timeline->AddChapter(100.0);
    try {
        Build();
        // Reached only if Build did not throw.
        ADD_FAILURE() << "98 chapters were accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainHL);
        EXPECT_EQ(error.GetCode(), kTooManyChapters);
    }

    // A fresh project keeps its default video mode; a PAL clip linked into it makes CreateLM
    // return kVideoModeMismatch instead of throwing.
    project_ = std::make_shared<Project>();
    auto ntscMenu = NewMenu();
    AddButton(*ntscMenu, 100, 100)->LinkTimeline(NewTimeline(VideoSession("pal", false, 1)));
    EXPECT_EQ(CreateLM(), kVideoModeMismatch);
}

TEST_F(GeneratedScriptTest, WithoutMenusOrFirstPlayTheBlackTitleIsTheOnlyTitle) {
    CLumoraAccessor root = Build();
    int titles = 0;
    for (int i = 0; i < root.GetPGCCount(); ++i) {
        const CPGCArrayAccessor pgc = root.GetPGCAt(i);
        // Only program chains with domain code 4 are counted as titles here.
        if (pgc.GetDomainCode() != 4) continue;
        ++titles;
        EXPECT_EQ(FirstStream(pgc, kTrackVideo).GetStreamID(), 1);
        CBPArrayAccessor last;
        ASSERT_TRUE(pgc.GetEntryPointByNumber(pgc.GetEntryPointCount(), last));
        // The black title's last cell calls the root menu, naming that cell.
        EXPECT_EQ(CommandForms(last.GetCurrent()->FindChild("CellCommand")),
                  std::vector<std::string>{"CallRootMenu(" + last.GetName() + ")"});
    }
    EXPECT_EQ(titles, 1);
}

TEST_F(GeneratedScriptTest, TheSeventhMenuStartsTheSecondColumn) {
    std::vector<std::shared_ptr<Menu>> menus;
    // Menus fill columns of six, so index 6 opens a new column at left 300 and returns to the top
    // row at 24.
    for (int i = 0; i < 7; ++i) menus.push_back(NewMenu());
    CLumoraAccessor root = Build();
    const AVTree* location = static_cast<const AVTree*>(
        root.FindPGC(menus[6]->GetPGCID()).GetCurrent()->FindPath("overview/location"));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->Get("left")->GetInt(), 300);
    EXPECT_EQ(location->Get("top")->GetInt(), 24);
}

TEST_F(GeneratedScriptTest, FirstPlayJumpsToTheRootMenuWhichDispatchesToTheOthers) {
    auto first = NewMenu();
    auto second = NewMenu();
    auto third = NewMenu();
    CLumoraAccessor root = Build();
    CPGCArrayAccessor firstPlay;
    for (int i = 0; i < root.GetPGCCount(); ++i)
        if (root.GetPGCAt(i).GetDomainCode() == 1) firstPlay = root.GetPGCAt(i);
    // With no first-play timeline, first play clears registers 0 and 8, sets register 0 to 1 and
    // jumps to the root menu; the root menu links to the menu whose number is in register 0 (2 or
    // 3), and each menu stores its own number there.
    EXPECT_EQ(Pre(firstPlay), (std::vector<std::string>{"SetRegister(0,0)", "SetRegister(8,0)",
                                                        "SetRegister(0,1)", "JumpRootMenu(vts1)"}));
    EXPECT_EQ(Pre(root.FindPGC(first->GetPGCID())),
              (std::vector<std::string>{"LinkPGCIfEqual(" + second->GetPGCID() + ",2)",
                                        "LinkPGCIfEqual(" + third->GetPGCID() + ",3)",
                                        "SetRegister(0,1)"}));
    EXPECT_EQ(Pre(root.FindPGC(second->GetPGCID())), std::vector<std::string>{"SetRegister(0,2)"});
    EXPECT_EQ(Pre(root.FindPGC(third->GetPGCID())), std::vector<std::string>{"SetRegister(0,3)"});
}

TEST_F(GeneratedScriptTest, TitlesGetTheirCommandsOnceAndButtonsTheirJumps) {
    auto menu = NewMenu();
    auto other = NewMenu();
    auto shared = NewTimeline("");
    AddButton(*menu, 100, 100)->LinkTimeline(shared);
    AddButton(*menu, 300, 100)->LinkMenu(other);
    AddButton(*other, 100, 100)->LinkTimeline(shared);
    CLumoraAccessor root = Build();

    const CPGCArrayAccessor title = root.FindPGC(shared->GetPGCID());
    // A timeline linked from two menus still gets one set of commands, not one per button.
    EXPECT_EQ(Pre(title), std::vector<std::string>{"SetRegister(1,0)"});
    CBPArrayAccessor first;
    ASSERT_TRUE(title.GetEntryPointByNumber(1, first));
    EXPECT_EQ(CommandForms(title.GetCurrent()->FindChild("PostCommand")),
              std::vector<std::string>{"?played CallRootMenu(" + first.GetName() + ")"});

    // The highlight stream's button events.
    const CStreamArrayAccessor highlight =
        FirstStream(root.FindPGC(menu->GetPGCID()), kTrackHilite);
    const auto* events =
        dynamic_cast<const AVTreeArray*>(highlight.GetCurrent()->FindChild("buttons"));
    ASSERT_NE(events, nullptr);
    // One event per button on the first menu, in button order: the title jump, then the menu link.
    ASSERT_EQ(events->Count(), 2u);
    auto commandOf = [&](size_t i) {
        return CommandForms(static_cast<const AVTree*>(events->GetChild(i))->FindChild("Command"));
    };
    EXPECT_EQ(commandOf(0), std::vector<std::string>{"JumpPart(" + shared->GetPGCID() + "," +
                                                     first.GetName() + ")"});
    EXPECT_EQ(commandOf(1),
              std::vector<std::string>{"SetRegisterAndLinkPGC(" + other->GetPGCID() + ")"});
}

TEST_F(GeneratedScriptTest, TimedLoopingMenusWithAParentAndAFirstPlayTitle) {
    auto top = NewMenu();
    auto timed = NewMenu();
    timed->SetParentMenu(top);
    timed->SetStillForever(false);
    // A timed, non-still menu of 8500 ms gives a user play time of 8.0 and a first cell with still
    // time 0.
    timed->SetDurationMs(8500);
    PreprocessedFile sound(AudioSession("tone", 1));
    timed->SetAudio(sound.NewAudioStream());
    auto button = AddButton(*timed, 100, 100);
    timed->SetAutoActionButton(button);
    auto intro = NewTimeline(VideoSession("clip", true, 1));
    button->LinkTimeline(intro);
    project_->SetFirstPlayTimeline(intro);
    CLumoraAccessor root = Build();

    const CPGCArrayAccessor timedPGC = root.FindPGC(timed->GetPGCID());
    // The timed menu's go-up reference is its parent menu's SRP ID reference.
    EXPECT_EQ(timedPGC.GetGoUpPGCReference(), root.FindPGC(top->GetPGCID()).GetSrpIDReference());
    CBPArrayAccessor first;
    ASSERT_TRUE(timedPGC.GetEntryPointByNumber(1, first));
    EXPECT_EQ(first.GetStillTime(), 0);
    // The first cell links back to itself, so the timed menu loops.
    EXPECT_EQ(CommandForms(first.GetCurrent()->FindChild("CellCommand")),
              std::vector<std::string>{"LinkCell(" + first.GetName() + ")"});
    EXPECT_DOUBLE_EQ(Double(timedPGC.GetCurrent(), "userPlayTime"), 8.0);

    // The timed menu's highlight lasts as long as the menu and activates its auto-action button.
    const CStreamArrayAccessor highlight = FirstStream(timedPGC, kTrackHilite);
    const AVTreeNodeRef info = HighlightInfo(timedPGC);
    EXPECT_EQ(info.AsTree()->Get("forceActive")->GetInt(), 1);
    // The highlight lasts as long as its own stream's play time, which is at least the menu's 8.0.
    EXPECT_DOUBLE_EQ(info.AsTree()->Get("duration")->GetDouble(),
                     highlight.GetPgcRelativePlayTime());
    EXPECT_GE(highlight.GetPgcRelativePlayTime(), 8.0);

    const CPGCArrayAccessor title = root.FindPGC(intro->GetPGCID());
    // The first-play timeline is marked as an entry, and first play jumps straight to that title
    // instead of the root menu.
    EXPECT_TRUE(title.IsEntry());
    CPGCArrayAccessor firstPlay;
    for (int i = 0; i < root.GetPGCCount(); ++i)
        if (root.GetPGCAt(i).GetDomainCode() == 1) firstPlay = root.GetPGCAt(i);
    EXPECT_EQ(Pre(firstPlay), (std::vector<std::string>{"SetRegister(0,0)", "SetRegister(8,0)",
                                                        "JumpTitle(" + intro->GetPGCID() + ")"}));
}

TEST_F(GeneratedScriptTest, HighlightsCarryPaletteDurationsAndTheScreenOfTheMode) {
    // Mode 0 with a 720x576 subpicture makes a PAL menu.
    project_->SetVideoMode(0);
    auto menu = NewMenu();
    AddButton(*menu, 100, 100);
    auto picture = std::make_shared<WinPIPixmap>(720, 576, 8);
    menu->SetSubpicture(picture);
    CLumoraAccessor root = Build();
    const CPGCArrayAccessor pgc = root.FindPGC(menu->GetPGCID());
    const std::string srp = pgc.GetSrpIDReference();

    // The subpicture's display area ends two lines above the PAL picture's bottom.
    DVDSession subpictures;
    ASSERT_EQ(
        subpictures.Open((folder_ / "Sources/Subpictures" / ("SPU_" + srp + ".ses")).string()), 0);
    DVDStream subpicture;
    ASSERT_EQ(subpictures.OpenStream(1, subpicture), 0);
    auto* spu = dynamic_cast<SPUParamManager*>(subpicture.GetParamManager());
    ASSERT_NE(spu, nullptr);
    AVTree* commands = nullptr;
    double at = 0.0;
    ASSERT_EQ(spu->GetParamTreeById(0, commands, at, 0), 0);
    // 576 lines less two gives a display-area bottom of 574.
    EXPECT_EQ(commands->Get("SetDisplayArea/bottom")->GetInt(), 574);
    EXPECT_EQ(FirstStream(pgc, kTrackSubpicture).GetStreamID(), 1);

    // Selection colours in entries 0-3, action colours in 4-7, both the defaults.
    const int expected[4][3] = {{234, 128, 128}, {81, 239, 90}, {234, 128, 128}, {169, 17, 166}};
    const auto* palette = dynamic_cast<const AVTreeArray*>(pgc.GetCurrent()->FindChild("PGC_PLT"));
    ASSERT_NE(palette, nullptr);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto* entry = static_cast<const AVTree*>(palette->GetChild(i));
        EXPECT_EQ(entry->Get("Luminance")->GetInt(), expected[i % 4][0]);
        EXPECT_EQ(entry->Get("Cr")->GetInt(), expected[i % 4][1]);
        EXPECT_EQ(entry->Get("Cb")->GetInt(), expected[i % 4][2]);
    }

    const AVTreeNodeRef held = HighlightInfo(pgc);
    const AVTree* info = held.AsTree();
    // A still menu's highlight has no end; a lone button on a 576-line screen is its own
    // neighbour every way.
    EXPECT_DOUBLE_EQ(info->Get("duration")->GetDouble(), -1.0);
    EXPECT_DOUBLE_EQ(info->Get("selectDuration")->GetDouble(), -1.0);
    const auto* buttons = dynamic_cast<const AVTreeArray*>(info->FindChild("buttons1"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->Count(), 1u);
    EXPECT_EQ(static_cast<const AVTree*>(buttons->GetChild(0))->Get("upperButton")->GetInt(), 1);
}

}  // namespace
}  // namespace lumora::MediaScript::testing
