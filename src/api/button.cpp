/*
 * Each link setter first clears the timeline, chapter and menu links and the restart flag, so a
 * button holds one kind of link at a time: a timeline, a timeline with a chapter, a menu, or the
 * restart.
 */
#include "api/button.h"

namespace lumora::MediaScript {

void Button::ClearLink() {
    timeline_.Clear();
    chapter_.Clear();
    menu_.Clear();
    goFirstPlay_ = false;
}

void Button::LinkTimeline(const std::shared_ptr<Timeline>& timeline) {
    ClearLink();
    timeline_.Set(timeline);
}

void Button::LinkMenu(const std::shared_ptr<Menu>& menu) {
    ClearLink();
    menu_.Set(menu);
}

// A chapter link sets both the timeline and its chapter.
void Button::LinkChapter(const std::shared_ptr<Timeline>& timeline,
                         const std::shared_ptr<ChapterPoint>& chapter) {
    ClearLink();
    timeline_.Set(timeline);
    chapter_.Set(chapter);
}

void Button::LinkFirstPlay() {
    ClearLink();
    goFirstPlay_ = true;
}

}  // namespace lumora::MediaScript
