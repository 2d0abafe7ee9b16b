/*
 * Holds one title's media files, still, playback links and chapters. Most setters only record
 * values. The two file setters also replace the owned file and point the matching stream at the
 * new file's stream.
 */
#include "api/timeline.h"

#include "api/preprocessed_file.h"

namespace lumora::MediaScript {

Timeline::Timeline() = default;

Timeline::~Timeline() = default;

void Timeline::SetVideoFile(const std::string& path) {
    // The stream is cleared before the old file is destroyed, because that file's streams go with
    // it; the new file's stream then takes its place.
    video_ = nullptr;
    videoFile_.reset();
    videoFile_ = std::make_unique<PreprocessedFile>(path);
    SetVideoStream(videoFile_->NewVideoStream());
}

void Timeline::SetAudioFile(const std::string& path) {
    audio_ = nullptr;
    audioFile_.reset();
    audioFile_ = std::make_unique<PreprocessedFile>(path);
    SetAudioStream(audioFile_->NewAudioStream());
}

void Timeline::SetStill(uint32_t milliseconds) {
    stillMs_ = milliseconds;
    stillForever_ = false;
}

void Timeline::SetMenuCall(int32_t mode, const std::shared_ptr<Menu>& menu) {
    menuCallMode_ = mode;
    menuCallMenu_.Set(menu);
}

void Timeline::SetEndAction(int32_t action, const std::shared_ptr<Timeline>& timeline,
                            const std::shared_ptr<Menu>& menu) {
    endAction_ = action;
    endTimeline_.Set(timeline);
    endMenu_.Set(menu);
}

void Timeline::SetPrevious(int32_t mode, const std::shared_ptr<Timeline>& timeline) {
    previousMode_ = mode;
    previousTimeline_.Set(timeline);
}

void Timeline::SetAfterPlay(int32_t mode, const std::shared_ptr<Timeline>& timeline,
                            const std::shared_ptr<Menu>& menu) {
    afterPlayMode_ = mode;
    afterPlayTimeline_.Set(timeline);
    afterPlayMenu_.Set(menu);
}

// Each call appends, even for a time already present, so chapters stay in call order and are not
// sorted; the returned pointer shares ownership with the list.
std::shared_ptr<ChapterPoint> Timeline::AddChapter(double seconds) {
    auto chapter = std::make_shared<ChapterPoint>();
    chapter->time = seconds;
    chapters_.push_back(chapter);
    return chapter;
}

}  // namespace lumora::MediaScript
