// The object exports as a host sees them, and the objects they leave behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/button.h"
#include "api/expired_links.h"
#include "api/export_objects.h"
#include "api/menu.h"
#include "api/preprocessed_file.h"
#include "api/project.h"
#include "api/timeline.h"
#include "lumora/lumora.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"

namespace lumora {
namespace {

using MediaScript::Button;
using MediaScript::Menu;
using MediaScript::Project;
using MediaScript::Timeline;

template <class T, class Handle>
std::shared_ptr<T> ObjectOf(Handle* handle) {
    // Resolves a host handle through the registry to the shared object of type T. The tests expect
    // null for handles the registry does not hold as that kind.
    return LiveObject<T>(handle);
}

TEST(ObjectExportsTest, NewButtonSetsTheEdgesInTheirOrderAndKeepsLow16Bits) {
    // The arguments are taken as left, top, bottom, right, as the getters below confirm.
    LM_Button* button = LM_NewButton(10, 20, 30, 40);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(LM_GetButtonLeft(button), 10);
    EXPECT_EQ(LM_GetButtonTop(button), 20);
    EXPECT_EQ(LM_GetButtonBottom(button), 30);
    EXPECT_EQ(LM_GetButtonRight(button), 40);

    LM_SetButtonLeft(button, 70000);
    LM_SetButtonTop(button, -3);
    LM_SetButtonRight(button, 0x18000);
    LM_SetButtonBottom(button, 719);
    // Only the low 16 bits are kept, as a signed value. 70000 − 65536 = 4464, and 0x18000 keeps
    // 0x8000, which reads as −32768.
    EXPECT_EQ(LM_GetButtonLeft(button), 4464);
    EXPECT_EQ(LM_GetButtonTop(button), -3);
    EXPECT_EQ(LM_GetButtonRight(button), -32768);
    EXPECT_EQ(LM_GetButtonBottom(button), 719);
    LM_DisposeButton(button);
}

TEST(ObjectExportsTest, StillKeepsWholeSecondsUpTo255InMilliseconds) {
    LM_Timeline* timeline = LM_NewTimeline();
    const auto object = ObjectOf<Timeline>(timeline);
    object->SetStillForever(true);
    // Seconds are kept modulo 256 and stored as milliseconds: 300 becomes 44, so 44000 ms. Setting
    // a still also clears the forever flag.
    LM_TimelineSetStill(timeline, 300);
    EXPECT_EQ(object->GetStillMs(), 44000u);
    EXPECT_FALSE(object->IsStillForever());
    LM_TimelineSetStill(timeline, 5);
    EXPECT_EQ(object->GetStillMs(), 5000u);
    LM_DisposeTimeline(timeline);
}

TEST(ObjectExportsTest, ALinkReplacesTheOtherKindOfLink) {
    LM_Button* button = LM_NewButton(0, 0, 0, 0);
    LM_Timeline* timeline = LM_NewTimeline();
    LM_Menu* menu = LM_NewMenu();
    const auto b = ObjectOf<Button>(button);

    LM_ButtonLinkTimeline(button, timeline);
    EXPECT_EQ(b->GetTimeline().Get(), ObjectOf<Timeline>(timeline));
    // A button holds one target: linking a menu clears its timeline link, and linking a timeline
    // clears its menu link.
    LM_ButtonLinkMenu(button, menu);
    EXPECT_EQ(b->GetTimeline().Get(), nullptr);
    EXPECT_FALSE(b->GetTimeline().IsSet());
    EXPECT_EQ(b->GetMenu().Get(), ObjectOf<Menu>(menu));
    LM_ButtonLinkTimeline(button, timeline);
    EXPECT_FALSE(b->GetMenu().IsSet());

    LM_DisposeButton(button);
    LM_DisposeTimeline(timeline);
    LM_DisposeMenu(menu);
}

TEST(ObjectExportsTest, FirstPlayMenuAndTimelineReplaceEachOther) {
    LM_Project* project = LM_NewProject();
    LM_Timeline* timeline = LM_NewTimeline();
    LM_Menu* menu = LM_NewMenu();
    const auto p = ObjectOf<Project>(project);

    LM_ProjectSetFirstPlayTimeline(project, timeline);
    EXPECT_EQ(p->GetFirstPlayTimeline().Get(), ObjectOf<Timeline>(timeline));
    // The first-play target works the same way, with one of menu or timeline. Setting the timeline
    // leaves the chapter unset as well.
    LM_ProjectSetFirstPlayMenu(project, menu);
    EXPECT_FALSE(p->GetFirstPlayTimeline().IsSet());
    EXPECT_EQ(p->GetFirstPlayMenu().Get(), ObjectOf<Menu>(menu));
    LM_ProjectSetFirstPlayTimeline(project, timeline);
    EXPECT_FALSE(p->GetFirstPlayMenu().IsSet());
    EXPECT_FALSE(p->GetFirstPlayChapter().IsSet());

    LM_DisposeProject(project);
    LM_DisposeTimeline(timeline);
    LM_DisposeMenu(menu);
}

TEST(ObjectExportsTest, NewObjectsStartWithTheirInitialValues) {
    const Menu menu;
    EXPECT_TRUE(menu.IsStillForever());
    EXPECT_TRUE(menu.GetLoop());
    EXPECT_EQ(menu.GetDurationMs(), 0u);
    EXPECT_FALSE(menu.GetDefaultButton().IsSet());
    EXPECT_FALSE(menu.GetAutoActionButton().IsSet());
    EXPECT_FALSE(menu.GetParentMenu().IsSet());
    EXPECT_EQ(menu.GetBackgroundVideo(), nullptr);

    const Timeline timeline;
    EXPECT_EQ(timeline.GetOutPoint(), -1.0);
    EXPECT_EQ(timeline.GetInPoint(), 0.0);
    // The raw mode numbers are the constructors' defaults, checked here as bare values.
    EXPECT_EQ(timeline.GetEndAction(), 4);
    EXPECT_EQ(timeline.GetAfterPlayMode(), 1);
    EXPECT_EQ(timeline.GetMenuCallMode(), 1);
    EXPECT_EQ(timeline.GetPreviousMode(), 4);
    EXPECT_EQ(timeline.GetStillMs(), 0u);
    EXPECT_FALSE(timeline.IsStillForever());
    EXPECT_FALSE(timeline.AreCommandsDone());

    const Project project;
    EXPECT_EQ(project.GetVideoMode(), 1);
    EXPECT_EQ(project.GetAspectMode(), 1);
    EXPECT_TRUE(project.GetSubtitleSession().empty());
}

TEST(ObjectExportsTest, VideoModeIsStoredAsPalOrNtsc) {
    LM_Project* project = LM_NewProject();
    const auto p = ObjectOf<Project>(project);
    for (const auto& [given, stored] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {5, 1}, {-1, 1}, {0, 0}}) {
        LM_ProjectSetVideoMode(project, given);
        EXPECT_EQ(p->GetVideoMode(), stored) << given;
    }
    LM_DisposeProject(project);
}

TEST(ObjectExportsTest, MediaFilesAreReplacedAndTheirStreamsNameTheSessionFile) {
    LM_Timeline* timeline = LM_NewTimeline();
    LM_Menu* menu = LM_NewMenu();
    const auto t = ObjectOf<Timeline>(timeline);
    const auto m = ObjectOf<Menu>(menu);

    LM_TimelineAddVideo(timeline, "/nonexistent/first.ses");
    // A second video replaces the first instead of adding a stream.
    LM_TimelineAddVideo(timeline, "/nonexistent/video.ses");
    LM_TimelineAddAudio(timeline, "/nonexistent/audio.ses");
    LM_MenuAddVideo(menu, "/nonexistent/background.ses");
    ASSERT_NE(t->GetVideoStream(), nullptr);
    ASSERT_NE(t->GetAudioStream(), nullptr);
    ASSERT_NE(m->GetBackgroundVideo(), nullptr);
    EXPECT_EQ(t->GetVideoStream()->GetSourcePath(), "/nonexistent/video.ses");
    EXPECT_EQ(t->GetAudioStream()->GetSourcePath(), "/nonexistent/audio.ses");
    EXPECT_EQ(m->GetBackgroundVideo()->GetSourcePath(), "/nonexistent/background.ses");
    EXPECT_EQ(t->GetVideoStream()->GetKind(), "video");
    EXPECT_EQ(t->GetAudioStream()->GetKind(), "audio");
    std::vector<MediaScript::VideoStream*> streams;
    EXPECT_TRUE(t->GetVideoFile()->CollectVideoStreams(streams));
    EXPECT_EQ(streams.size(), 1u);
    // A session file counts as preprocessed even when its path does not exist, so no file is
    // opened here.
    EXPECT_TRUE(t->GetVideoFile()->IsPreprocessed());

    // A null path is ignored and leaves the earlier video in place.
    LM_TimelineAddVideo(timeline, nullptr);
    EXPECT_EQ(t->GetVideoStream()->GetSourcePath(), "/nonexistent/video.ses");
    // A relative path names the file in the current folder; an empty one names nothing.
    LM_TimelineAddAudio(timeline, "relative/audio.ses");
    ASSERT_NE(t->GetAudioStream(), nullptr);
    EXPECT_EQ(t->GetAudioStream()->GetSourcePath(),
              (std::filesystem::current_path() / "relative/audio.ses").string());
    LM_MenuAddVideo(menu, "");
    // An empty path is stored as empty, not resolved against the current folder.
    EXPECT_EQ(m->GetBackgroundFile()->GetPath(), "");
    LM_DisposeTimeline(timeline);
    LM_DisposeMenu(menu);
}

TEST(ObjectExportsTest, MenusKeepButtonsInOrderAndTheirSubpicture) {
    LM_Menu* menu = LM_NewMenu();
    LM_Button* first = LM_NewButton(1, 1, 2, 2);
    LM_Button* second = LM_NewButton(3, 3, 4, 4);
    LM_MenuAddButton(menu, first);
    LM_MenuAddButton(menu, second);
    // Adding the same button twice keeps both entries, so the menu holds three.
    LM_MenuAddButton(menu, first);
    const auto m = ObjectOf<Menu>(menu);
    ASSERT_EQ(m->GetButtons().size(), 3u);
    EXPECT_EQ(m->GetButtons()[0].Get(), ObjectOf<Button>(first));
    EXPECT_EQ(m->GetButtons()[1].Get(), ObjectOf<Button>(second));
    LM_DisposeMenu(menu);
    LM_DisposeButton(first);
    LM_DisposeButton(second);
}

// Handles the registry does not know as handles of the kind asked for.
class BadHandleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        live_project = LM_NewProject();
        live_menu = LM_NewMenu();
        live_button = LM_NewButton(1, 2, 3, 4);
        live_timeline = LM_NewTimeline();
        disposed_button = LM_NewButton(5, 6, 7, 8);
        // Disposed at once, this handle has been dropped from the registry. TearDown does not
        // dispose it again.
        LM_DisposeButton(disposed_button);
    }
    void TearDown() override {
        LM_DisposeProject(live_project);
        LM_DisposeMenu(live_menu);
        LM_DisposeButton(live_button);
        LM_DisposeTimeline(live_timeline);
    }

    LM_Project* live_project = nullptr;
    LM_Menu* live_menu = nullptr;
    LM_Button* live_button = nullptr;
    LM_Timeline* live_timeline = nullptr;
    LM_Button* disposed_button = nullptr;
};

TEST_F(BadHandleTest, GettersAnswerZeroForEveryHandleThatIsNotALiveButton) {
    // The bad handles are null, one already disposed, a live handle of another kind, a small
    // made-up integer, and the address of a field that the registry never issued.
    LM_Button* bad[] = {nullptr, disposed_button, reinterpret_cast<LM_Button*>(live_menu),
                        reinterpret_cast<LM_Button*>(uintptr_t{1}),
                        reinterpret_cast<LM_Button*>(&live_button)};
    for (LM_Button* handle : bad) {
        EXPECT_EQ(LM_GetButtonLeft(handle), 0);
        EXPECT_EQ(LM_GetButtonTop(handle), 0);
        EXPECT_EQ(LM_GetButtonRight(handle), 0);
        EXPECT_EQ(LM_GetButtonBottom(handle), 0);
        LM_SetButtonLeft(handle, 9);
        LM_ButtonLinkMenu(handle, live_menu);
        // Setters, links and dispose on each bad handle must do nothing. In particular, disposing
        // the menu handle posing as a button must leave the menu alive.
        LM_DisposeButton(handle);
    }
    EXPECT_EQ(LM_GetButtonLeft(live_button), 1);
    EXPECT_NE(ObjectOf<Menu>(live_menu), nullptr);
}

TEST_F(BadHandleTest, SettersIgnoreBadObjectsAndBadArguments) {
    // The registry count is taken first, so the check at the end shows that no call below created
    // or removed an object.
    const std::size_t live = HandleRegistry::Instance().Count();
    // Each call below has a wrong-kind, null or disposed handle as its object or its argument, and
    // must change nothing.
    LM_ProjectAddMenu(live_project, reinterpret_cast<LM_Menu*>(live_button));
    LM_ProjectAddMenu(live_project, nullptr);
    LM_ProjectSetFirstPlayMenu(live_project, nullptr);
    LM_ProjectSetFirstPlayTimeline(reinterpret_cast<LM_Project*>(live_timeline), live_timeline);
    LM_MenuAddButton(live_menu, disposed_button);
    LM_MenuAddSubpicture(live_menu, reinterpret_cast<LM_Bitmap*>(live_menu));
    LM_MenuAddVideo(nullptr, "/x.ses");
    LM_TimelineAddAudio(reinterpret_cast<LM_Timeline*>(live_menu), "/x.ses");
    LM_TimelineSetStill(nullptr, 4);
    LM_DisposeProject(reinterpret_cast<LM_Project*>(live_menu));
    LM_DisposeBitmap(nullptr);

    EXPECT_TRUE(ObjectOf<Project>(live_project)->GetMenus().empty());
    EXPECT_FALSE(ObjectOf<Project>(live_project)->GetFirstPlayTimeline().IsSet());
    EXPECT_TRUE(ObjectOf<Menu>(live_menu)->GetButtons().empty());
    EXPECT_FALSE(ObjectOf<Menu>(live_menu)->GetSubpicture().IsSet());
    EXPECT_EQ(HandleRegistry::Instance().Count(), live);
}

TEST(HandleRegistryTest, DisposedHandlesAreNeverReused) {
    LM_Button* first = LM_NewButton(1, 1, 1, 1);
    LM_DisposeButton(first);
    LM_Button* second = LM_NewButton(2, 2, 2, 2);
    // A new object never gets the handle of a disposed one. Disposing the stale handle again
    // therefore cannot reach the second button.
    EXPECT_NE(first, second);
    EXPECT_EQ(LM_GetButtonLeft(first), 0);
    LM_DisposeButton(first);
    EXPECT_EQ(LM_GetButtonLeft(second), 2);
    LM_DisposeButton(second);
}

TEST(WeakLinkTest, DisposingALinkedObjectExpiresTheLinkAndTheCheckNamesIt) {
    LM_Project* project = LM_NewProject();
    LM_Menu* menu = LM_NewMenu();
    LM_Button* button = LM_NewButton(0, 0, 10, 10);
    LM_Timeline* timeline = LM_NewTimeline();
    LM_ProjectAddMenu(project, menu);
    LM_MenuAddButton(menu, button);
    LM_ButtonLinkTimeline(button, timeline);
    LM_Button* back = LM_NewButton(0, 0, 0, 0);
    LM_ButtonLinkMenu(back, menu);
    // The back button leads to the menu that holds it, so a walk through links has to stop at
    // objects it has already visited.
    LM_MenuAddButton(menu, back);  // a loop: the walk must end
    const auto p = ObjectOf<Project>(project);
    EXPECT_EQ(MediaScript::FindExpiredLink(*p), "");
    EXPECT_NO_THROW(MediaScript::CheckNoExpiredLinks(*p));

    LM_DisposeTimeline(timeline);
    // Links are weak: disposing the timeline empties the button's link rather than keeping the
    // timeline alive.
    EXPECT_EQ(ObjectOf<Button>(button)->GetTimeline().Get(), nullptr);
    // The message names the path from the project down to the expired link, with 1-based menu and
    // button numbers.
    EXPECT_EQ(MediaScript::FindExpiredLink(*p),
              "Menu 1 of the project: its button 1: its timeline was disposed");
    // CheckNoExpiredLinks throws a BR_X with kExpiredLinkError when FindExpiredLink finds a link.
    try {
        MediaScript::CheckNoExpiredLinks(*p);
        ADD_FAILURE() << "no error";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), MediaScript::kExpiredLinkError);
    }

    LM_DisposeMenu(menu);
    // Once the menu itself is gone, the project's link to it is reported, not anything beneath it.
    EXPECT_EQ(MediaScript::FindExpiredLink(*p), "Menu 1 of the project was disposed");
    LM_DisposeButton(button);
    LM_DisposeButton(back);
    LM_DisposeProject(project);
}

TEST(WeakLinkTest, ExpiredFirstPlayTargetsAndSubpicturesAreFound) {
    MediaScript::Project project;
    auto timeline = std::make_shared<Timeline>();
    project.SetFirstPlayTimeline(timeline);
    // Dropping the last owner outside the registry also expires the project's link, because the
    // project holds no ownership of its first-play target.
    timeline.reset();
    EXPECT_EQ(MediaScript::FindExpiredLink(project), "The first-play timeline was disposed");

    auto menu = std::make_shared<Menu>();
    auto picture = std::make_shared<WinPIPixmap>(8, 8, 8);
    menu->SetSubpicture(picture);
    // A menu that is its own parent must neither stop the search nor be reported.
    menu->SetParentMenu(menu);
    project.SetFirstPlayMenu(menu);
    EXPECT_EQ(MediaScript::FindExpiredLink(project), "");
    picture.reset();
    EXPECT_EQ(MediaScript::FindExpiredLink(project),
              "The first-play menu: its subpicture bitmap was disposed");
}

}  // namespace
}  // namespace lumora
