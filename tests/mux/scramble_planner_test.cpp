/*
 * Tests ScramblePlanner's choice of packs to mark in a VOBU and the pack queries that locate
 * access units within packs. Each case builds pack lists over fixed-size chunk plans. A VobuEntry
 * serves as the program-stream entry that every pack refers to, and each list has an SCR table
 * sized to its packs. Pack cursors walk the lists. For scrambling, the navigation pack goes to the
 * planner first, then each data pack, and the indexes of the marked packs are collected.
 */
#include "mux/scramble_planner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "mux/pack_list_map.h"
#include "mux/pack_queries.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/pci_au_list.h"

namespace lumora {
namespace {

using testing::FixedChunkPlan;

constexpr int64_t kSecond = 27000000;
constexpr int64_t kAC3Frame = 42336000;

// Reports cell 1 and the given CSS flag; with the flag false, the planner marks nothing.
class VobuEntry : public ProgramStreamEntry {
  public:
    VobuEntry(int32_t packs, int64_t play, bool css) : css_(css) {
        SetPackCount(packs);
        SetPlayTime(play);
    }
    uint32_t CellID() const override { return 1; }
    bool CSSFlag() const override { return css_; }

  private:
    bool css_;
};

PackList MakeList(const AUList& aus, uint32_t pack_bytes, uint32_t packs,
                  ProgramStreamEntry* entry) {
    // The chunk plan's 23 shows up as the 23-byte start of the first access unit in the pack-query
    // cases.
    PackList list(aus, nullptr, std::make_unique<FixedChunkPlan>(23, 0, pack_bytes));
    // Every pack points at the same entry, so they all belong to one VOBU.
    for (uint32_t i = 0; i < packs; ++i) list.Append({pack_bytes, entry});
    list.SizeSCRTable(packs);
    return list;
}

// The indexes (after the navigation pack) of the packs marked in one VOBU.
std::vector<uint32_t> Marked(uint32_t packs, int64_t play, bool css) {
    VobuEntry vobu(static_cast<int32_t>(packs), play, css);
    PCIAUList nav(PlanStreamType::kNAV, 540000);
    nav.AddAU({0, play, 0, 0, 0, 0});
    AudioAUList ac3(PlanStreamType::kAC3);
    for (uint32_t i = 0; i < packs; ++i) ac3.AddAU({100, i * kAC3Frame});
    PackList nav_list = MakeList(nav, PCIAUList::kNAVUnitBytes, 1, &vobu);
    // One pack fewer than the VOBU count, because the navigation pack is the first; Marked(11,
    // ...) has data packs 1 to 10.
    PackList data_list = MakeList(ac3, 100, packs - 1, &vobu);

    ScramblePlanner planner;
    planner.Reset();
    std::vector<uint32_t> marked;
    // The navigation pack itself is never marked.
    EXPECT_FALSE(planner.PlanVobu(nav_list.Begin()));
    uint32_t index = 1;
    for (Pack pack = data_list.Begin(); !pack.AtEnd(); ++pack, ++index) {
        if (planner.PlanVobu(pack)) marked.push_back(index);
    }
    return marked;
}

TEST(ScramblePlannerTest, MarksGrowWithPlayTimeAndStayBelowHalfAndTheCap) {
    // Ten data packs over half a second give the odd indexes, 5 of 10. A second gives 150 marks,
    // three seconds still give 150, and a tenth of a second gives 15.
    EXPECT_EQ(Marked(11, kSecond / 2, true), (std::vector<uint32_t>{1, 3, 5, 7, 9}));
    EXPECT_EQ(Marked(1001, kSecond, true).size(), 150u);
    EXPECT_EQ(Marked(2001, 3 * kSecond, true).size(), 150u);
    EXPECT_EQ(Marked(1001, kSecond / 10, true).size(), 15u);
    EXPECT_TRUE(Marked(11, kSecond / 2, false).empty());
}

TEST(ScramblePlannerTest, ANavigationPackAloneMarksNothing) {
    // A VOBU of one pack leaves the planner only the navigation pack.
    VobuEntry vobu(1, kSecond, true);
    PCIAUList nav(PlanStreamType::kNAV, 540000);
    nav.AddAU({0, kSecond, 0, 0, 0, 0});
    PackList nav_list = MakeList(nav, PCIAUList::kNAVUnitBytes, 1, &vobu);
    ScramblePlanner planner;
    planner.Reset();
    EXPECT_FALSE(planner.PlanVobu(nav_list.Begin()));
}

TEST(PackQueriesTest, FirstAUAndItsOffsetFollowTheCursor) {
    // AUs of 1500 bytes cut into packs of 1000: pack 1 begins 1000 bytes into AU 0, no AU
    // begins in pack 2, AU 2 begins pack 3.
    VobuEntry vobu(4, kSecond, false);
    AudioAUList ac3(PlanStreamType::kAC3);
    for (int i = 0; i < 4; ++i) ac3.AddAU({1500, i * kAC3Frame});
    // Six packs of 1000 bytes over four AUs of 1500 bytes, 6000 bytes in all.
    PackList list = MakeList(ac3, 1000, 6, &vobu);
    struct Case {
        uint32_t first_au;
        uint32_t offset;
        uint64_t position;
    };
    // Position is the number of stream bytes before the pack. AU 1 begins 500 bytes into pack 1,
    // after the same 23 as pack 0. In pack 2 no AU begins, so its first AU is the next one, 2, at
    // offset kPackBytes, past the pack's end.
    const Case cases[] = {{0, 23, 0}, {1, 23 + 500, 1000}, {2, kPackBytes, 2000}, {2, 23, 3000}};
    Pack pack = list.Begin();
    for (const Case& c : cases) {
        EXPECT_EQ(FirstAUIndexInPack(pack), c.first_au) << pack.Index();
        EXPECT_EQ(FirstAUOffsetInPack(pack), c.offset) << pack.Index();
        EXPECT_EQ(PackStreamPosition(pack), c.position) << pack.Index();
        EXPECT_EQ(IsFirstPackOfList(pack), pack.Index() == 0);
        ++pack;
    }
    Pack last = list.Begin();
    // Five steps reach index 5, the last of the six packs.
    for (int i = 0; i < 5; ++i) ++last;
    EXPECT_TRUE(IsLastPackOfList(last));
    EXPECT_FALSE(IsLastPackOfList(list.Begin()));
}

TEST(PackQueriesTest, LPCMFrameNumberCountsTheFirstBeginningAUModuloTwenty) {
    VobuEntry vobu(30, kSecond, false);
    AudioAUList ac3(PlanStreamType::kAC3);
    for (int i = 0; i < 30; ++i) ac3.AddAU({100, i * kAC3Frame});
    PackList list = MakeList(ac3, 100, 30, &vobu);
    Pack pack = list.Begin();
    // With one 100-byte AU per 100-byte pack, AU 22 begins pack 22, and 22 modulo 20 is 2.
    for (int i = 0; i < 22; ++i) ++pack;
    EXPECT_EQ(LPCMFrameNumber(pack), 2);
}

}  // namespace
}  // namespace lumora
