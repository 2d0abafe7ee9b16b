/*
 * Tests the shared pack layout and the pack list built on it. FixedChunkPlan lays out one pack
 * from an AU byte cursor, and the tests check that the chunks fill the pack exactly, how leftover
 * room is filled, and that the cursor is not moved. PackList records appended packs in runs, keeps
 * an SCR table, and is registered in a PackListMap by stream key. Pack and StreamChunkIterator
 * re-plan packs from their cursors while stepping both ways. DumpPack prints a pack as text.
 */
#include "mux/pack_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "mux/pack_dump.h"
#include "mux/pack_list_map.h"
#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"

namespace lumora {
namespace {

using testing::FixedChunkPlan;
using testing::Leaves;
using testing::TestEntry;

constexpr int64_t kAC3FrameGrid = 42336000;  // 32 ms in audio grid units

// Equal-sized AC3 frames, frame i starting at i times the grid.
AudioAUList AC3Frames(uint32_t size, int count) {
    AudioAUList list(PlanStreamType::kAC3);
    for (int i = 0; i < count; ++i) list.AddAU({size, i * kAC3FrameGrid});
    return list;
}

TEST(ChunkPlanTest, EveryLayoutFillsThePackExactly) {
    const AudioAUList frames = AC3Frames(500, 40);
    const TestEntry leaf(0, 27000000);
    // A fixed seed makes the 300 random layouts the same on every run.
    std::mt19937 random(41);
    for (int round = 0; round < 300; ++round) {
        const uint32_t header = 14 + random() % 40;
        const uint32_t private_header = random() % 15;
        // The budget ranges from 1 byte up to all room left after the two headers.
        const uint32_t budget = 1 + random() % (kPackBytes - header - private_header);
        AUByteIterator cursor(frames.Begin());
        // Stopping one byte short of the total keeps at least one AU byte ahead of the cursor.
        cursor.Advance(random() % (frames.TotalBytes() - 1));
        // An absolute byte position, compared after Plan to show that planning leaves the caller's
        // cursor where it was.
        const uint64_t before = cursor.Iterator().BytePosition() + cursor.GetOffset();

        FixedChunkPlan plan(header, private_header, budget);
        plan.Plan(leaf, cursor, kPackBytes);

        uint32_t total = 0;
        for (const Chunk& chunk : plan.Chunks()) total += chunk.size;
        EXPECT_EQ(total, kPackBytes);
        EXPECT_LE(plan.AUData(), budget);
        EXPECT_EQ(cursor.Iterator().BytePosition() + cursor.GetOffset(), before);
        const Chunk& last = plan.Chunks().back();
        // Room at the end is a padding packet of at least 8 bytes; room of under 8 bytes is
        // stuffing right after the header.
        if (last.kind == ChunkKind::kPESPadding) EXPECT_GE(last.size, 8u);
        if (plan.Chunks()[1].kind == ChunkKind::kStuffing) EXPECT_LT(plan.Chunks()[1].size, 8u);
    }
}

TEST(ChunkPlanTest, SmallRoomIsStuffingAfterTheHeaderLargerRoomAPaddingPacket) {
    const AudioAUList frames = AC3Frames(1500, 4);
    const TestEntry leaf(0, 27000000);
    struct Case {
        uint32_t free_space;
        std::vector<ChunkKind> kinds;
    };
    // The budget is the pack minus the 23-byte header minus free_space. The 1,500-byte frames make
    // the AU data span two chunks, since the first frame ends inside the pack.
    const Case cases[] = {
        {0, {ChunkKind::kHeader, ChunkKind::kAUData, ChunkKind::kAUData}},
        {7, {ChunkKind::kHeader, ChunkKind::kStuffing, ChunkKind::kAUData, ChunkKind::kAUData}},
        {8, {ChunkKind::kHeader, ChunkKind::kAUData, ChunkKind::kAUData, ChunkKind::kPESPadding}},
    };
    for (const Case& c : cases) {
        AUByteIterator cursor(frames.Begin());
        FixedChunkPlan plan(23, 0, kPackBytes - 23 - c.free_space);
        plan.Plan(leaf, cursor, kPackBytes);
        std::vector<ChunkKind> kinds;
        for (const Chunk& chunk : plan.Chunks()) kinds.push_back(chunk.kind);
        EXPECT_EQ(kinds, c.kinds) << "free space " << c.free_space;
        if (c.free_space != 0) {
            const auto found =
                std::find_if(plan.Chunks().begin(), plan.Chunks().end(), [](const Chunk& chunk) {
                    return chunk.kind == ChunkKind::kStuffing ||
                           chunk.kind == ChunkKind::kPESPadding;
                });
            // The single filler chunk takes exactly the free room.
            EXPECT_EQ(found->size, c.free_space);
        }
    }
}

TEST(ChunkPlanTest, AZeroBudgetIsRefused) {
    const AudioAUList frames = AC3Frames(1500, 2);
    AUByteIterator cursor(frames.Begin());
    FixedChunkPlan plan(23, 0, 0);
    EXPECT_THROW(plan.Plan(TestEntry(0, 1), cursor, kPackBytes), std::runtime_error);
}

TEST(PackListTest, RunsMergeEqualNeighboursAndRemoveLastUndoesAnAppend) {
    const AudioAUList frames = AC3Frames(1000, 6);
    TestEntry vobu(0, 27000000);
    PackList list(frames, nullptr, std::make_unique<FixedChunkPlan>(23, 0, 2025));
    // The first two appends have equal AU bytes, 2025, and merge into one run with a count of 2.
    // The 1000 starts a new run, while all three share one leaf run because they use the same
    // entry.
    for (uint32_t bytes : {2025u, 2025u, 1000u}) list.Append({bytes, &vobu});

    ASSERT_EQ(list.AUByteRuns().size(), 2u);
    EXPECT_EQ(list.AUByteRuns()[0].count, 2u);
    EXPECT_EQ(list.AUByteRuns()[0].value, 2025u);
    EXPECT_EQ(list.AUByteRuns()[1].count, 1u);
    EXPECT_EQ(list.AUByteRuns()[1].value, 1000u);
    ASSERT_EQ(list.LeafRuns().size(), 1u);
    EXPECT_EQ(list.LeafRuns()[0].count, 3u);

    // Removing the 1000-byte pack drops its one-pack run entirely, leaving one AU byte run.
    const PackRecord last = list.RemoveLast();
    EXPECT_EQ(last.au_bytes, 1000u);
    EXPECT_EQ(last.entry, &vobu);
    EXPECT_EQ(list.PackCount(), 2u);
    EXPECT_EQ(list.AUByteRuns().size(), 1u);
    EXPECT_EQ(list.LeafRuns().size(), 1u);
}

TEST(PackListTest, CopiesSCRsAndRegistration) {
    const AudioAUList frames = AC3Frames(1000, 2);
    TestEntry vobu(0, 27000000);
    auto list =
        std::make_unique<PackList>(frames, nullptr, std::make_unique<FixedChunkPlan>(23, 0, 2025));
    list->SetIndex(1);
    // Copying a list with no packs is allowed and keeps its key, including the index set above.
    PackList empty_copy(*list);
    EXPECT_EQ(empty_copy.Key(), (StreamKey{PlanStreamType::kAC3, 1}));

    list->Append({2000, &vobu});
    try {
        PackList copy(*list);
        ADD_FAILURE() << "a list with packs was copied";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "You just copied a PackList... did you mean to?");
    }

    // Sizing the table fills each slot with the AU list's start time until SetSCR overwrites it.
    // Reading past the table throws std::out_of_range.
    list->SizeSCRTable(1);
    EXPECT_EQ(list->SCR(0), frames.StartTime());
    list->SetSCR(0, 5000);
    EXPECT_EQ(list->SCR(0), 5000);
    EXPECT_THROW(list->SCR(1), std::out_of_range);

    PackListMap map;
    PackList* first = RegisterPackList(map, std::move(list));
    auto second =
        std::make_unique<PackList>(frames, nullptr, std::make_unique<FixedChunkPlan>(23, 0, 2025));
    second->SetIndex(1);
    // A second list with an equal key yields the list already registered, and the map's pack count
    // stays 1.
    EXPECT_EQ(RegisterPackList(map, std::move(second)), first);
    EXPECT_EQ(TotalPackCount(map), 1u);
}

TEST(PackListTest, AC3AndPCMOfOneIndexAreTwoEntriesAndAGenericAudioKeyIsASearch) {
    const AudioAUList ac3 = AC3Frames(1536, 1);
    PCMCodingMode mode;
    mode.SetChannels(2);
    const AudioAUList pcm(mode);
    PackListMap map;
    // PCM is registered before AC3; both use index 1.
    for (const AUList* au_list : std::initializer_list<const AUList*>{&pcm, &ac3}) {
        auto list = std::make_unique<PackList>(*au_list, nullptr,
                                               std::make_unique<FixedChunkPlan>(23, 0, 2025));
        list->SetIndex(1);
        RegisterPackList(map, std::move(list));
    }
    EXPECT_EQ(map.size(), 2u);
    // A search with the generic audio kind returns the AC3 list here. An exact lookup with that
    // kind finds nothing, and neither does a search for an index that has no list.
    PackList* found = FindMatchingPackList(map, {PlanStreamType::kAudio, 1});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Key(), (StreamKey{PlanStreamType::kAC3, 1}));
    EXPECT_EQ(FindPackList(map, {PlanStreamType::kAudio, 1}), nullptr);
    EXPECT_EQ(FindMatchingPackList(map, {PlanStreamType::kAudio, 2}), nullptr);
}

TEST(PackTest, StepsForwardAndBackAgreeAndStopAtTheEnds) {
    const AudioAUList frames = AC3Frames(1536, 30);
    const Leaves leaves({27000000});
    PackListMap map;
    PlanAC3Packs(map, nullptr, &frames, leaves.Begin(), 0);
    PackList& list = *FindPackList(map, {PlanStreamType::kAC3, 0});
    // The forward pass gives each pack's start AU, offset and chunk layout to compare against the
    // backward pass.
    const std::vector<testing::PackView> forward = testing::ViewPacks(list);
    ASSERT_GT(forward.size(), 10u);

    Pack pack = list.End();
    // Stepping back from End must rebuild every pack's cursor and chunks exactly as the forward
    // pass planned them.
    for (size_t i = forward.size(); i-- > 0;) {
        --pack;
        ASSERT_EQ(pack.Index(), i);
        EXPECT_EQ(pack.Cursor().Iterator().Index(), forward[i].start_au);
        EXPECT_EQ(pack.Cursor().GetOffset(), forward[i].start_offset);
        ASSERT_EQ(pack.Chunks().size(), forward[i].chunks.size());
        for (size_t c = 0; c < pack.Chunks().size(); ++c) {
            EXPECT_EQ(pack.Chunks()[c].kind, forward[i].chunks[c].kind);
            EXPECT_EQ(pack.Chunks()[c].size, forward[i].chunks[c].size);
        }
    }
    // Stepping back from pack 0 stays at 0, and stepping forward from End stays at PackCount.
    --pack;
    EXPECT_EQ(pack.Index(), 0u);
    Pack end = list.End();
    ++end;
    EXPECT_EQ(end.Index(), list.PackCount());

    const AudioAUList none(PlanStreamType::kAC3);
    PackList empty(none, nullptr, std::make_unique<FixedChunkPlan>(23, 0, 2025));
    EXPECT_TRUE(empty.Begin() == empty.End());
}

TEST(PackTest, ChunkWalksCrossPacksBothWaysAndNameBufferBytes) {
    const AudioAUList frames = AC3Frames(1536, 8);
    const Leaves leaves({27000000});
    PackListMap map;
    PlanAC3Packs(map, nullptr, &frames, leaves.Begin(), 0);
    PackList& list = *FindPackList(map, {PlanStreamType::kAC3, 0});

    StreamChunkIterator walk(list.Begin());
    uint32_t steps = 0;
    uint32_t buffer_bytes = 0;
    // The walk crosses pack boundaries on its own and stops once its current pack is the end.
    while (!walk.CurrentPack().AtEnd()) {
        if (walk.Chunk().IsBufferData()) buffer_bytes += walk.Chunk().Size();
        ++walk;
        ++steps;
    }
    // Private headers (4 per pack) and every AU byte enter the buffer; headers do not.
    EXPECT_EQ(buffer_bytes, frames.TotalBytes() + 4 * list.PackCount());
    // Back from the end of the stream's last pack to its very first chunk.
    --walk;
    EXPECT_EQ(walk.CurrentPack().Index(), list.PackCount() - 1);
    // The backward steps total the forward count, and the walk lands on pack 0's first chunk, its
    // header.
    for (uint32_t i = 1; i < steps; ++i) --walk;
    EXPECT_EQ(walk.CurrentPack().Index(), 0u);
    EXPECT_EQ(walk.Chunk().Index(), 0u);
    EXPECT_EQ(walk.Chunk().Kind(), ChunkKind::kHeader);
}

TEST(PackDumpTest, APackWithoutTimeStampsEndsItsLineAfterTheSCR) {
    const AudioAUList frames = AC3Frames(1000, 3);
    // The entry's start time, 900, is what the dump prints as the VOBU start.
    TestEntry vobu(900, 27000000);
    PackList list(frames, nullptr, std::make_unique<FixedChunkPlan>(23, 0, 2000));
    list.SetIndex(1);
    list.Append({2000, &vobu});
    list.SizeSCRTable(1);
    list.SetSCR(0, 1234);
    std::ostringstream out;
    DumpPack(out, list.Begin());
    const std::string text = out.str();
    // FixedChunkPlan gives no time stamps, so the first line ends after the SCR.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "AC3#1 PACK 0; VOBU Start = 900; SCR = 1234\n");
    EXPECT_NE(text.find("   Chunk #0; Header; size =  23\n"), std::string::npos);
    EXPECT_NE(text.find("   Chunk #1; AU #0; size =  1000; PTS = 0; DTS = 0; Duration = 864000\n"),
              std::string::npos);
    // The 23-byte header, the two 1,000-byte AU chunks and 25 bytes of padding add up to 2048. The
    // padding is the fourth chunk, and 25 is at least the 8 bytes a padding packet needs.
    EXPECT_NE(text.find("   Chunk #3; PES Padding; size =  25\n"), std::string::npos);
}

}  // namespace
}  // namespace lumora
