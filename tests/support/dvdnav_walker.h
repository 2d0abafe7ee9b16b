// Playing a volume through libdvdnav as a player does, and the walk through a menu of buttons
// that the disc tests share. Header-only: only the test programs that link libdvdnav include it.
#pragma once

#include <dvdnav/dvdnav.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace lumora::testing {

/// Plays a volume through libdvdnav, passing over stills and waits, until a condition holds
/// after an event.
class DiscWalker {
  public:
    explicit DiscWalker(const std::filesystem::path& volume) {
        if (dvdnav_open(&nav_, volume.c_str()) != DVDNAV_STATUS_OK) nav_ = nullptr;
    }
    DiscWalker(const DiscWalker&) = delete;
    DiscWalker& operator=(const DiscWalker&) = delete;
    ~DiscWalker() {
        if (nav_ != nullptr) dvdnav_close(nav_);
    }

    /// The libdvdnav handle, or null when the volume did not open.
    dvdnav_t* Nav() const { return nav_; }

    /// False when playback stops, fails or runs past a bound far beyond the disc's length.
    bool PlayUntil(const std::function<bool()>& reached) {
        for (int blocks = 0; blocks < 200000; ++blocks) {
            int32_t event = 0;
            int32_t length = 0;
            if (dvdnav_get_next_block(nav_, block_, &event, &length) != DVDNAV_STATUS_OK)
                return false;
            if (event == DVDNAV_STOP) return false;
            if (reached()) return true;
            if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav_);
            if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav_);
        }
        return false;
    }

    /// In a menu whose buttons are up.
    bool InMenu() const {
        if (!dvdnav_is_domain_vmgm(nav_) && !dvdnav_is_domain_vtsm(nav_)) return false;
        const pci_t* pci = dvdnav_get_current_nav_pci(nav_);
        return pci != nullptr && pci->hli.hl_gi.btn_ns > 0;
    }
    /// In a title's playback.
    bool InTitle() const { return dvdnav_is_domain_vts(nav_) != 0; }

  private:
    dvdnav_t* nav_ = nullptr;
    uint8_t block_[DVD_VIDEO_LB_LEN];
};

/// What a menu button plays: these parts of a title, in this order.
struct ButtonTarget {
    int32_t title;
    std::vector<int32_t> parts;
};

/// Walks a volume from first play: the menu comes up with one button per target; right from each
/// button but the last highlights the next and left comes back; each button plays its target's
/// parts and nothing else, and their end brings the menu back.
inline void ExpectButtonsPlayTheirParts(const std::filesystem::path& volume,
                                        const std::vector<ButtonTarget>& targets) {
    DiscWalker walker(volume);
    ASSERT_NE(walker.Nav(), nullptr) << volume;
    dvdnav_t* nav = walker.Nav();
    ASSERT_TRUE(walker.PlayUntil([&] { return walker.InMenu(); })) << "first play to the menu";
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    ASSERT_EQ(pci->hli.hl_gi.btn_ns, static_cast<int>(targets.size()));
    const int32_t buttons = static_cast<int32_t>(targets.size());
    for (int32_t button = 1; button < buttons; ++button) {
        int32_t highlighted = 0;
        ASSERT_EQ(dvdnav_button_select(nav, pci, button), DVDNAV_STATUS_OK);
        ASSERT_EQ(dvdnav_right_button_select(nav, pci), DVDNAV_STATUS_OK);
        dvdnav_get_current_highlight(nav, &highlighted);
        EXPECT_EQ(highlighted, button + 1) << "right from button " << button;
        ASSERT_EQ(dvdnav_left_button_select(nav, pci), DVDNAV_STATUS_OK);
        dvdnav_get_current_highlight(nav, &highlighted);
        EXPECT_EQ(highlighted, button) << "left from button " << button + 1;
    }

    for (int32_t button = 1; button <= buttons; ++button) {
        SCOPED_TRACE("button " + std::to_string(button));
        const ButtonTarget& target = targets[static_cast<size_t>(button - 1)];
        pci = dvdnav_get_current_nav_pci(nav);
        ASSERT_EQ(dvdnav_button_select_and_activate(nav, pci, button), DVDNAV_STATUS_OK);
        ASSERT_TRUE(walker.PlayUntil([&] { return walker.InTitle(); }));
        // Until the menu is back: the title and the parts played, each part's blocks counted.
        std::vector<int32_t> titles, parts, blocks;
        const bool back = walker.PlayUntil([&] {
            if (walker.InMenu()) return true;
            int32_t title = 0, part = 0;
            if (!walker.InTitle() || !dvdnav_current_title_info(nav, &title, &part)) return false;
            if (titles.empty() || titles.back() != title || parts.back() != part) {
                titles.push_back(title);
                parts.push_back(part);
                blocks.push_back(0);
            }
            ++blocks.back();
            return false;
        });
        ASSERT_TRUE(back) << "the end of the title returns to the menu";
        EXPECT_EQ(titles, std::vector<int32_t>(target.parts.size(), target.title));
        EXPECT_EQ(parts, target.parts);
        for (const int32_t played : blocks) EXPECT_GT(played, 100);
    }
}

}  // namespace lumora::testing
