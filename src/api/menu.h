// A menu of a project.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/button_colors.h"
#include "api/weak_link.h"

namespace lumora {
class WinPIPixmap;
}

namespace lumora::MediaScript {

class AudioStream;
class Button;
class PreprocessedFile;
class VideoStream;

/// A menu: a background video, a subpicture picture, buttons and their colours, and how long
/// it shows. It owns its background file; buttons, menus and the picture are weak links.
class Menu {
  public:
    Menu();
    virtual ~Menu();

    /// Appends the button; the order is the button numbering (first = button 1).
    void AddButton(const std::shared_ptr<Button>& button);
    const std::vector<WeakLink<Button>>& GetButtons() const { return buttons_; }

    /// Replaces the background file with one on the session file's path and makes its video
    /// stream the background; the old file and its streams are destroyed.
    void SetBackgroundFile(const std::string& path);
    PreprocessedFile* GetBackgroundFile() const { return backgroundFile_.get(); }
    /// The background video stream (owned by the background file or by the caller).
    void SetBackgroundVideo(VideoStream* stream) { backgroundVideo_ = stream; }
    VideoStream* GetBackgroundVideo() const { return backgroundVideo_; }
    /// The menu's audio stream, not owned.
    void SetAudio(AudioStream* stream) { audio_ = stream; }
    AudioStream* GetAudio() const { return audio_; }

    void SetSubpicture(const std::shared_ptr<WinPIPixmap>& picture) { subpicture_.Set(picture); }
    const WeakLink<WinPIPixmap>& GetSubpicture() const { return subpicture_; }

    ButtonColors& GetColors() { return colors_; }
    const ButtonColors& GetColors() const { return colors_; }

    void SetDefaultButton(const std::shared_ptr<Button>& button) { defaultButton_.Set(button); }
    const WeakLink<Button>& GetDefaultButton() const { return defaultButton_; }
    void SetAutoActionButton(const std::shared_ptr<Button>& button) {
        autoActionButton_.Set(button);
    }
    const WeakLink<Button>& GetAutoActionButton() const { return autoActionButton_; }
    void SetParentMenu(const std::shared_ptr<Menu>& menu) { parentMenu_.Set(menu); }
    const WeakLink<Menu>& GetParentMenu() const { return parentMenu_; }

    /// The play time of a timed menu in milliseconds.
    void SetDurationMs(uint32_t milliseconds) { durationMs_ = milliseconds; }
    uint32_t GetDurationMs() const { return durationMs_; }
    /// True makes the menu an endless still, false a timed menu.
    void SetStillForever(bool forever) { stillForever_ = forever; }
    bool IsStillForever() const { return stillForever_; }
    /// With menu audio, true makes the menu start again after its last cell.
    void SetLoop(bool loop) { loop_ = loop; }
    bool GetLoop() const { return loop_; }

    /// The menu's program chain, as the script generator named it.
    const std::string& GetPGCID() const { return pgcID_; }
    void SetPGCID(const std::string& id) { pgcID_ = id; }

  private:
    /// Room for every button a menu can show.
    static constexpr std::size_t kButtonRoom = 36;

    std::vector<WeakLink<Button>> buttons_;
    std::unique_ptr<PreprocessedFile> backgroundFile_;
    VideoStream* backgroundVideo_ = nullptr;
    AudioStream* audio_ = nullptr;
    WeakLink<WinPIPixmap> subpicture_;
    ButtonColors colors_;
    WeakLink<Button> defaultButton_;
    WeakLink<Button> autoActionButton_;
    WeakLink<Menu> parentMenu_;
    uint32_t durationMs_ = 0;
    bool stillForever_ = true;
    bool loop_ = true;
    std::string pgcID_;
};

}  // namespace lumora::MediaScript
