#include "mux/stream_muxer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/dvd_video_stream_muxers.h"
#include "mux/mux_factory.h"
#include "mux_stream_fixture.h"

namespace lumora {
namespace {

using testing::AC3Stream;

constexpr int64_t kSecond = 27000000;
const StreamKey kSPUKey{PlanStreamType::kSPU, 0};

StreamMuxerRequest Request(AC3Stream& stream, const StreamKey& key) {
    StreamMuxerRequest request;
    request.key = key;
    request.packs = stream.PackLists().at(key).get();
    request.streams = {&stream};
    return request;
}

TEST(StreamMuxerTest, PackTimeRoundsUp) {
    // 2000 bytes of data plus a 14-byte allowance at 10.08 Mbit/s.
    EXPECT_EQ(TicksFor(2014, 10080000.0), 43158);
    EXPECT_EQ(TicksFor(2048, 10080000.0), 43886);
    EXPECT_EQ(TicksFor(0, 10080000.0), 0);
}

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

TEST(StreamMuxerTest, WalksPacksBackwardsRecordingSCRs) {
    AC3Stream stream(3, kSecond);
    StreamMuxerMap muxers;
    PackList& list = stream.List();
    const std::vector<ProgramStream*> streams{&stream};
    muxers.Add(AC3Stream::Key(), std::make_unique<AC3StreamMuxer>(&list, &muxers, streams));
    StreamMuxer& muxer = *muxers.Find(AC3Stream::Key());
    const uint32_t packs = list.PackCount();
    ASSERT_GE(packs, 2u);
    list.SizeSCRTable(packs);
    EXPECT_EQ(muxer.Cursor().Index(), packs - 1);
    EXPECT_EQ(muxer.Verifier().Capacity(), 4096u - 18 - 9);

    // Each pack is due when its buffer bytes, the allowance and its start are in by the decode
    // time of their access unit: a single-frame pack is due that long before the frame's DTS.
    {
        AC3Stream single(1, kSecond);
        AC3StreamMuxer one(&single.List(), &muxers, {&single});
        const testing::PackBufferBytes bytes = testing::BufferBytesOf(one.Cursor());
        EXPECT_EQ(one.Latest(), -TicksFor(bytes.offset + bytes.bytes + 18, one.MuxRate()));
        one.SetMuxRate(2 * 10080000.0);
        EXPECT_EQ(one.Latest(), -TicksFor(bytes.offset + bytes.bytes + 18, 2 * 10080000.0));
    }

    // A copy walks on its own.
    const std::unique_ptr<StreamMuxer> copy = muxer.Clone(muxers);
    std::vector<int64_t> scrs(packs);
    for (uint32_t i = packs; i-- > 0;) {
        EXPECT_TRUE(muxer.IsReady());
        scrs[i] = std::min(muxer.Latest(), i + 1 < packs ? scrs[i + 1] - 43886 : muxer.Latest());
        EXPECT_FALSE(muxer.EmitPack(scrs[i], true));
    }
    EXPECT_TRUE(muxer.Finished());
    EXPECT_FALSE(muxer.IsReady());
    EXPECT_EQ(muxer.Redirect().kind, PlanStreamType::kNone);
    for (uint32_t i = 0; i < packs; ++i) EXPECT_EQ(list.SCR(i), scrs[i]);
    EXPECT_FALSE(copy->Finished());
    EXPECT_EQ(copy->Cursor().Index(), packs - 1);
}

TEST(StreamMuxerTest, EmptyListIsFinishedFromTheStart) {
    AC3Stream stream(0, kSecond);
    PackList empty(stream.AC3AUs(), &stream,
                   std::make_unique<testing::FixedChunkPlan>(14, 0, 2034));
    StreamMuxerMap muxers;
    AC3StreamMuxer muxer(&empty, &muxers, {&stream});
    EXPECT_TRUE(muxer.Finished());
    EXPECT_FALSE(muxer.IsReady());
}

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
    muxer.SetUnitLimit(last + 1);
    EXPECT_TRUE(muxer.Stopped());
}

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

}  // namespace
}  // namespace lumora
