/*
 * Tests the stream muxers. TicksFor turns a byte count and a mux rate into pack time, rounding up.
 * The factory makes a muxer for each stream kind allowed in a VOB. A muxer walks its pack list
 * from the last pack to the first, recording each SCR in the list. A unit limit stops audio, the
 * subpicture keeps to a window of packs, and each kind has a fixed buffer capacity and unit rule.
 * Clones copy the cursor position, but walking one muxer never moves another.
 */
#include "mux/stream_muxer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/dvd_audio_stream_muxers.h"
#include "mux/dvd_video_stream_muxers.h"
#include "mux/mux_factory.h"
#include "mux_stream_fixture.h"

namespace lumora {
namespace {

using testing::AC3Stream;

// 27,000,000 ticks per second.
constexpr int64_t kSecond = 27000000;
const StreamKey kSPUKey{PlanStreamType::kSPU, 0};

// The request points into the stream's own pack-list map, so it must not outlive the stream; at()
// throws if the key has no list.
StreamMuxerRequest Request(AC3Stream& stream, const StreamKey& key) {
    StreamMuxerRequest request;
    request.key = key;
    request.packs = stream.PackLists().at(key).get();
    request.streams = {&stream};
    return request;
}

// 2014 × 8 × 27,000,000 / 10,080,000 = 43157.1, rounded up to 43158; 2048 bytes give 43885.7,
// rounded up to 43886, one full pack.
TEST(StreamMuxerTest, PackTimeRoundsUp) {
    // 2000 bytes of data plus a 14-byte allowance at 10.08 Mbit/s.
    EXPECT_EQ(TicksFor(2014, 10080000.0), 43158);
    EXPECT_EQ(TicksFor(2048, 10080000.0), 43886);
    EXPECT_EQ(TicksFor(0, 10080000.0), 0);
}

// One stream serves both the AC-3 and the subpicture key. A highlight key must throw, with the
// exact message checked.
TEST(StreamMuxerTest, FactoryMakesVOBKindsAndRefusesOthers) {
    AC3Stream stream(3, kSecond, 4000);
    MuxFactory factory;
    StreamMuxerMap muxers;
    factory.AddStreamMuxer(muxers, Request(stream, AC3Stream::Key()));
    factory.AddStreamMuxer(muxers, Request(stream, kSPUKey));
    EXPECT_NE(dynamic_cast<AC3StreamMuxer*>(muxers.Find(AC3Stream::Key())), nullptr);
    EXPECT_NE(dynamic_cast<SPUStreamMuxer*>(muxers.Find(kSPUKey)), nullptr);
    StreamMuxerRequest highlight = Request(stream, AC3Stream::Key());
    highlight.key = {PlanStreamType::kHLI, 0};
    try {
        factory.AddStreamMuxer(muxers, highlight);
        ADD_FAILURE() << "a highlight stream was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Illegal stream type in VOB.");
    }
}

// The capacity is the 4096-byte buffer less 18 and 9 bytes of allowance: 4069.
TEST(StreamMuxerTest, WalksPacksBackwardsRecordingSCRs) {
    AC3Stream stream(3, kSecond);
    StreamMuxerMap muxers;
    PackList& list = stream.List();
    const std::vector<ProgramStream*> streams{&stream};
    muxers.Add(AC3Stream::Key(), std::make_unique<AC3StreamMuxer>(&list, &muxers, streams));
    StreamMuxer& muxer = *muxers.Find(AC3Stream::Key());
    const uint32_t packs = list.PackCount();
    ASSERT_GE(packs, 2u);
    // SCR slots must exist for every pack before any pack is emitted.
    list.SizeSCRTable(packs);
    // The cursor starts at the last pack because the walk runs backwards.
    EXPECT_EQ(muxer.Cursor().Index(), packs - 1);
    EXPECT_EQ(muxer.Verifier().Capacity(), 4096u - 18 - 9);

    // Each pack is due when its buffer bytes, the allowance and its start are in by the decode
    // time of their access unit: a single-frame pack is due that long before the frame's DTS.
    {
        AC3Stream single(1, kSecond);
        AC3StreamMuxer one(&single.List(), &muxers, {&single});
        const testing::PackBufferBytes bytes = testing::BufferBytesOf(one.Cursor());
        // Latest is negative: the pack is due before a frame decoded at time 0, and doubling the
        // rate halves that lead, rounded up.
        EXPECT_EQ(one.Latest(), -TicksFor(bytes.offset + bytes.bytes + 18, one.MuxRate()));
        one.SetMuxRate(2 * 10080000.0);
        EXPECT_EQ(one.Latest(), -TicksFor(bytes.offset + bytes.bytes + 18, 2 * 10080000.0));
    }

    // A copy walks on its own.
    const std::unique_ptr<StreamMuxer> copy = muxer.Clone(muxers);
    std::vector<int64_t> scrs(packs);
    for (uint32_t i = packs; i-- > 0;) {
        EXPECT_TRUE(muxer.IsReady());
        // Each SCR is the muxer's latest, but no later than one full pack time (43886) before the
        // next pack's SCR, so packs never overlap.
        scrs[i] = std::min(muxer.Latest(), i + 1 < packs ? scrs[i + 1] - 43886 : muxer.Latest());
        EXPECT_FALSE(muxer.EmitPack(scrs[i], true));
    }
    EXPECT_TRUE(muxer.Finished());
    EXPECT_FALSE(muxer.IsReady());
    // Once finished, the muxer redirects to no other stream.
    EXPECT_EQ(muxer.Redirect().kind, PlanStreamType::kNone);
    for (uint32_t i = 0; i < packs; ++i) EXPECT_EQ(list.SCR(i), scrs[i]);
    EXPECT_FALSE(copy->Finished());
    EXPECT_EQ(copy->Cursor().Index(), packs - 1);
}

TEST(StreamMuxerTest, EmptyListIsFinishedFromTheStart) {
    AC3Stream stream(0, kSecond);
    // The stream has no frames, so this list has no packs.
    PackList empty(stream.AC3AUs(), &stream,
                   std::make_unique<testing::FixedChunkPlan>(14, 0, 2034));
    StreamMuxerMap muxers;
    AC3StreamMuxer muxer(&empty, &muxers, {&stream});
    EXPECT_TRUE(muxer.Finished());
    EXPECT_FALSE(muxer.IsReady());
}

// The cursor moves down from last. Emitting packs last and last − 1 reaches the limit, and Stopped
// turns true only after the second.
TEST(StreamMuxerTest, UnitLimitStopsAudioUntilTheNavigationPack) {
    AC3Stream stream(6, kSecond);
    StreamMuxerMap muxers;
    AC3StreamMuxer muxer(&stream.List(), &muxers, {&stream});
    const uint32_t last = muxer.Cursor().Index();
    muxer.SetUnitLimit(last - 1);
    EXPECT_FALSE(muxer.Stopped());
    muxer.EmitPack(muxer.Latest(), false);
    EXPECT_FALSE(muxer.Stopped());
    muxer.EmitPack(muxer.Latest(), false);
    EXPECT_TRUE(muxer.Stopped());
    // Without a navigation stream the stop holds nothing back.
    EXPECT_TRUE(muxer.IsReady());
    // Raising the limit again does not clear the stop.
    muxer.SetUnitLimit(last + 1);
    EXPECT_TRUE(muxer.Stopped());
}

// The tenth pack in a window pins Latest to the first pack's SCR less 1316571 ticks. The eleventh
// moves it to the second pack's, so the window slides by one pack at a time.
TEST(StreamMuxerTest, SubpictureSendsAtMostTenPacksPerWindow) {
    AC3Stream stream(1, 10 * kSecond, 40000);
    StreamMuxerMap muxers;
    SPUStreamMuxer muxer(FindPackList(stream.PackLists(), kSPUKey), &muxers, {&stream});
    ASSERT_GE(muxer.Cursor().Index(), 12u);
    const auto scr = [](int k) { return -kSecond - k * 43886; };
    for (int k = 0; k < 9; ++k) muxer.EmitPack(scr(k), false);
    EXPECT_GT(muxer.Latest(), scr(0) - 1316571);
    muxer.EmitPack(scr(9), false);
    EXPECT_EQ(muxer.Latest(), scr(0) - 1316571);
    muxer.EmitPack(scr(10), false);
    EXPECT_EQ(muxer.Latest(), scr(1) - 1316571);
    // A copy starts with no recent packs.
    EXPECT_GT(muxer.Clone(muxers)->LatestStart(), scr(1) - 1316571);
}

// Each kind's buffer less its header allowance and the 9 bytes of a PES header, and whether
// it waits for the navigation pack that opens an interleaved unit.
TEST(StreamMuxerTest, KindsCarryTheirBufferAndUnitRules) {
    AC3Stream stream(2, kSecond);
    PackList* list = &stream.List();
    StreamMuxerMap map;
    const std::vector<ProgramStream*> s{&stream};
    struct Case {
        const char* name;
        std::unique_ptr<StreamMuxer> muxer;
        uint32_t capacity;
        bool shares;
    };
    // The index checks after the loop rely on this order: index 9 is the ASV subpicture and 10 is
    // the highlight.
    Case cases[] = {
        {"NAV", std::make_unique<NAVStreamMuxer>(list, &map, s, 0), 2940 - 10, true},
        {"Video", std::make_unique<VideoStreamMuxer>(list, &map, s, 237568), 237568 - 9, false},
        {"SPU", std::make_unique<SPUStreamMuxer>(list, &map, s), 53248 - 10, true},
        {"AC3", std::make_unique<AC3StreamMuxer>(list, &map, s), 4096 - 27, true},
        {"MPA", std::make_unique<MPAStreamMuxer>(list, &map, s), 4096 - 23, true},
        {"PCM", std::make_unique<PCMStreamMuxer>(list, &map, s), 4096 - 30, true},
        {"DTS", std::make_unique<DTSStreamMuxer>(list, &map, s), 4096 - 23, true},
        {"DIVX", std::make_unique<DIVXStreamMuxer>(list, &map, s), 2940 - 9, false},
        {"still", std::make_unique<StillVideoStreamMuxer>(list, &map, s, 237568), 237568 - 9,
         false},
        {"ASV SPU", std::make_unique<ASVSPUStreamMuxer>(list, &map, s), 53248 - 10, false},
        {"HLI", std::make_unique<HLIStreamMuxer>(list, &map, s), 1024 - 10, true},
        {"AOB audio", std::make_unique<AOAudioStreamMuxer>(list, &map, s), 8192 - 23, true},
        {"RTI", std::make_unique<RTIStreamMuxer>(list, &map, s), 10240 - 14, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.muxer->Verifier().Capacity(), c.capacity) << c.name;
        EXPECT_EQ(c.muxer->SharesUnitLimit(), c.shares) << c.name;
    }
    // The highlight's deadline waits for the still picture; the capped subpicture rate.
    EXPECT_EQ(cases[10].muxer->Latest(), -10800000);
    cases[9].muxer->SetMuxRate(10080000.0);
    // The requested 10.08 Mbit/s is held to a third, 3.36 Mbit/s.
    EXPECT_EQ(cases[9].muxer->MuxRate(), 3360000.0);
}

}  // namespace
}  // namespace lumora
