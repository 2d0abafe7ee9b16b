/*
 * Walks a project's link graph and reports the first link whose target was disposed. LinkWalk
 * starts from the project's menus and first-play links. Link records an expired link or visits its
 * live target, and each Visit overload follows that object's own links. Along the way it builds a
 * readable path such as "Menu 2 of the project: its button 1: its timeline". Visited sets stop
 * cycles, and once a link is found every later Link returns at once. CheckNoExpiredLinks raises
 * the description as an error.
 */
#include "api/expired_links.h"

#include <set>

#include "api/button.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/timeline.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"

namespace lumora::MediaScript {
namespace {

// Walks the graph once (menus and timelines may link back to each other) and keeps the first
// expired link it meets.
class LinkWalk {
  public:
    // Stays empty until the first expired link is found, and also acts as the stop signal for the
    // whole walk.
    std::string found;

    void Walk(const Project& project) {
        const auto& menus = project.GetMenus();
        // Stops the menu loop once something is found; the later first-play links then return at
        // once inside Link.
        for (std::size_t i = 0; i < menus.size() && found.empty(); ++i) {
            Link(menus[i], "Menu " + std::to_string(i + 1) + " of the project");
        }
        Link(project.GetFirstPlayTimeline(), "The first-play timeline");
        Link(project.GetFirstPlayChapter(), "The first-play chapter");
        Link(project.GetFirstPlayMenu(), "The first-play menu");
    }

  private:
    template <class T>
    void Link(const WeakLink<T>& link, const std::string& what) {
        if (!found.empty()) return;
        if (link.IsExpired()) {
            found = what + " was disposed";
            return;
        }
        // A link that is not expired but gives no target is passed over without being reported.
        if (const auto target = link.Get()) Visit(*target, what);
    }

    // Chapters and bitmaps link to nothing further, so reaching them is enough.
    void Visit(const ChapterPoint&, const std::string&) {}
    void Visit(const WinPIPixmap&, const std::string&) {}

    void Visit(const Menu& menu, const std::string& what) {
        // Each menu is expanded once; a second path to it, such as a loop through parent menus,
        // returns here.
        if (!menus_.insert(&menu).second) return;
        const auto& buttons = menu.GetButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            Link(buttons[i], what + ": its button " + std::to_string(i + 1));
        }
        Link(menu.GetSubpicture(), what + ": its subpicture bitmap");
        Link(menu.GetDefaultButton(), what + ": its default button");
        Link(menu.GetAutoActionButton(), what + ": its auto-action button");
        Link(menu.GetParentMenu(), what + ": its parent menu");
    }

    void Visit(const Button& button, const std::string& what) {
        if (!buttons_.insert(&button).second) return;
        Link(button.GetTimeline(), what + ": its timeline");
        Link(button.GetChapter(), what + ": its chapter");
        Link(button.GetMenu(), what + ": its menu");
    }

    void Visit(const Timeline& timeline, const std::string& what) {
        if (!timelines_.insert(&timeline).second) return;
        Link(timeline.GetMenuCallMenu(), what + ": its menu-call menu");
        Link(timeline.GetEndTimeline(), what + ": its end timeline");
        Link(timeline.GetEndMenu(), what + ": its end menu");
        Link(timeline.GetPreviousTimeline(), what + ": its previous timeline");
        Link(timeline.GetAfterPlayTimeline(), what + ": its after-play timeline");
        Link(timeline.GetAfterPlayMenu(), what + ": its after-play menu");
    }

    std::set<const Menu*> menus_;
    std::set<const Button*> buttons_;
    std::set<const Timeline*> timelines_;
};

}  // namespace

std::string FindExpiredLink(const Project& project) {
    LinkWalk walk;
    walk.Walk(project);
    return walk.found;
}

void CheckNoExpiredLinks(const Project& project) {
    const std::string expired = FindExpiredLink(project);
    if (!expired.empty()) ThrowDVDErrMsg(kExpiredLinkError, expired);
}

}  // namespace lumora::MediaScript
