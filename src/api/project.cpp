/*
 * Keeps a project's menu list and its single first-play target. Every first-play setter clears all
 * three links before setting its own. As a result, a timeline, a chapter with its timeline, or a
 * menu never mixes with a link left from an earlier call.
 */
#include "api/project.h"

namespace lumora::MediaScript {

void Project::AddMenu(const std::shared_ptr<Menu>& menu) {
    menus_.emplace_back(menu);
}

void Project::ClearFirstPlay() {
    firstPlayTimeline_.Clear();
    firstPlayChapter_.Clear();
    firstPlayMenu_.Clear();
}

void Project::SetFirstPlayTimeline(const std::shared_ptr<Timeline>& timeline) {
    ClearFirstPlay();
    firstPlayTimeline_.Set(timeline);
}

void Project::SetFirstPlayMenu(const std::shared_ptr<Menu>& menu) {
    ClearFirstPlay();
    firstPlayMenu_.Set(menu);
}

void Project::SetFirstPlayChapter(const std::shared_ptr<Timeline>& timeline,
                                  const std::shared_ptr<ChapterPoint>& chapter) {
    ClearFirstPlay();
    firstPlayTimeline_.Set(timeline);
    firstPlayChapter_.Set(chapter);
}

void Project::SetVideoMode(int32_t mode) {
    videoMode_ = static_cast<int32_t>(mode == 0 ? VideoMode::kPAL : VideoMode::kNTSC);
}

}  // namespace lumora::MediaScript
