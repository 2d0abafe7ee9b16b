// The project the host builds through the C interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/chapter_point.h"
#include "api/weak_link.h"

namespace lumora::MediaScript {

class Menu;
class Timeline;

/// The video modes of a project.
enum class VideoMode : int32_t { kPAL = 0, kNTSC = 1 };

/// A project: its menus in order (the first is the entry menu), the first-play target and the
/// picture settings. Menus and targets are weak links: the host disposes them separately.
class Project {
  public:
    Project() = default;
    virtual ~Project() = default;

    /// Appends the menu (duplicates are kept).
    void AddMenu(const std::shared_ptr<Menu>& menu);
    const std::vector<WeakLink<Menu>>& GetMenus() const { return menus_; }

    /// Clears the first-play target, then makes the timeline it.
    void SetFirstPlayTimeline(const std::shared_ptr<Timeline>& timeline);
    /// Clears the first-play target, then makes the menu it.
    void SetFirstPlayMenu(const std::shared_ptr<Menu>& menu);
    /// Clears the first-play target, then makes the timeline from the chapter it.
    void SetFirstPlayChapter(const std::shared_ptr<Timeline>& timeline,
                             const std::shared_ptr<ChapterPoint>& chapter);
    /// No first-play timeline, chapter or menu.
    void ClearFirstPlay();
    const WeakLink<Timeline>& GetFirstPlayTimeline() const { return firstPlayTimeline_; }
    const WeakLink<ChapterPoint>& GetFirstPlayChapter() const { return firstPlayChapter_; }
    const WeakLink<Menu>& GetFirstPlayMenu() const { return firstPlayMenu_; }

    /// Stores the video mode: 0 is PAL, every other value NTSC (stored as 1), so that every
    /// reader of the mode sees one of the two values it accepts.
    void SetVideoMode(int32_t mode);
    int32_t GetVideoMode() const { return videoMode_; }
    /// The aspect mode; 2 gives title video the display mode 0 instead of 3.
    void SetAspectMode(int32_t mode) { aspectMode_ = mode; }
    int32_t GetAspectMode() const { return aspectMode_; }
    /// A session file whose subpicture stream every title gets (empty: none).
    void SetSubtitleSession(const std::string& path) { subtitleSession_ = path; }
    const std::string& GetSubtitleSession() const { return subtitleSession_; }

  private:
    std::vector<WeakLink<Menu>> menus_;
    WeakLink<Timeline> firstPlayTimeline_;
    WeakLink<ChapterPoint> firstPlayChapter_;
    WeakLink<Menu> firstPlayMenu_;
    int32_t videoMode_ = static_cast<int32_t>(VideoMode::kNTSC);
    int32_t aspectMode_ = 1;
    std::string subtitleSession_;
};

}  // namespace lumora::MediaScript
