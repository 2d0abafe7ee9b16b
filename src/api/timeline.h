// A timeline of a project: a title of video and audio with what follows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/chapter_point.h"
#include "api/weak_link.h"

namespace lumora::MediaScript {

class AudioStream;
class Menu;
class PreprocessedFile;
class VideoStream;

/// What the remote's menu keys do during the title.
enum class MenuCallMode : int32_t { kCallMenu = 0, kLeave = 1, kProhibit = 4 };
/// What follows the title unconditionally.
enum class EndAction : int32_t { kMenu = 0, kRootMenu = 1, kTimeline = 2, kNone = 4 };
/// The title's previous link.
enum class PreviousMode : int32_t { kTimeline = 2, kNone = 4 };
/// What follows the title when it was played to its end.
enum class AfterPlayMode : int32_t { kMenu = 0, kRootMenu = 1, kTimeline = 2, kReplay = 3 };

/// A title: a video and an audio file it owns, a still at its end, its chapters, and weak
/// links to the menus and timelines that follow it. The generator writes back pgcID and
/// commandsDone.
class Timeline {
  public:
    Timeline();
    virtual ~Timeline();

    /// Replaces the video file with one on the session file's path and makes its video stream
    /// the timeline's video; the old file and its streams are destroyed.
    void SetVideoFile(const std::string& path);
    /// Replaces the audio file in the same way.
    void SetAudioFile(const std::string& path);
    PreprocessedFile* GetVideoFile() const { return videoFile_.get(); }
    PreprocessedFile* GetAudioFile() const { return audioFile_.get(); }
    void SetVideoStream(VideoStream* stream) { video_ = stream; }
    VideoStream* GetVideoStream() const { return video_; }
    void SetAudioStream(AudioStream* stream) { audio_ = stream; }
    AudioStream* GetAudioStream() const { return audio_; }

    /// A still of the milliseconds at the end of the title (0: none), not endless.
    void SetStill(uint32_t milliseconds);
    uint32_t GetStillMs() const { return stillMs_; }
    /// An endless still at the end of the title.
    void SetStillForever(bool forever) { stillForever_ = forever; }
    bool IsStillForever() const { return stillForever_; }

    /// The used part of the video in seconds; an out point not above 0 means the stream's end.
    void SetInPoint(double seconds) { inPoint_ = seconds; }
    double GetInPoint() const { return inPoint_; }
    void SetOutPoint(double seconds) { outPoint_ = seconds; }
    double GetOutPoint() const { return outPoint_; }

    /// The menu keys' behaviour (MenuCallMode) and the menu they call in mode 0.
    void SetMenuCall(int32_t mode, const std::shared_ptr<Menu>& menu);
    int32_t GetMenuCallMode() const { return menuCallMode_; }
    const WeakLink<Menu>& GetMenuCallMenu() const { return menuCallMenu_; }
    /// What follows the title unconditionally (EndAction) and its target.
    void SetEndAction(int32_t action, const std::shared_ptr<Timeline>& timeline,
                      const std::shared_ptr<Menu>& menu);
    int32_t GetEndAction() const { return endAction_; }
    const WeakLink<Timeline>& GetEndTimeline() const { return endTimeline_; }
    const WeakLink<Menu>& GetEndMenu() const { return endMenu_; }
    /// The title's previous link (PreviousMode) and its target.
    void SetPrevious(int32_t mode, const std::shared_ptr<Timeline>& timeline);
    int32_t GetPreviousMode() const { return previousMode_; }
    const WeakLink<Timeline>& GetPreviousTimeline() const { return previousTimeline_; }
    /// What follows the title played to its end (AfterPlayMode) and its target.
    void SetAfterPlay(int32_t mode, const std::shared_ptr<Timeline>& timeline,
                      const std::shared_ptr<Menu>& menu);
    int32_t GetAfterPlayMode() const { return afterPlayMode_; }
    const WeakLink<Timeline>& GetAfterPlayTimeline() const { return afterPlayTimeline_; }
    const WeakLink<Menu>& GetAfterPlayMenu() const { return afterPlayMenu_; }

    /// Appends a chapter, owned by the timeline.
    std::shared_ptr<ChapterPoint> AddChapter(double seconds);
    const std::vector<std::shared_ptr<ChapterPoint>>& GetChapters() const { return chapters_; }

    /// The title program chain, as the script generator named it.
    const std::string& GetPGCID() const { return pgcID_; }
    void SetPGCID(const std::string& id) { pgcID_ = id; }
    /// Whether the generator has written the title's navigation commands.
    bool AreCommandsDone() const { return commandsDone_; }
    void SetCommandsDone(bool done) { commandsDone_ = done; }

  private:
    std::unique_ptr<PreprocessedFile> videoFile_;
    std::unique_ptr<PreprocessedFile> audioFile_;
    VideoStream* video_ = nullptr;
    AudioStream* audio_ = nullptr;
    uint32_t stillMs_ = 0;
    bool stillForever_ = false;
    double inPoint_ = 0.0;
    double outPoint_ = -1.0;
    int32_t menuCallMode_ = static_cast<int32_t>(MenuCallMode::kLeave);
    WeakLink<Menu> menuCallMenu_;
    int32_t endAction_ = static_cast<int32_t>(EndAction::kNone);
    WeakLink<Timeline> endTimeline_;
    WeakLink<Menu> endMenu_;
    int32_t previousMode_ = static_cast<int32_t>(PreviousMode::kNone);
    WeakLink<Timeline> previousTimeline_;
    int32_t afterPlayMode_ = static_cast<int32_t>(AfterPlayMode::kRootMenu);
    WeakLink<Timeline> afterPlayTimeline_;
    WeakLink<Menu> afterPlayMenu_;
    std::vector<std::shared_ptr<ChapterPoint>> chapters_;
    std::string pgcID_;
    bool commandsDone_ = false;
};

}  // namespace lumora::MediaScript
