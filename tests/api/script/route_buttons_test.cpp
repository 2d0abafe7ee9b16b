// Button routing over a highlight's rectangles: wrap, the cone, ties and button groups.
#include "api/script/route_buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sessions/menu/highlight_accessor.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

// Pixel edges of a button; the routing works from each button's centre.
struct Rect {
    int32_t left, top, right, bottom;
};

// Neighbours in the order upper, lower, left, right.
using Neighbours = std::array<int32_t, 4>;

class RouteButtonsTest : public ::testing::Test {
  protected:
    // Resets the highlight, sets the group count and writes each rectangle into every group's
    // list, so buttons are numbered from 1 in every list.
    void Add(std::initializer_list<Rect> rects, int32_t groups = 1) {
        highlight_.SetDefaults();
        highlight_.SetButtonGroupCount(groups);
        for (const Rect& r : rects) {
            highlight_.AddButton();
            const uint32_t n = highlight_.GetButtonCount();
            for (int32_t list = 1; list <= groups; ++list) {
                CButtonArrayAccessor button = highlight_.GetButton(n, list);
                button.SetLeft(r.left);
                button.SetTop(r.top);
                button.SetRight(r.right);
                button.SetBottom(r.bottom);
            }
        }
    }

    Neighbours Of(uint32_t button, uint32_t list = 1) const {
        AVTree* b = highlight_.GetButton(button, list).GetCurrent();
        auto read = [&](const char* key) {
            const AVTreeNode* node = b->FindChild(key);
            // -1 stands for a neighbour field that was never written.
            return node != nullptr ? node->GetInt() : -1;
        };
        return {read("upperButton"), read("lowerButton"), read("leftButton"), read("rightButton")};
    }

    // held_ is declared before highlight_, so the tree exists before its accessor.
    AVTreeNodeRef held_{new AVTree("HLI")};
    CHighlightAccessor highlight_{held_.AsTree()};
};

TEST_F(RouteButtonsTest, WithWrapALoneButtonIsItsOwnNeighbourEveryWay) {
    Add({{300, 200, 400, 260}});
    // Wrap is on, with a 720x480 screen to wrap across.
    RouteButtons(highlight_, true, 720, 480);
    EXPECT_EQ(Of(1), (Neighbours{1, 1, 1, 1}));
}

TEST_F(RouteButtonsTest, ButtonsOnOneRowReachEachOtherAcrossTheWrappedEdge) {
    // Centres (100, 200) and (300, 200).
    Add({{50, 180, 150, 220}, {250, 180, 350, 220}});
    RouteButtons(highlight_, true, 720, 480);
    // Right: 2 at 200; left: 2 wrapped at 520 beats itself at 720; up and down: itself.
    EXPECT_EQ(Of(1), (Neighbours{1, 1, 2, 2}));
    EXPECT_EQ(Of(2), (Neighbours{2, 2, 1, 1}));
}

TEST_F(RouteButtonsTest, WithoutWrapADirectionWithNobodyKeepsItsOldValue) {
    Add({{50, 180, 150, 220}, {250, 180, 350, 220}});
    // Values 7, 8 and 9 show which directions routing leaves untouched; only right finds button 2.
    highlight_.SetUpperButton(1, 7);
    highlight_.SetLowerButton(1, 8);
    highlight_.SetLeftButton(1, 9);
    // Without wrap the screen size goes unused, so 0 x 0 is passed.
    RouteButtons(highlight_, false, 0, 0);
    EXPECT_EQ(Of(1), (Neighbours{7, 8, 9, 2}));
}

TEST_F(RouteButtonsTest, ConeAndTieRulesPickTheRightNeighbour) {
    struct Case {
        const char* what;
        std::vector<Rect> candidates;  // button 1 is centred at (100, 100)
        int32_t right;
    };
    // Candidates are numbered from 2 in the order listed, so each expected value names a candidate
    // by position.
    const Case cases[] = {
        // Two candidates on the diagonals at distance 100: the upper one is inside the cone.
        {"diagonal tie goes up", {{140, 140, 160, 160}, {140, 40, 160, 60}}, 3},
        {"diagonal tie goes up, other order", {{140, 40, 160, 60}, {140, 140, 160, 160}}, 2},
        // (400, 110) is in the cone at 310; (130, 160) is outside it at 90.
        {"in-cone far beats out-of-cone near", {{120, 150, 140, 170}, {390, 100, 410, 120}}, 3},
        {"equal scores: lower number", {{190, 90, 210, 110}, {190, 90, 210, 110}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, and the accessor pointed at it, so buttons from earlier cases
        // are gone.
        held_ = AVTreeNodeRef(new AVTree("HLI"));
        highlight_ = CHighlightAccessor(held_.AsTree());
        Add({{90, 90, 110, 110}});
        // Candidates are added straight into list 1 because Add would reset the highlight defaults
        // again.
        for (const Rect& r : c.candidates) {
            highlight_.AddButton();
            CButtonArrayAccessor b = highlight_.GetButton(highlight_.GetButtonCount(), 1);
            b.SetLeft(r.left);
            b.SetTop(r.top);
            b.SetRight(r.right);
            b.SetBottom(r.bottom);
        }
        RouteButtons(highlight_, false, 0, 0);
        // Index 3 of Neighbours is the right neighbour.
        EXPECT_EQ(Of(1)[3], c.right);
    }
}

TEST_F(RouteButtonsTest, ThreeGroupsGetTheNeighboursInAllThreeLists) {
    // Three groups hold the same two rectangles, so every list must route the same way.
    Add({{50, 180, 150, 220}, {250, 180, 350, 220}}, 3);
    RouteButtons(highlight_, true, 720, 480);
    for (uint32_t list = 1; list <= 3; ++list) {
        SCOPED_TRACE(list);
        EXPECT_EQ(Of(1, list), (Neighbours{1, 1, 2, 2}));
        EXPECT_EQ(Of(2, list), (Neighbours{2, 2, 1, 1}));
    }
}

}  // namespace
}  // namespace lumora
