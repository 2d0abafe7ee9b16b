// Where the video manager and the title sets put their parts, and how runs of parental program
// chains become blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor_test_support.h"
#include "navigation/parental_blocks.h"
#include "navigation/vmg_layout.h"
#include "navigation/vts_layout.h"
#include "records/vtsi.h"

namespace lumora {
namespace {

constexpr uint32_t kThreeSectors = 3 * 2048;  // L = b = 2

TEST(VideoManagerPlacement, SectorsFollowTheInformationFileAndMenus) {
    const VMGPlacement withMenus = PlaceVideoManager(kThreeSectors, 100, 1);
    EXPECT_EQ(withMenus.infoLastSector, 2u);
    EXPECT_EQ(withMenus.lastSector, 121u);
    EXPECT_EQ(withMenus.menuVobsStart, 3u);

    const VMGPlacement noMenus = PlaceVideoManager(kThreeSectors, 0, 0);
    EXPECT_EQ(noMenus.lastSector, 2u * 2 + 17);
    EXPECT_EQ(noMenus.menuVobsStart, 0u);

    EXPECT_EQ(PlaceTitleSets(121, {500, 70, 9}), (std::vector<uint32_t>{122, 622, 692}));
    EXPECT_NE(testing::ThrownText([] { PlaceVideoManager(kThreeSectors, 0xFFFFFFF0u, 1); }), "");
}

TEST(VideoManagerPlacement, MoreThan99TitleSetsOrTitlesAreRefused) {
    EXPECT_NO_THROW(CheckVolumeLimits(99, 99));
    EXPECT_NE(testing::ThrownText([] { CheckVolumeLimits(100, 1); }).find("Title sets"),
              std::string::npos);
    EXPECT_NE(testing::ThrownText([] { CheckVolumeLimits(1, 100); }).find("Titles on one disc"),
              std::string::npos);
    EXPECT_NE(testing::ThrownText([] { PlaceTitleSets(0, std::vector<uint64_t>(100, 1)); }), "");
}

TEST(TitleSetPlacement, SectorsOfMenusTitlesAndBackup) {
    const VTSPlacement set = PlaceTitleSet(kThreeSectors, 100, 1, 1000);
    EXPECT_EQ(set.infoLastSector, 2u);
    EXPECT_EQ(set.menuVobsStart, 3u);
    EXPECT_EQ(set.titleVobsStart, 103u);
    EXPECT_EQ(set.lastSector, 1121u);

    const VTSPlacement noMenus = PlaceTitleSet(kThreeSectors, 0, 0, 1000);
    EXPECT_EQ(noMenus.menuVobsStart, 0u);
    EXPECT_EQ(noMenus.titleVobsStart, 3u);
}

// A title set record with a time map table and menu attributes, laid out as the filler does.
TEST(TitleSetPlacement, LayOutStoresSectorsAndClearsMenusWithoutMaterial) {
    VTSI vtsi;
    vtsi.Attach();
    vtsi.Clear();
    vtsi.VTS_TMAPT.resize(1);
    vtsi.VTS_TMAPT[0].Attach(nullptr, &vtsi);
    vtsi.VTS_TMAPT[0].Clear();
    vtsi.VTSI_MAT.VTS_ATRI.VTSM_V_ATR.tvSystem.Set(1);
    LayOutTitleSet(vtsi, 0, 0, 1000, false);

    const VTSI_MAT& mat = vtsi.VTSI_MAT;
    EXPECT_EQ(mat.VTSI_MAT_EA.Get(), 2047u);
    EXPECT_EQ(mat.VTSM_VOBS_SA.Get(), 0u);
    EXPECT_EQ(mat.VTS_ATRI.VTSM_V_ATR.tvSystem.Get(), 0u) << "menu attributes cleared";
    // Tables in file order, one sector each: management table, parts of title, program
    // chains, time maps at byte 6144, then cell addresses and VOBU map.
    EXPECT_EQ(mat.VTS_PTT_SRPT_SA.Get(), 1u);
    EXPECT_EQ(mat.VTS_PGCIT_SA.Get(), 2u);
    EXPECT_EQ(mat.VTSM_PGCI_UT_SA.Get(), 0u) << "absent";
    EXPECT_EQ(mat.VTS_TMAPT_SA.Get(), 3u);
    EXPECT_EQ(mat.VTS_VOBU_ADMAP_SA.Get(), 5u);
    EXPECT_EQ(mat.VTSI_EA.Get(), 5u);
    EXPECT_EQ(mat.VTSTT_VOBS_SA.Get(), 6u);
    EXPECT_EQ(mat.VTS_EA.Get(), 1000u + 2 * 5 + 17);
    EXPECT_EQ(vtsi.VTS_TMAPT[0].VTS_TMAPTI.VTS_TMAPT_EA.Get(), 7u);
}

// Block mode after the first pass (1: the chain has a parental group), and what marking makes
// of each row.
TEST(ParentalBlocks, RunsGetFirstMiddleAndLast) {
    struct Case {
        std::vector<uint32_t> modes, marked, types;
    };
    const Case cases[] = {
        {{0, 1, 1, 1, 0}, {0, 1, 2, 3, 0}, {0, 1, 1, 1, 0}},
        {{1}, {1}, {1}},
        {{0, 1, 1}, {0, 1, 3}, {0, 1, 1}},
        {{1, 0, 1, 1}, {1, 0, 1, 3}, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<VTS_PGCI_SRP> pointers(c.modes.size());
        std::vector<ParentalBlockFields> fields;
        for (size_t i = 0; i < pointers.size(); ++i) {
            pointers[i].Attach();
            pointers[i].VTS_PGC_CAT.blockMode.Set(c.modes[i]);
            fields.push_back(
                {pointers[i].VTS_PGC_CAT.blockMode, pointers[i].VTS_PGC_CAT.blockType});
        }
        MarkParentalBlocks(fields);
        for (size_t i = 0; i < pointers.size(); ++i) {
            EXPECT_EQ(pointers[i].VTS_PGC_CAT.blockMode.Get(), c.marked[i]) << i;
            EXPECT_EQ(pointers[i].VTS_PGC_CAT.blockType.Get(), c.types[i]) << i;
        }
    }
}

}  // namespace
}  // namespace lumora
