/*
 * Validates a project before script generation and resets what an earlier generation left in it.
 * ReachedTimelines decides which timelines get a title at all: the first-play timeline and the
 * timelines of buttons that link no menu. The checks, the audio test and the reset all look only
 * at those timelines. CheckProjectForScript runs the expired-link check, then each menu's own
 * limits and menu targets, then the first-play menu, then every reached timeline, through one
 * TimelineChecker built from the project's menus and reached timelines. Each problem is thrown, so
 * the first one found ends the check.
 */
#include "api/script/script_checks.h"

#include <algorithm>
#include <string>

#include "api/button.h"
#include "api/expired_links.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/script/media_script_builder.h"
#include "api/timeline.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"

namespace lumora::MediaScript {

namespace {

// Upper bound on buttons per menu; CheckMenu rejects 37 or more with kMenuTableError.
constexpr size_t kMaxButtons = 36;
// A new title's first entry point starts a program, so it holds 98 chapters at most.
constexpr size_t kMaxChapters = 97;
// Error code for a mode outside its values, or for a target that is null or not part of the
// project.
constexpr int32_t kBadMode = -1;

// Menus are numbered from one by their position in the project's menu list, so index 0 reads as
// "menu 1"; null entries still use up a number.
std::string MenuName(size_t index) {
    return "menu " + std::to_string(index + 1);
}

// The missing background video is checked first. A subpicture, when present, must be 720 wide, 480
// high for NTSC or 576 for PAL, at 4 or 8 bits; a 720x480 picture in a PAL project fails with a
// message asking for 720x576.
void CheckMenu(const Menu& menu, size_t index, bool ntsc) {
    if (menu.GetBackgroundVideo() == nullptr)
        ThrowDVDErrMsg(kMissingTrackError, MenuName(index) + " has no background video");
    if (menu.GetButtons().size() > kMaxButtons)
        ThrowDVDErrMsg(kMenuTableError, MenuName(index) + " has " +
                                            std::to_string(menu.GetButtons().size()) +
                                            " buttons; a menu holds at most 36");
    if (const auto picture = menu.GetSubpicture().Get()) {
        const uint32_t height = ntsc ? 480 : 576;
        const uint16_t depth = picture->GetDepth();
        if (picture->GetWidth() != 720 || picture->GetHeight() != height ||
            (depth != 4 && depth != 8))
            ThrowDVDErrMsg(kMenuTableError, MenuName(index) + " has a subpicture of " +
                                                std::to_string(picture->GetWidth()) + "x" +
                                                std::to_string(picture->GetHeight()) + " at " +
                                                std::to_string(depth) + " bits; it must be 720x" +
                                                std::to_string(height) + " at 4 or 8 bits");
    }
}

// Holds the project's menus and reached timelines as raw pointers, gathered once at construction.
// Each target check is a search by pointer identity, and these pointers are only compared, never
// dereferenced.
class TimelineChecker {
  public:
    explicit TimelineChecker(const Project& project) {
        for (const auto& link : project.GetMenus())
            if (auto menu = link.Get()) menus_.push_back(menu.get());
        for (const auto& timeline : ReachedTimelines(project)) timelines_.push_back(timeline.get());
    }

    // Accepts exactly the mode values that CreateMenuCallCommands switches on: menu call 0, 1 or
    // 4; after-play 0 to 3; end action 0, 1, 2 or 4; previous 2 or 4. Menu call 0 needs a menu,
    // while after-play and end action 0 may leave it empty.
    void Check(const Timeline& timeline, size_t index) const {
        const std::string name = "timeline " + std::to_string(index + 1);
        // For example, 98 chapters gives "timeline 1 has 98 chapters" with the too-many-chapters
        // error; 97 passes.
        if (timeline.GetChapters().size() > kMaxChapters)
            throw BR_X(kDomainHL, kTooManyChapters,
                       name + " has " + std::to_string(timeline.GetChapters().size()) +
                           " chapters; a title holds at most 97");
        switch (timeline.GetMenuCallMode()) {
            case 0:
                NeedMenu(timeline.GetMenuCallMenu().Get().get(), name + "'s menu call");
                break;
            case 1:
            case 4:
                break;
            default:
                Bad(name + "'s menu call mode", timeline.GetMenuCallMode());
        }
        switch (timeline.GetAfterPlayMode()) {
            case 0:
                OptionalMenu(timeline.GetAfterPlayMenu().Get().get(), name + "'s after-play");
                break;
            case 1:
            case 3:
                break;
            case 2:
                NeedTimeline(timeline.GetAfterPlayTimeline().Get().get(),
                             name + "'s after-play timeline");
                break;
            default:
                Bad(name + "'s after-play mode", timeline.GetAfterPlayMode());
        }
        switch (timeline.GetEndAction()) {
            case 0:
                OptionalMenu(timeline.GetEndMenu().Get().get(), name + "'s end action");
                break;
            case 1:
            case 4:
                break;
            case 2:
                NeedTimeline(timeline.GetEndTimeline().Get().get(), name + "'s end timeline");
                break;
            default:
                Bad(name + "'s end action", timeline.GetEndAction());
        }
        switch (timeline.GetPreviousMode()) {
            case 2:
                NeedTimeline(timeline.GetPreviousTimeline().Get().get(),
                             name + "'s previous timeline");
                break;
            case 4:
                break;
            default:
                Bad(name + "'s previous mode", timeline.GetPreviousMode());
        }
    }

    // An empty target is allowed; a target that is set must still be a menu of this project.
    void OptionalMenu(const Menu* menu, const std::string& what) const {
        if (menu != nullptr) NeedMenu(menu, what);
    }

    // Rejects null first, then any menu pointer that was not collected from the project's menu
    // links.
    void NeedMenu(const Menu* menu, const std::string& what) const {
        ThrowIfNilMsg(menu, what + " names no menu");
        if (std::find(menus_.begin(), menus_.end(), menu) == menus_.end())
            ThrowDVDErrMsg(kBadMode, what + " names a menu that is not in the project");
    }

    // A target timeline gets a program chain only when a button or first play reaches it.
    void NeedTimeline(const Timeline* timeline, const std::string& what) const {
        ThrowIfNilMsg(timeline, what + " is missing");
        if (std::find(timelines_.begin(), timelines_.end(), timeline) == timelines_.end())
            ThrowDVDErrMsg(kBadMode, what + " is played by no button and not by first play");
    }

  private:
    // Never returns, so the switch defaults need no break.
    [[noreturn]] static void Bad(const std::string& what, int32_t value) {
        ThrowDVDErrMsg(kBadMode, what + " " + std::to_string(value) + " is not one of its values");
    }

    std::vector<const Menu*> menus_;
    std::vector<const Timeline*> timelines_;
};

}  // namespace

// Collects in order and drops nulls and repeats by comparing shared pointers. A timeline reached
// by first play and by three buttons appears once, at its first-play position. Buttons that link a
// menu are skipped even when they also hold a timeline.
std::vector<std::shared_ptr<Timeline>> ReachedTimelines(const Project& project) {
    std::vector<std::shared_ptr<Timeline>> timelines;
    auto add = [&](std::shared_ptr<Timeline> timeline) {
        if (timeline != nullptr &&
            std::find(timelines.begin(), timelines.end(), timeline) == timelines.end())
            timelines.push_back(std::move(timeline));
    };
    add(project.GetFirstPlayTimeline().Get());
    for (const auto& menuLink : project.GetMenus()) {
        const auto menu = menuLink.Get();
        if (menu == nullptr) continue;
        for (const auto& buttonLink : menu->GetButtons()) {
            const auto button = buttonLink.Get();
            if (button != nullptr && button->GetMenu().Get() == nullptr)
                add(button->GetTimeline().Get());
        }
    }
    return timelines;
}

// One reached timeline with audio is enough; timelines that are not reached are never looked at.
bool AnyTimelineAudio(const Project& project) {
    for (const auto& timeline : ReachedTimelines(project))
        if (timeline->GetAudioStream() != nullptr) return true;
    return false;
}

// Expired links are refused before any object is reached through them. Any video mode other than 0
// counts as NTSC.
void CheckProjectForScript(const Project& project) {
    CheckNoExpiredLinks(project);
    const auto& menus = project.GetMenus();
    const TimelineChecker checker(project);
    // Indices follow the project's menu list with null entries included, so the names in messages
    // match project order.
    for (size_t i = 0; i < menus.size(); ++i) {
        const auto menu = menus[i].Get();
        if (menu == nullptr) continue;
        CheckMenu(*menu, i, project.GetVideoMode() != 0);
        checker.OptionalMenu(menu->GetParentMenu().Get().get(), MenuName(i) + "'s parent");
        for (const auto& buttonLink : menu->GetButtons())
            if (const auto button = buttonLink.Get())
                checker.OptionalMenu(button->GetMenu().Get().get(), "a button of " + MenuName(i));
    }
    checker.OptionalMenu(project.GetFirstPlayMenu().Get().get(), "the first-play menu");
    // Timeline numbers in messages are positions in reached order, not in the project.
    const auto timelines = ReachedTimelines(project);
    for (size_t i = 0; i < timelines.size(); ++i) checker.Check(*timelines[i], i);
}

// Resets only the reached timelines, plus every menu and its buttons. Clearing the commands-done
// flag lets the next run build each timeline's navigation commands again.
void ClearScriptIdentifiers(const Project& project) {
    for (const auto& timeline : ReachedTimelines(project)) {
        timeline->SetPGCID("");
        timeline->SetCommandsDone(false);
        for (const auto& chapter : timeline->GetChapters()) chapter->name.clear();
    }
    for (const auto& menuLink : project.GetMenus()) {
        const auto menu = menuLink.Get();
        if (menu == nullptr) continue;
        menu->SetPGCID("");
        for (const auto& buttonLink : menu->GetButtons()) {
            if (const auto button = buttonLink.Get()) {
                button->SetPGCID("");
                button->SetEntryPointName("");
            }
        }
    }
}

}  // namespace lumora::MediaScript
