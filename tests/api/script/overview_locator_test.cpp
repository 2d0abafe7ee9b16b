// The overview grid: origins per domain, columns of six, and the counts that move the groups.
#include "api/script/overview_locator.h"

#include <gtest/gtest.h>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

// Defaulted == lets EXPECT_EQ compare whole placements.
struct Box {
    int32_t left, top, width, height;
    bool operator==(const Box&) const = default;
};

class OverviewLocatorTest : public ::testing::Test {
  protected:
    // The script must hold its default content before AddPGC is called.
    OverviewLocatorTest() { script_.InitDefaultScript(); }

    // Adds a program chain of the given domain, places it at the index and reads back its overview
    // location.
    Box Placed(const COverviewLocator& locator, const char* domain, uint16_t index) {
        CPGCArrayAccessor pgc = script_.AddPGC();
        pgc.SetDomainText(domain);
        locator.Place(pgc, index);
        AVTree* location = static_cast<AVTree*>(pgc.GetCurrent()->Get("overview/location"));
        auto read = [&](const char* key) { return location->Get(key)->GetInt(); };
        return {read("left"), read("top"), read("width"), read("height")};
    }

    // held_ is declared before script_, so the tree exists before the accessor over it is built.
    AVTreeNodeRef held_{new AVTree("DVDTitle")};
    CLumoraAccessor script_{held_.AsTree()};
};

TEST_F(OverviewLocatorTest, PlacesEachDomainOnItsGrid) {
    struct Case {
        uint16_t menus;
        const char* domain;
        uint16_t index;
        Box box;
    };
    // Columns step by 138 (24, 162, 300, 438) and rows by 96 (24, 120); menus fill a column of six
    // before titles start, so 3 menus put titles at 300 and 6 menus at 438, while an empty domain
    // starts at (0, 0), giving 2 * 96 = 192 for index 2.
    const Case cases[] = {
        {1, "FP", 0, {24, 24, 114, 58}},    {1, "VMGM", 0, {24, 120, 114, 58}},
        {1, "VTSM", 0, {162, 24, 114, 58}}, {7, "VTSM", 6, {300, 24, 114, 58}},
        {3, "VTS", 0, {300, 24, 114, 58}},  {3, "VTS", 1, {300, 120, 114, 58}},
        {6, "VTS", 0, {438, 24, 114, 58}},  {1, "", 2, {0, 192, 114, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.domain << " " << c.index << " of " << c.menus);
        EXPECT_EQ(Placed(COverviewLocator(1, c.menus), c.domain, c.index), c.box);
    }
}

}  // namespace
}  // namespace lumora
