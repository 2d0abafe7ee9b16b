// Script generation: LM_CreateLM on a full project of 9 menus with 36 buttons each (every menu
// with a subpicture picture) playing 36 timelines, the subpicture and highlight encoding
// included.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "api/script/black_video.h"
#include "api/script/script_files.h"
#include "lumora/lumora.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// The project holds 9 menus of 36 buttons each, 324 buttons in all, and button b of every menu
// plays timeline b, so kButtons must not exceed kTimelines or the timeline index goes out of
// range.
constexpr int kMenus = 9;
constexpr int kButtons = 36;
constexpr int kTimelines = 36;

// A 720x480 8-bit device-independent bitmap in memory: header, palette, rows of stripes.
std::vector<uint8_t> MenuPicture() {
    // The image takes 40 header bytes, 256 four-byte palette entries (1024 bytes) and 720 × 480
    // one-byte pixels (345600 bytes), 346664 bytes in all; 720 is a multiple of 4, so rows need no
    // padding.
    constexpr uint32_t width = 720, height = 480, paletteEntries = 256;
    std::vector<uint8_t> dib(40 + paletteEntries * 4 + width * height, 0);
    // Writes the value little-endian: byte i holds bits 8i to 8i+7.
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, width);
    put32(8, height);
    // The plane count goes at offset 12 and the bit count, 8, at offset 14; every other header
    // field and the whole palette stay zero from the vector's fill.
    dib[12] = 1;
    dib[14] = 8;
    uint8_t* rows = dib.data() + 40 + paletteEntries * 4;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rows[y * width + x] = static_cast<uint8_t>((x / 60 + y / 40) % 4);
    return dib;
}

class Project {
  public:
    explicit Project(const std::string& folder) {
        const std::string still = folder + "/still.m2v";
        // One still video is written and imported once, and its session file serves every timeline
        // and every menu.
        const std::vector<uint8_t> bytes = MakeBlackVideo(true);
        MediaScript::ReplaceFileWhole(still, std::string(bytes.begin(), bytes.end()));
        MediaScript::ImportStill(still, still + ".ses");
        const std::vector<uint8_t> picture = MenuPicture();

        project_ = LM_NewProject();
        for (int t = 0; t < kTimelines; ++t) {
            timelines_.push_back(LM_NewTimeline());
            LM_TimelineAddVideo(timelines_.back(), (still + ".ses").c_str());
        }
        for (int m = 0; m < kMenus; ++m) {
            LM_Menu* menu = LM_NewMenu();
            menus_.push_back(menu);
            LM_MenuAddVideo(menu, (still + ".ses").c_str());
            bitmaps_.push_back(LM_NewBitmap(picture.data()));
            LM_MenuAddSubpicture(menu, bitmaps_.back());
            for (int b = 0; b < kButtons; ++b) {
                // Buttons sit in a 6 × 6 grid of 100 × 60 rectangles; b=7 gives left 135 and top
                // 95, and the last button, b=35, ends at right 695 and bottom 455, inside 720 ×
                // 480.
                const int left = 20 + (b % 6) * 115, top = 20 + (b / 6) * 75;
                LM_Button* button = LM_NewButton(left, top, top + 60, left + 100);
                buttons_.push_back(button);
                LM_ButtonLinkTimeline(button, timelines_[static_cast<size_t>(b)]);
                LM_MenuAddButton(menu, button);
            }
            LM_ProjectAddMenu(project_, menu);
        }
    }
    ~Project() {
        for (LM_Button* button : buttons_) LM_DisposeButton(button);
        for (LM_Menu* menu : menus_) LM_DisposeMenu(menu);
        for (LM_Timeline* timeline : timelines_) LM_DisposeTimeline(timeline);
        for (LM_Bitmap* bitmap : bitmaps_) LM_DisposeBitmap(bitmap);
        LM_DisposeProject(project_);
    }
    LM_Project* Handle() const { return project_; }

  private:
    LM_Project* project_ = nullptr;
    std::vector<LM_Menu*> menus_;
    std::vector<LM_Timeline*> timelines_;
    std::vector<LM_Button*> buttons_;
    std::vector<LM_Bitmap*> bitmaps_;
};

void BM_CreateLMFullMenus(benchmark::State& state) {
    LM_Init();
    // mkdtemp fills in the XXXXXX in place, through the string's own buffer.
    std::string folder = (fs::temp_directory_path() / "lumora-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        // The project lives in an inner scope so its handles are disposed before the folder
        // holding its still and script is removed.
        const Project project(folder);
        const std::string script = folder + "/disc.lmscript";
        // The project is built once, outside the timed loop; each iteration writes the same script
        // path over again.
        for (auto _ : state) {
            if (LM_CreateLM(project.Handle(), script.c_str(), nullptr, nullptr) != 0) {
                state.SkipWithError("LM_CreateLM failed");
                break;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_CreateLMFullMenus)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumora
