// Still pictures through the mux planner: a single picture of up to 229,375 bytes is scheduled
// from its decode time and size against the 237,568-byte video buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "mux/mux_factory.h"
#include "mux/mux_planner.h"
#include "mux/stream_muxer.h"
#include "planning/planning_error.h"
#include "runtime/diagnostics_sink.h"

namespace lumora {
namespace {

using testing::CheckVOBBuffers;
using testing::PacksOf;

constexpr int64_t kPackTicks = 43886;
constexpr StreamKey kVideoKey{PlanStreamType::kVideo, 0};
constexpr int64_t kTenthSecond = 2700000;

// One still picture per VOBU, each shown from its VOBU's start to its end.
struct StillVOB {
    std::vector<uint32_t> picture_bytes;
    std::vector<int64_t> vobu_ticks;
    bool menu_streams = false;  // AC-3 frames and a subpicture beside the stills
};

CVNode& AddStillVOB(VOBSNode& set, const StillVOB& spec) {
    CBlockNode& block = set.AppendBlock(CBlockNode());
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    int64_t play = 0;
    for (int64_t ticks : spec.vobu_ticks) play += ticks;
    vob.SetPlayTime(play);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    cell.SetPlayTime(play);
    auto* nav = static_cast<PCIAUList*>(Insert(
        vob.AULists(), std::make_unique<PCIAUList>(PlanStreamType::kNAV, testing::kPALField), 0));
    auto* video = static_cast<VideoAUList*>(
        Insert(vob.AULists(), std::make_unique<VideoAUList>(testing::kPALField), 0));
    int64_t start = 0;
    for (size_t i = 0; i < spec.vobu_ticks.size(); ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(start);
        vobu.SetPlayTime(spec.vobu_ticks[i]);
        vobu.SetVidPlayTime(spec.vobu_ticks[i]);
        nav->AddAU({start, spec.vobu_ticks[i], 0, 0, 0, 0});
        VideoAURecord picture;
        picture.size = spec.picture_bytes[i];
        picture.pts = start;
        picture.duration = testing::kPALFrame;
        picture.gop_start = true;
        picture.picture_coding_type = 1;
        picture.top_field_first = true;
        video->AddAU(picture);
        start += spec.vobu_ticks[i];
    }
    video->Complete(play);
    if (spec.menu_streams) {
        auto* ac3 = static_cast<AudioAUList*>(
            Insert(vob.AULists(), std::make_unique<AudioAUList>(PlanStreamType::kAC3), 0));
        for (int64_t i = 0; (i + 1) * testing::kAC3FrameTicks <= play; ++i) {
            ac3->AddAU({768, MultiplyBy49(i * testing::kAC3FrameTicks)});
        }
        auto* spu = static_cast<SPUAUList*>(
            Insert(vob.AULists(), std::make_unique<SPUAUList>(testing::kPALField), 0));
        spu->AddAU({12000, 0, play});
    }
    return vob;
}

class StillMuxTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMuxFactory(); }
    void Multiplex(VOBSNode& set) {
        planner_.PlanAllPacks(set, ProgressRange());
        planner_.MultiplexBlocks(set, ProgressRange());
    }

    MuxPlanner planner_;
};

// Bytes of video held at time t: delivered by the packs (at the pack rate) minus the picture
// once it is decoded. Checked at every pack end and at the decode time.
int64_t PeakVideoOccupancy(const std::vector<Pack>& packs, int64_t dts, int64_t picture_bytes) {
    int64_t peak = 0;
    int64_t delivered = 0;
    for (const Pack& pack : packs) {
        delivered += testing::BufferBytesOf(pack).bytes;
        const int64_t held = pack.SCR() + kPackTicks < dts ? delivered : delivered - picture_bytes;
        peak = std::max(peak, held);
    }
    return peak;
}

TEST_F(StillMuxTest, EveryStillSizeArrivesByItsDecodeTime) {
    for (uint32_t bytes : {20000u, 200587u, 229375u}) {
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + (menu ? " with AC-3 and subpicture" : " alone"));
            VOBSNode set;
            CVNode& vob = AddStillVOB(set, {{bytes}, {testing::kVOBUTicks}, menu});
            Multiplex(set);
            const std::vector<Pack> packs = PacksOf(vob, kVideoKey);
            ASSERT_FALSE(packs.empty());
            const AUList* video = Find(vob.AULists(), PlanStreamType::kVideo, 0);
            const AUIterator still = video->Begin();
            ASSERT_TRUE(still.IsStill());
            const int64_t dts = still.Time();
            // The picture, then its 4-byte sequence end code; the last picture byte must have
            // arrived, at the pack rate, by the decode time.
            int64_t carried = 0;
            int64_t completed = INT64_MAX;
            for (const Pack& pack : packs) {
                const testing::PackBufferBytes in = testing::BufferBytesOf(pack);
                carried += in.bytes;
                if (carried >= bytes && completed == INT64_MAX) {
                    const int64_t last = in.offset + in.bytes - (carried - bytes);
                    completed = pack.SCR() + TicksFor(static_cast<uint32_t>(last), 10080000.0);
                }
            }
            EXPECT_EQ(carried, bytes + 4);
            EXPECT_LE(completed, dts);
            const int64_t n = static_cast<int64_t>(packs.size());
            EXPECT_GE(dts - packs.front().SCR(), (n - 1) * kPackTicks);
            EXPECT_LE(PeakVideoOccupancy(packs, dts, bytes), CVNode::kVideoBufferSize);
            EXPECT_EQ(CheckVOBBuffers(vob), std::vector<std::string>());
        }
    }
}

// Two of the largest stills a tenth of a second apart: the second cannot all be delivered
// between the two decode times without overfilling the buffer, so the multiplex is refused
// rather than scheduled to underflow.
TEST_F(StillMuxTest, TwoLargestStillsATenthApartExceedTheRate) {
    VOBSNode set;
    AddStillVOB(set, {{229375, 229375}, {kTenthSecond, testing::kVOBUTicks}, false});
    std::string report;
    const DiagnosticsSink previous =
        SetDiagnosticsSink([&report](std::string_view text) { report += text; });
    std::string error;
    try {
        Multiplex(set);
    } catch (const pgc_error& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("other: ") + e.what();
    }
    SetDiagnosticsSink(previous);
    EXPECT_EQ(error, "Data exceeded multiplexable bit rate.");
    EXPECT_EQ(report.find("underrun"), std::string::npos) << report;
    EXPECT_NE(report.find("Overrun on Video"), std::string::npos) << report;
}

}  // namespace
}  // namespace lumora
