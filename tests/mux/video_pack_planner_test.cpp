#include "mux/video_pack_planner.h"

#include <gtest/gtest.h>

#include <vector>

#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

using testing::Leaves;
using testing::PackView;

constexpr int64_t kField = 540000;
// A frame is two fields, 1,080,000 ticks.
constexpr int64_t kFrame = 2 * kField;

struct Picture {
    uint32_t type;
    uint32_t size;
    bool sequence_end = false;
};

// A closed GOP per I picture, each picture presented one frame after the one before.
VideoAUList Pictures(const std::vector<Picture>& pictures) {
    VideoAUList list(kField);
    int64_t pts = 0;
    for (const Picture& picture : pictures) {
        VideoAURecord record;
        record.size = picture.size;
        record.pts = pts;
        record.duration = kFrame;
        record.gop_start = picture.type == 1;
        record.picture_coding_type = picture.type;
        record.picture_structure = 3;
        record.top_field_first = true;
        record.sequence_end = picture.sequence_end;
        list.AddAU(record);
        pts += kFrame;
    }
    // Completes the list at the end time of the last picture.
    list.Complete(pts);
    return list;
}

std::vector<PackView> Plan(const VideoAUList& list, const Leaves& leaves) {
    PackListMap map;
    PlanVideoPacks(map, nullptr, &list, leaves.Begin());
    // Views the list planned for video stream 0.
    return testing::ViewPacks(*FindPackList(map, {PlanStreamType::kVideo, 0}));
}

TEST(VideoPackPlannerTest, FirstPackCarriesBufferFieldAndBothTimeStamps) {
    const VideoAUList list = Pictures({{1, 5000}, {2, 3000}});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kFrame}));
    ASSERT_GE(packs.size(), 4u);
    // The first chunk and the picture bytes fill the pack: 36 + 2012 = 2048. Inside the GOP the
    // split is 23 + 2025, so the buffer field and both stamps cost 13 bytes.
    EXPECT_EQ(packs[0].chunks[0].size, 36u);
    EXPECT_EQ(packs[0].au_bytes, 2012u);
    EXPECT_TRUE(packs[0].has_pts);
    EXPECT_TRUE(packs[0].has_dts);
    EXPECT_EQ(packs[0].pts, list.Begin().PTS());
    EXPECT_EQ(packs[0].dts, list.Begin().Time());
    // Inside the GOP: plain headers, full packs, no stamps.
    EXPECT_EQ(packs[1].chunks[0].size, 23u);
    EXPECT_EQ(packs[1].au_bytes, 2025u);
    EXPECT_FALSE(packs[1].has_pts);
    for (const PackView& pack : packs) EXPECT_EQ(pack.Total(), kPackBytes);
}

// The second pack starts 2012 bytes into the first picture; the next I picture starts k bytes
// into it.
TEST(VideoPackPlannerTest, AnIPictureStartBeyondTheStampedRoomWaitsForTheNextPack) {
    struct Case {
        uint32_t k;
        bool stamped;
        uint32_t au_bytes;
        uint32_t padding;
    };
    for (const Case& c : {Case{2014, true, 2015, 0}, Case{2015, false, 2015, 10},
                          Case{2020, false, 2015, 10}, Case{2024, false, 2015, 10}}) {
        const VideoAUList list = Pictures({{1, 2012 + c.k}, {1, 3000}});
        const std::vector<PackView> packs = Plan(list, Leaves({10 * kFrame}));
        ASSERT_GE(packs.size(), 3u);
        EXPECT_EQ(packs[1].has_pts, c.stamped) << c.k;
        EXPECT_EQ(packs[1].au_bytes, c.au_bytes) << c.k;
        EXPECT_EQ(packs[1].ChunkSize(ChunkKind::kPESPadding), c.padding) << c.k;
        if (!c.stamped) {
            EXPECT_TRUE(packs[2].has_pts) << c.k;
            EXPECT_EQ(packs[2].chunks[0].size, 33u) << c.k;
        }
    }
}

TEST(VideoPackPlannerTest, APackWithTwoPictureStartsEndsBeforeAnIPictureStart) {
    const VideoAUList list = Pictures({{1, 2112}, {2, 100}, {2, 100}, {1, 1000}});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kFrame}));
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[1].au_bytes, 300u);
    EXPECT_FALSE(packs[1].has_pts);
    EXPECT_EQ(packs[2].start_au, 3u);
    EXPECT_EQ(packs[2].start_offset, 0u);
    EXPECT_TRUE(packs[2].has_pts);
}

// A reader gives a packet's time stamps to the first picture that starts in it, so an I picture
// never shares its stamped pack with the start of a picture before it.
TEST(VideoPackPlannerTest, APackWithOnePictureStartEndsBeforeAnIPictureStart) {
    const VideoAUList list = Pictures({{1, 2112}, {3, 100}, {1, 1000}});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kFrame}));
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[1].au_bytes, 200u);
    EXPECT_FALSE(packs[1].has_pts);
    EXPECT_EQ(packs[2].start_au, 2u);
    EXPECT_EQ(packs[2].start_offset, 0u);
    EXPECT_TRUE(packs[2].has_pts);
}

TEST(VideoPackPlannerTest, NoPackTakesAPicturePresentedAtOrAfterItsVOBUsEnd) {
    const VideoAUList list = Pictures({{1, 100}, {2, 100}, {1, 100}, {2, 100}});
    // Two VOBUs of two frames each. The third picture is presented at 2 × kFrame, exactly at the
    // first VOBU's end, so it goes to the second leaf's pack.
    const Leaves leaves({2 * kFrame, 2 * kFrame});
    const std::vector<PackView> packs = Plan(list, leaves);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].au_bytes, 200u);
    EXPECT_EQ(packs[0].entry, &leaves[0]);
    EXPECT_EQ(packs[1].au_bytes, 200u);
    EXPECT_EQ(packs[1].entry, &leaves[1]);
    EXPECT_EQ(leaves[0].PackCount(), 1);
    EXPECT_EQ(leaves[1].PackCount(), 1);
}

// The first pack has room for 2012 picture bytes, which leaves 2 bytes for a 4-byte end code. The
// last picture byte moves with the code: 2009 bytes plus 3 of stuffing, then a pack with 1 byte
// and the code.
TEST(VideoPackPlannerTest, ASequenceEndWithTwoBytesOfRoomMovesItsLastByteAndTheEndCode) {
    const VideoAUList list = Pictures({{1, 2010, true}});
    const std::vector<PackView> packs = Plan(list, Leaves({10 * kFrame}));
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].au_bytes, 2009u);
    EXPECT_EQ(packs[0].ChunkSize(ChunkKind::kSequenceEndCode), 0u);
    EXPECT_EQ(packs[0].ChunkSize(ChunkKind::kStuffing), 3u);
    EXPECT_EQ(packs[1].au_bytes, 1u);
    EXPECT_EQ(packs[1].ChunkSize(ChunkKind::kSequenceEndCode), 4u);
    EXPECT_EQ(packs[1].Total(), kPackBytes);
}

}  // namespace
}  // namespace lumora
