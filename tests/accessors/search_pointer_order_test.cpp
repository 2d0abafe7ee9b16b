#include "accessors/search_pointer_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

SearchPointerFacts Facts(uint32_t key, bool isEntry = false, std::string group = {}) {
    SearchPointerFacts facts;
    facts.isEntry = isEntry;
    facts.key = key;
    facts.parentalGroup = std::move(group);
    return facts;
}

/// The keys (entry pointers marked by adding 1000) after inserting the facts one by one.
std::vector<uint32_t> InsertAll(const std::vector<SearchPointerFacts>& incoming,
                                SearchPointerRule rule) {
    std::vector<SearchPointerFacts> placed;
    for (const SearchPointerFacts& facts : incoming)
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(rule(placed, facts)), facts);
    std::vector<uint32_t> keys;
    for (const SearchPointerFacts& facts : placed)
        keys.push_back(facts.key + (facts.isEntry ? 1000 : 0));
    return keys;
}

TEST(SearchPointerOrder, MenusEntryFirstThenAscendingAfterEqualIds) {
    EXPECT_EQ(InsertAll({Facts(3), Facts(1), Facts(2), Facts(5, true)}, MenuPointerPosition),
              (std::vector<uint32_t>{1005, 1, 2, 3}));
    // A second pointer with an equal id lands after the first.
    std::vector<SearchPointerFacts> existing = {Facts(1), Facts(2, false, "a"), Facts(3)};
    EXPECT_EQ(MenuPointerPosition(existing, Facts(2)), 2u);
}

TEST(SearchPointerOrder, MenuRunsOfOneParentalGroupAreNeverSplit) {
    const std::vector<SearchPointerFacts> existing = {Facts(1), Facts(2, false, "g"),
                                                      Facts(5, false, "g"), Facts(9)};
    // Would go between the two of group g by its id: it goes after the run instead.
    EXPECT_EQ(MenuPointerPosition(existing, Facts(3)), 3u);
    // A pointer of group g joins the end of its run.
    EXPECT_EQ(MenuPointerPosition(existing, Facts(7, false, "g")), 3u);
    // An entry menu goes before every non-entry menu.
    EXPECT_EQ(MenuPointerPosition(existing, Facts(8, true)), 0u);
}

TEST(SearchPointerOrder, TitlesByNumberEntryFirstWithinATitle) {
    EXPECT_EQ(InsertAll({Facts(2), Facts(1), Facts(1, true)}, TitlePointerPosition),
              (std::vector<uint32_t>{1001, 1, 2}));
    const std::vector<SearchPointerFacts> existing = {Facts(1, true), Facts(1, false, "g"),
                                                      Facts(1, false, "g"), Facts(2)};
    // A pointer of group g joins the end of its group's run within the title.
    EXPECT_EQ(TitlePointerPosition(existing, Facts(1, false, "g")), 3u);
    // Without a group, it goes after the title's pointers.
    EXPECT_EQ(TitlePointerPosition(existing, Facts(1)), 3u);
    EXPECT_EQ(TitlePointerPosition(existing, Facts(3)), 4u);
}

TEST(SearchPointerOrder, SortedOrderKeepsTheElements) {
    AVTreeNode a, b, c;
    std::vector<SearchPointerFacts> old = {Facts(3), Facts(5, true), Facts(1)};
    old[0].element = &a;
    old[1].element = &b;
    old[2].element = &c;
    EXPECT_EQ(SortedOrder(old, MenuPointerPosition), (std::vector<AVTreeNode*>{&b, &c, &a}));
}

}  // namespace
}  // namespace lumora
