/*
 * Tests audio pack planning for the DVD-Video stream kinds (AC-3, DTS, MPEG audio and LPCM). Each
 * test plans evenly spaced frames through PlanStreamPacks into a PackListMap and inspects the
 * packs through PackView. The checks cover header sizes, AU bytes per pack, stuffing and padding,
 * and PTS and DTS presence. They also check which leaf entry (VOBU) each pack falls in and that
 * every AU byte is carried exactly once. AC3ChunkPlan is also driven directly to show how the
 * first pack differs from later ones, and unplannable streams must throw.
 */
#include "mux/audio_pack_planner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"

namespace lumora {
namespace {

using testing::Leaves;
using testing::PackView;
using testing::TestEntry;

// One second in 27 MHz ticks.
constexpr int64_t kSecond = 27000000;

// The time step between frames for each stream kind; DTS and all other kinds share the default.
int64_t Spacing(PlanStreamType type) {
    switch (type) {
        case PlanStreamType::kAC3:
            return 42336000;
        case PlanStreamType::kMPA:
            return 31752000;
        default:
            return 14112000;
    }
}

// Frames of equal size at evenly spaced times, starting from time 0.
AudioAUList Frames(PlanStreamType type, uint32_t size, int count) {
    AudioAUList list(type);
    for (int i = 0; i < count; ++i) list.AddAU({size, i * Spacing(type)});
    return list;
}

// PCM frames take their size from the coding mode and their spacing from the list's own grid.
AudioAUList PCMFrames(uint16_t bits, int count) {
    PCMCodingMode mode;
    mode.SetChannels(2);
    mode.SetBitsPerSample(bits);
    AudioAUList list(mode);
    const int64_t spacing = list.Grid().Spacing();
    for (int i = 0; i < count; ++i) list.AddAU({mode.FrameBytes(), i * spacing});
    return list;
}

// Plans the list as stream number 1 and returns the views of that stream's pack list; the result
// of FindPackList is used without a null check.
std::vector<PackView> Plan(const AUList& list, const Leaves& leaves) {
    PackListMap map;
    PlanStreamPacks(map, nullptr, &list, leaves.Begin(), 1);
    return testing::ViewPacks(*FindPackList(map, {list.StreamType(), 1}));
}

TEST(AudioPackPlannerTest, PackLayoutsOfTheDVDVideoKinds) {
    struct Case {
        const char* name;
        AudioAUList list;
        uint32_t first_header;
        uint32_t first_au_bytes;
        uint32_t later_au_bytes;
        uint32_t later_free;  // stuffing or padding
    };
    // The room of a later pack is its AU bytes plus its free bytes: 2016 + 0, 2013 + 3 and 2012 +
    // 4 all give 2016 for AC-3 and DTS, while 2008 + 5 and 2004 + 9 both give 2013 for LPCM.
    const Case cases[] = {
        {"AC-3 1536", Frames(PlanStreamType::kAC3, 1536, 40), 31, 2013, 2016, 0},
        {"DTS 2013", Frames(PlanStreamType::kDTS, 2013, 20), 31, 2013, 2013, 3},
        {"DTS 1006", Frames(PlanStreamType::kDTS, 1006, 20), 31, 2012, 2012, 4},
        {"LPCM 16", PCMFrames(16, 80), 31, 2008, 2008, 5},
        {"LPCM 24", PCMFrames(24, 80), 31, 2004, 2004, 9},
    };
    for (const Case& c : cases) {
        // A single 100-second leaf holds every frame, so no VOBU boundary affects the layout.
        const std::vector<PackView> packs = Plan(c.list, Leaves({100 * kSecond}));
        ASSERT_GE(packs.size(), 3u) << c.name;
        EXPECT_EQ(packs[0].chunks[0].size, c.first_header) << c.name;
        EXPECT_EQ(packs[0].au_bytes, c.first_au_bytes) << c.name;
        EXPECT_EQ(packs[1].au_bytes, c.later_au_bytes) << c.name;
        EXPECT_EQ(
            packs[1].ChunkSize(ChunkKind::kStuffing) + packs[1].ChunkSize(ChunkKind::kPESPadding),
            c.later_free)
            << c.name;
        uint64_t total = 0;
        for (const PackView& pack : packs) {
            EXPECT_TRUE(pack.has_pts) << c.name;
            EXPECT_FALSE(pack.has_dts) << c.name;
            // Every pack, whatever its kind, fills exactly kPackBytes.
            EXPECT_EQ(pack.Total(), kPackBytes) << c.name;
            total += pack.au_bytes;
        }
        // The AU bytes over all packs add up to the list total, so nothing is dropped or carried
        // twice.
        EXPECT_EQ(total, c.list.TotalBytes()) << c.name;
    }
}

TEST(AudioPackPlannerTest, AC3SecondPackCarriesTheThirdFramesPTS) {
    const AudioAUList list = Frames(PlanStreamType::kAC3, 1536, 10);
    const std::vector<PackView> packs = Plan(list, Leaves({100 * kSecond}));
    EXPECT_EQ(packs[0].pts, list.Begin().PTS());
    // The first pack carries bytes 0..2012, so frame 1 (starting at byte 1536) begins there. The
    // second pack carries bytes 2013..4028, and frame 2 (starting at 3072) is the first frame to
    // begin inside it, so its PTS is the one stamped.
    AUIterator third = list.Begin();
    third.Next();
    third.Next();
    EXPECT_EQ(packs[1].pts, third.PTS());
    // Later packs have a 28-byte header, 3 bytes fewer than the first pack's 31.
    EXPECT_EQ(packs[1].chunks[0].size, 28u);
}

TEST(AudioPackPlannerTest, OnlyThePackAtIndexZeroCountsTheBufferField) {
    // The first frame runs into the second pack, where the next frame begins.
    const AudioAUList list = Frames(PlanStreamType::kAC3, 2200, 3);
    const TestEntry leaf(0, 100 * kSecond);
    AC3ChunkPlan plan;
    AUByteIterator cursor(list.Begin());
    // The chunk plan for a pack is worked out from the cursor's position in the frames and the
    // room available.
    plan.Plan(leaf, cursor, kPackBytes);
    EXPECT_EQ(plan.Chunks()[0].size, 31u);
    EXPECT_EQ(plan.AUData(), 2013u);
    // Plan does not move the cursor, so the caller advances it by the AU bytes before planning the
    // next pack.
    cursor.Advance(plan.AUData());
    plan.Plan(leaf, cursor, kPackBytes);
    EXPECT_TRUE(plan.HasPTS());
    EXPECT_EQ(plan.Chunks()[0].size, 28u);
    // The second pack starts at byte 2013, inside frame 0, and frame 1 begins at byte 2200 inside
    // it, so it still gets a PTS. With the shorter header it has 2016 bytes of room.
    EXPECT_EQ(plan.AUData(), 2016u);
}

TEST(AudioPackPlannerTest, AnMPEGAudioPackOpeningAVOBUStartsOnAFrame) {
    const AudioAUList list = Frames(PlanStreamType::kMPA, 576, 200);
    // Three leaves mean two VOBU changes along the pack sequence.
    const Leaves leaves({kSecond / 2, kSecond / 2, 10 * kSecond});
    const std::vector<PackView> packs = Plan(list, leaves);
    int openings = 0;
    for (size_t i = 1; i < packs.size(); ++i) {
        EXPECT_TRUE(packs[i].has_pts);
        if (packs[i].entry == packs[i - 1].entry) continue;
        ++openings;
        // A pack that opens a new leaf starts on a frame boundary, with no bytes carried over from
        // a frame before it.
        EXPECT_EQ(packs[i].start_offset, 0u) << "pack " << i;
    }
    EXPECT_EQ(openings, 2);
    uint64_t total = 0;
    for (const PackView& pack : packs) total += pack.au_bytes;
    EXPECT_EQ(total, list.TotalBytes());
}

TEST(AudioPackPlannerTest, AnAudioPackBelongsToTheVOBUWhereItsLastFrameEnds) {
    const AudioAUList list = Frames(PlanStreamType::kAC3, 1536, 100);
    const Leaves leaves({kSecond, kSecond, 10 * kSecond});
    const std::vector<PackView> packs = Plan(list, leaves);
    int32_t counted = 0;
    // The leaves' pack counts add up to the number of packs, so each pack is counted in exactly
    // one leaf.
    for (size_t i = 0; i < leaves.size(); ++i) counted += leaves[i].PackCount();
    EXPECT_EQ(counted, static_cast<int32_t>(packs.size()));
    for (const PackView& pack : packs) {
        AUByteIterator last(list.Begin());
        // This is the index of the pack's last byte within the frames, given the fixed 1536-byte
        // frames; the frame holding that byte gives the end time.
        last.Advance(uint64_t{pack.start_au} * 1536 + pack.start_offset + pack.au_bytes - 1);
        const int64_t end = last.Iterator().PTS() + last.Iterator().Duration();
        EXPECT_LT(end, pack.entry->StopTime());
        // The end time must fall before the entry's stop time and, for every entry but the first,
        // at or after its start time.
        if (pack.entry != &leaves[0]) EXPECT_GE(end, pack.entry->StartTime());
    }
}

TEST(AudioPackPlannerTest, UnplannableStreamsEndInErrors) {
    const AudioAUList dts = Frames(PlanStreamType::kDTS, 1024, 4);
    try {
        // 1024-byte DTS frames fail with a named message.
        Plan(dts, Leaves({kSecond}));
        ADD_FAILURE() << "1024-byte DTS frames were planned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Illegal DTS data rate.");
    }
    const AudioAUList huge = Frames(PlanStreamType::kAC3, 2560, 20);
    // Frames of 2560 bytes fail as well; only the fact that something is thrown is checked.
    EXPECT_ANY_THROW(Plan(huge, Leaves({100 * kSecond})));
}

}  // namespace
}  // namespace lumora
