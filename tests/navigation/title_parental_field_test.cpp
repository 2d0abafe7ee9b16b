#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "navigation/sector_arithmetic.h"

namespace lumora {
namespace {

// tt1's entry chain is in group g1 with one member of tt1 outside it, one of another group, one
// of another title in the same group and one in the menu domain; tt2's entry chain has no group
// although another chain of tt2 carries a field; tt3 has no entry chain in the title domain.
constexpr char kChains[] = R"(DVDTitle = { PGC = [
    p1 = { domain = "VTS"; ttIDReference = "tt1"; entryType = 1; PTL_ID_FLD = 1;
           parentalGroupIDReference = "g1"; },
    p2 = { domain = "VTS"; ttIDReference = "tt1"; PTL_ID_FLD = 4;
           parentalGroupIDReference = "g1"; },
    p3 = { domain = "VTS"; ttIDReference = "tt1"; PTL_ID_FLD = 16;
           parentalGroupIDReference = "g2"; },
    p4 = { domain = "VTS"; ttIDReference = "tt9"; PTL_ID_FLD = 64;
           parentalGroupIDReference = "g1"; },
    p5 = { domain = "VTSM"; ttIDReference = "tt1"; PTL_ID_FLD = 256;
           parentalGroupIDReference = "g1"; },
    p6 = { domain = "VTS"; ttIDReference = "tt1"; PTL_ID_FLD = 1024; },
    p7 = { domain = "VTS"; ttIDReference = "tt2"; entryType = 1; PTL_ID_FLD = 2; },
    p8 = { domain = "VTS"; ttIDReference = "tt2"; PTL_ID_FLD = 8; },
    p9 = { domain = "VTSM"; ttIDReference = "tt3"; entryType = 1; PTL_ID_FLD = 32; }
  ]; })";

TEST(TitleParentalField, TheEntryChainsGroupAloneContributes) {
    testing::Script script(kChains);
    LMEditor root = script.Editor();
    EXPECT_EQ(GetTitleParentalIDField(root, "tt1"), 1 | 4);
    EXPECT_EQ(GetTitleParentalIDField(root, "tt2"), 2) << "no group: the entry chain's field";
    EXPECT_EQ(GetTitleParentalIDField(root, "tt3"), 0) << "no entry chain in the title domain";
    EXPECT_EQ(GetTitleParentalIDField(root, "nothing"), 0);
    EXPECT_EQ(script.Changes(), 0u) << "reading the field changes nothing";
}

TEST(TitleParentalField, SectorArithmeticCountsWholeSectors) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {2048, 0}, {2049, 1}, {4096, 1}, {4097, 2}, {6144 + 1, 3}, {0xFFFFFFFF, 0x1FFFFF}};
    for (const auto& [size, sector] : cases) EXPECT_EQ(LastSectorOfSize(size), sector) << size;
}

}  // namespace
}  // namespace lumora
