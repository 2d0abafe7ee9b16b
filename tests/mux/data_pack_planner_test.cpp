/*
 * Plans packs for subpicture, navigation and other data-stream AU lists, then checks the resulting
 * layouts through the fixture's pack views. Each test fills an AU list and hands it to the planner
 * together with a run of VOBU-length leaves. It then compares the header, private-header, AU-data
 * and padding chunk sizes, the time stamps and the leaf each pack was given. The chunk sizes of a
 * pack add up to 2048 bytes, so changing one size means another must change to balance it.
 */
#include "mux/data_pack_planner.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "mux/dvd_audio_pack_planner.h"
#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/divx_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/program_end_au_list.h"
#include "planning/spu_au_list.h"

namespace lumora {
namespace {

using testing::Leaves;
using testing::PackView;

// kVOBU is 30 fields, which is 16,200,000 in the units of the AU time stamps and durations; the
// leaves are built from multiples of it.
constexpr int64_t kField = 540000;
constexpr int64_t kVOBU = 30 * kField;

// Plans one stream into a fresh map under the given stream index and returns its packs. The
// planned list is looked up by the AU list's own stream type plus that index, so a mismatched
// index gives an empty result and a failure. Every planned pack must also have its own SCR table
// entry.
std::vector<PackView> Plan(const AUList& list, const Leaves& leaves, uint32_t index = 0) {
    PackListMap map;
    EXPECT_TRUE(PlanStreamPacks(map, nullptr, &list, leaves.Begin(), index));
    PackList* planned = FindPackList(map, StreamKey{list.StreamType(), index});
    EXPECT_NE(planned, nullptr);
    if (planned == nullptr) return {};
    EXPECT_EQ(planned->SCRTableSize(), planned->PackCount());
    return testing::ViewPacks(*planned);
}

// Traces the split of 5000 bytes. The first pack has a 31-byte header with the buffer field and
// PTS, plus a 1-byte sub-header, leaving 2048-31-1 = 2016 bytes. The second has a 23-byte header,
// leaving 2024. The last 5000-2016-2024 = 960 bytes are followed by 1064 padding bytes to fill
// 2048-23-1.
TEST(SPUPackPlannerTest, AFirstUnitOf5000BytesFillsTwoPacksAndPadsTheThird) {
    SPUAUList list(300);
    list.AddAU({5000, 0, 27000000});
    list.AddAU({600, 900000, 27000000});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kVOBU}), 2);
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_EQ(packs[0].chunks[0].size, 31u);
    EXPECT_EQ(packs[0].ChunkSize(ChunkKind::kPrivateHeader), 1u);
    EXPECT_EQ(packs[0].au_bytes, 2016u);
    EXPECT_TRUE(packs[0].has_pts);
    EXPECT_EQ(packs[0].pts, list.Begin().PTS());
    EXPECT_EQ(packs[1].chunks[0].size, 23u);
    EXPECT_EQ(packs[1].au_bytes, 2024u);
    EXPECT_FALSE(packs[1].has_pts);
    EXPECT_EQ(packs[2].au_bytes, 960u);
    EXPECT_EQ(packs[2].ChunkSize(ChunkKind::kPESPadding), 1064u);
    // The later unit starts a pack of its own, with a PTS but no buffer field.
    EXPECT_EQ(packs[3].chunks[0].size, 28u);
    EXPECT_TRUE(packs[3].has_pts);
}

// The first two units share PTS 0 and are packed together as 1000 bytes. The third, presented at
// 3000, starts a new pack even though the first pack has room left.
TEST(SPUPackPlannerTest, UnitsPresentedTogetherShareAPackLaterOnesDoNot) {
    SPUAUList list(300);
    list.AddAU({500, 0, 27000000});
    list.AddAU({500, 0, 27000000});
    list.AddAU({500, 3000, 27000000});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kVOBU}));
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].au_bytes, 1000u);
    EXPECT_EQ(packs[1].au_bytes, 500u);
}

// The units are presented at 10 to 12 VOBUs, past the end of the two leaves. Yet all three
// 3000-byte units, two packs each and six in all, land on the last leaf and none on the first.
TEST(SPUPackPlannerTest, UnitsPresentedAfterTheLastVOBUAllGoIntoIt) {
    SPUAUList list(300);
    for (int i = 0; i < 3; ++i) list.AddAU({3000, (10 + i) * kVOBU, kVOBU});
    const Leaves leaves({kVOBU, kVOBU});
    const std::vector<PackView> packs = Plan(list, leaves);
    ASSERT_EQ(packs.size(), 6u);
    for (const PackView& pack : packs) EXPECT_EQ(pack.entry, &leaves[1]);
    EXPECT_EQ(leaves[0].PackCount(), 0);
    EXPECT_EQ(leaves[1].PackCount(), 6);
}

// NAV units map one-to-one onto leaves. Three units over three leaves give one pack per leaf, each
// with a 44-byte header, a 1-byte sub-header and the fixed unit size, padded out to 2048.
TEST(NAVPackPlannerTest, OnePackPerVOBUAndNoMoreUnitsThanVOBUs) {
    PCIAUList list(PlanStreamType::kNAV, kField);
    for (int i = 0; i < 3; ++i) list.AddAU({i * kVOBU, kVOBU, 0, 0, 0, 0});
    const Leaves leaves({kVOBU, kVOBU, kVOBU});
    const std::vector<PackView> packs = Plan(list, leaves);
    ASSERT_EQ(packs.size(), 3u);
    for (size_t i = 0; i < packs.size(); ++i) {
        EXPECT_EQ(packs[i].entry, &leaves[i]);
        EXPECT_EQ(leaves[i].PackCount(), 1);
        EXPECT_EQ(packs[i].chunks[0].size, 44u);
        EXPECT_EQ(packs[i].ChunkSize(ChunkKind::kPrivateHeader), 1u);
        EXPECT_EQ(packs[i].au_bytes, PCIAUList::kNAVUnitBytes);
        EXPECT_EQ(packs[i].ChunkSize(ChunkKind::kPESPadding), 2048u - 44 - 1 - 979);
    }
    // PlanNAVPacks throws logic_error when there are more units (three) than leaves (two), and
    // also when no list is given.
    PackListMap map;
    EXPECT_THROW(PlanNAVPacks(map, nullptr, &list, Leaves({kVOBU, kVOBU}).Begin()),
                 std::logic_error);
    EXPECT_THROW(PlanNAVPacks(map, nullptr, nullptr, leaves.Begin()), std::logic_error);
}

// One row per kind: the first pack's header, private header and AU bytes.
TEST(DataPackPlannerTest, FirstPackLayoutOfEachKind) {
    // Builds one AU list of each remaining kind. The two PCM-coded lists get 20 AUs on their grid
    // spacing; the others get a single unit.
    PCMCodingMode apcm;
    apcm.SetChannelAssignment(1);
    apcm.SetBitsPerSample(24);
    apcm.SetSamplingRate(48000);
    auto apcm_list = std::make_unique<AudioAUList>(apcm);
    for (int i = 0; i < 20; ++i) {
        apcm_list->AddAU({apcm.FrameBytes(), i * apcm_list->Grid().Spacing()});
    }
    PCMCodingMode mlp;
    mlp.SetChannelAssignment(1);
    mlp.SetSamplingRate(48000);
    mlp.SetAudioType(static_cast<int32_t>(PlanStreamType::kMLP48));
    auto mlp_list = std::make_unique<MLPAUList>(mlp);
    for (int i = 0; i < 20; ++i) mlp_list->AddAU({900, i * mlp_list->Grid().Spacing(), 0});
    auto rti = std::make_unique<RTIAUList>(300);
    rti->AddAU({300, 0, 27000000});
    auto hli = std::make_unique<PCIAUList>(PlanStreamType::kHLI, kField);
    hli->AddAU({0, kVOBU, 0, 1, 0, kVOBU});
    auto divx = std::make_unique<DIVXAUList>(300);
    divx->AddAU({0, 0});
    auto end = std::make_unique<ProgramEndAUList>();

    // Each row owns its list, so the rows array takes the lists by move; the kind name tags
    // failure messages.
    struct Row {
        const char* kind;
        std::unique_ptr<AUList> list;
        uint32_t header;
        uint32_t private_header;
        uint32_t au_bytes;
        bool has_dts;
    };
    Row rows[] = {
        {"A_PCM48", std::move(apcm_list), 49, 14, 1980, false},
        {"MLP48", std::move(mlp_list), 54, 10, 1984, true},
        {"RTI", std::move(rti), 31, 5, 300, false},
        {"HLI", std::move(hli), 41, 1, PCIAUList::kHLIUnitBytes, false},
        {"DIVX", std::move(divx), 23, 9, DIVXAUList::kUnitBytes, false},
        {"Program End", std::move(end), 23, 0, ProgramEndAUList::kEndCodeBytes, false},
    };
    // Each kind is planned against its own fresh pair of leaves. Only MLP's first pack carries a
    // DTS, and every first pack must total exactly kPackBytes, whatever chunk fills the rest.
    for (const Row& row : rows) {
        const Leaves leaves({kVOBU, kVOBU});
        const std::vector<PackView> packs = Plan(*row.list, leaves);
        ASSERT_FALSE(packs.empty()) << row.kind;
        EXPECT_EQ(packs[0].chunks[0].size, row.header) << row.kind;
        EXPECT_EQ(packs[0].ChunkSize(ChunkKind::kPrivateHeader), row.private_header) << row.kind;
        EXPECT_EQ(packs[0].au_bytes, row.au_bytes) << row.kind;
        EXPECT_EQ(packs[0].has_dts, row.has_dts) << row.kind;
        EXPECT_EQ(packs[0].Total(), kPackBytes) << row.kind;
    }
}

// All three DIVX units have PTS 0, yet each goes to its own leaf, unlike subpicture units
// presented together.
TEST(DataPackPlannerTest, DIVXPacksNeverShareALeaf) {
    DIVXAUList list(300);
    for (int i = 0; i < 3; ++i) list.AddAU({0, 0});
    const Leaves leaves({kVOBU, kVOBU, kVOBU});
    const std::vector<PackView> packs = Plan(list, leaves);
    ASSERT_EQ(packs.size(), 3u);
    for (size_t i = 0; i < packs.size(); ++i) EXPECT_EQ(packs[i].entry, &leaves[i]);
}

}  // namespace
}  // namespace lumora
