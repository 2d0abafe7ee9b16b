// The object exports of the C interface: bitmaps, projects, menus, buttons and timelines.
#include <cstdint>
#include <memory>

#include "api/button.h"
#include "api/dib_import.h"
#include "api/export_objects.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/timeline.h"
#include "lumora/lumora.h"

using lumora::DisposeHandle;
using lumora::LiveObject;
using lumora::NewHandle;
using lumora::ReadObject;
using lumora::WinPIPixmap;
using lumora::WithObject;
using lumora::MediaScript::Button;
using lumora::MediaScript::Menu;
using lumora::MediaScript::Project;
using lumora::MediaScript::Timeline;

namespace {

// An edge keeps the low 16 bits of the value the host passes.
int16_t LowBits(int32_t value) {
    // Converting through uint16_t first keeps the low 16 bits and reads them as signed: 70000
    // becomes 4464, 40000 becomes -25536, and -1 stays -1.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A still is given in whole seconds from 0 to 255.
uint32_t StillMilliseconds(int32_t seconds) {
    // Masking takes the value modulo 256 before scaling, so 300 seconds gives 44 × 1000 = 44000 ms
    // and -1 gives 255000 ms; the product is at most 255000, so it cannot overflow.
    return (static_cast<uint32_t>(seconds) & 0xFF) * 1000;
}

}  // namespace

extern "C" {

// The factory passed to NewHandle wraps the pixmap that CopyDib builds from the host's bitmap info
// in a shared pointer; the result is the handle cast to the opaque C type.
LM_Bitmap* LM_NewBitmap(const void* bitmapInfo) {
    return static_cast<LM_Bitmap*>(NewHandle<WinPIPixmap>([&] {
        return std::shared_ptr<WinPIPixmap>(
            lumora::CopyDib(static_cast<const uint8_t*>(bitmapInfo)));
    }));
}

void LM_DisposeBitmap(LM_Bitmap* bitmap) {
    DisposeHandle<WinPIPixmap>(bitmap);
}

LM_Project* LM_NewProject(void) {
    return static_cast<LM_Project*>(NewHandle<Project>([] { return std::make_shared<Project>(); }));
}

void LM_ProjectSetVideoMode(LM_Project* project, int32_t mode) {
    WithObject<Project>(project, [&](Project& p) { p.SetVideoMode(mode); });
}

// The menu is added only when LiveObject yields a pointer for its handle; otherwise the call
// changes nothing, and the linking calls below follow the same rule.
void LM_ProjectAddMenu(LM_Project* project, LM_Menu* menu) {
    WithObject<Project>(project, [&](Project& p) {
        if (auto added = LiveObject<Menu>(menu)) p.AddMenu(added);
    });
}

void LM_ProjectSetFirstPlayTimeline(LM_Project* project, LM_Timeline* timeline) {
    WithObject<Project>(project, [&](Project& p) {
        if (auto target = LiveObject<Timeline>(timeline)) p.SetFirstPlayTimeline(target);
    });
}

void LM_ProjectSetFirstPlayMenu(LM_Project* project, LM_Menu* menu) {
    WithObject<Project>(project, [&](Project& p) {
        if (auto target = LiveObject<Menu>(menu)) p.SetFirstPlayMenu(target);
    });
}

void LM_DisposeProject(LM_Project* project) {
    DisposeHandle<Project>(project);
}

LM_Menu* LM_NewMenu(void) {
    return static_cast<LM_Menu*>(NewHandle<Menu>([] { return std::make_shared<Menu>(); }));
}

void LM_MenuAddVideo(LM_Menu* menu, const char* sessionPath) {
    // A null path returns before the menu is looked up; a given path replaces any earlier
    // background file and its video stream.
    if (sessionPath == nullptr) return;
    WithObject<Menu>(menu, [&](Menu& m) { m.SetBackgroundFile(sessionPath); });
}

void LM_MenuAddSubpicture(LM_Menu* menu, LM_Bitmap* bitmap) {
    WithObject<Menu>(menu, [&](Menu& m) {
        if (auto picture = LiveObject<WinPIPixmap>(bitmap)) m.SetSubpicture(picture);
    });
}

void LM_MenuAddButton(LM_Menu* menu, LM_Button* button) {
    WithObject<Menu>(menu, [&](Menu& m) {
        if (auto added = LiveObject<Button>(button)) m.AddButton(added);
    });
}

void LM_DisposeMenu(LM_Menu* menu) {
    DisposeHandle<Menu>(menu);
}

// The edges arrive as left, top, bottom, right, unlike the left, top, right, bottom order of the
// getters and setters below; each is cut to 16 bits by LowBits before it is stored.
LM_Button* LM_NewButton(int32_t left, int32_t top, int32_t bottom, int32_t right) {
    return static_cast<LM_Button*>(NewHandle<Button>([&] {
        auto button = std::make_shared<Button>();
        button->GetLeftRef() = LowBits(left);
        button->GetTopRef() = LowBits(top);
        button->GetBottomRef() = LowBits(bottom);
        button->GetRightRef() = LowBits(right);
        return button;
    }));
}

void LM_ButtonLinkTimeline(LM_Button* button, LM_Timeline* timeline) {
    WithObject<Button>(button, [&](Button& b) {
        if (auto target = LiveObject<Timeline>(timeline)) b.LinkTimeline(target);
    });
}

void LM_ButtonLinkMenu(LM_Button* button, LM_Menu* menu) {
    WithObject<Button>(button, [&](Button& b) {
        if (auto target = LiveObject<Menu>(menu)) b.LinkMenu(target);
    });
}

int16_t LM_GetButtonLeft(LM_Button* button) {
    // Each getter reads the stored 16-bit edge through ReadObject, so a value set from outside the
    // int16_t range comes back truncated.
    return ReadObject<Button, int16_t>(button, [](Button& b) { return b.GetLeftRef(); });
}

int16_t LM_GetButtonTop(LM_Button* button) {
    return ReadObject<Button, int16_t>(button, [](Button& b) { return b.GetTopRef(); });
}

int16_t LM_GetButtonRight(LM_Button* button) {
    return ReadObject<Button, int16_t>(button, [](Button& b) { return b.GetRightRef(); });
}

int16_t LM_GetButtonBottom(LM_Button* button) {
    return ReadObject<Button, int16_t>(button, [](Button& b) { return b.GetBottomRef(); });
}

// Setters apply the same truncation as LM_NewButton, so an edge written here and one given at
// creation read back alike.
void LM_SetButtonLeft(LM_Button* button, int32_t edge) {
    WithObject<Button>(button, [&](Button& b) { b.GetLeftRef() = LowBits(edge); });
}

void LM_SetButtonTop(LM_Button* button, int32_t edge) {
    WithObject<Button>(button, [&](Button& b) { b.GetTopRef() = LowBits(edge); });
}

void LM_SetButtonRight(LM_Button* button, int32_t edge) {
    WithObject<Button>(button, [&](Button& b) { b.GetRightRef() = LowBits(edge); });
}

void LM_SetButtonBottom(LM_Button* button, int32_t edge) {
    WithObject<Button>(button, [&](Button& b) { b.GetBottomRef() = LowBits(edge); });
}

void LM_DisposeButton(LM_Button* button) {
    DisposeHandle<Button>(button);
}

LM_Timeline* LM_NewTimeline(void) {
    return static_cast<LM_Timeline*>(
        NewHandle<Timeline>([] { return std::make_shared<Timeline>(); }));
}

void LM_TimelineAddVideo(LM_Timeline* timeline, const char* sessionPath) {
    // As with menus, a null path is ignored before the timeline is looked up.
    if (sessionPath == nullptr) return;
    WithObject<Timeline>(timeline, [&](Timeline& t) { t.SetVideoFile(sessionPath); });
}

void LM_TimelineAddAudio(LM_Timeline* timeline, const char* sessionPath) {
    // Audio follows the same rule as video: nothing happens for a null path.
    if (sessionPath == nullptr) return;
    WithObject<Timeline>(timeline, [&](Timeline& t) { t.SetAudioFile(sessionPath); });
}

void LM_TimelineSetStill(LM_Timeline* timeline, int32_t seconds) {
    // The seconds are reduced to 0 to 255 and scaled to milliseconds before the timeline receives
    // them, so 256 seconds gives 0 ms.
    WithObject<Timeline>(timeline, [&](Timeline& t) { t.SetStill(StillMilliseconds(seconds)); });
}

void LM_DisposeTimeline(LM_Timeline* timeline) {
    DisposeHandle<Timeline>(timeline);
}

}  // extern "C"
