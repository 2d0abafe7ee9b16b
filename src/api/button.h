// A menu button of a project.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/chapter_point.h"
#include "api/weak_link.h"

namespace lumora::MediaScript {

class Menu;
class Timeline;

/// A rectangle of a menu that shows a menu, plays a timeline (from a chapter) or restarts the
/// disc; the targets are weak links.
class Button {
  public:
    Button() = default;
    virtual ~Button() = default;

    /// Clears the link, then links the timeline.
    void LinkTimeline(const std::shared_ptr<Timeline>& timeline);
    /// Clears the link, then links the menu.
    void LinkMenu(const std::shared_ptr<Menu>& menu);
    /// Clears the link, then links the timeline from the chapter.
    void LinkChapter(const std::shared_ptr<Timeline>& timeline,
                     const std::shared_ptr<ChapterPoint>& chapter);
    /// Clears the link, then makes the button restart the disc at its first-play chain.
    void LinkFirstPlay();
    /// No timeline, chapter or menu, and no restart.
    void ClearLink();

    const WeakLink<Timeline>& GetTimeline() const { return timeline_; }
    const WeakLink<ChapterPoint>& GetChapter() const { return chapter_; }
    const WeakLink<Menu>& GetMenu() const { return menu_; }
    bool GoesToFirstPlay() const { return goFirstPlay_; }

    /// The edges in pixels of the 720-wide picture, for reading and writing.
    int16_t& GetLeftRef() { return left_; }
    int16_t& GetTopRef() { return top_; }
    int16_t& GetRightRef() { return right_; }
    int16_t& GetBottomRef() { return bottom_; }

    /// The title program chain the button plays, as the script generator named it.
    const std::string& GetPGCID() const { return pgcID_; }
    void SetPGCID(const std::string& id) { pgcID_ = id; }
    /// The entry point the button jumps to, as the script generator named it.
    const std::string& GetEntryPointName() const { return entryPointName_; }
    void SetEntryPointName(const std::string& name) { entryPointName_ = name; }

  private:
    WeakLink<Timeline> timeline_;
    WeakLink<ChapterPoint> chapter_;
    WeakLink<Menu> menu_;
    bool goFirstPlay_ = false;
    int16_t left_ = 0;
    int16_t top_ = 0;
    int16_t right_ = 0;
    int16_t bottom_ = 0;
    std::string pgcID_;
    std::string entryPointName_;
};

}  // namespace lumora::MediaScript
