// Scheduling rules of the VOB multiplexer seen in whole planned VOBs and single packs: audio
// deadlines, the subpicture pack rate, and video kept inside its VOBU.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "mux/dvd_video_stream_muxers.h"
#include "mux/mux_factory.h"
#include "mux/mux_planner.h"

namespace lumora {
namespace {

using testing::AddContiguousBlock;
using testing::PacksOf;
using testing::SyntheticVOB;

constexpr StreamKey kNAVKey{PlanStreamType::kNAV, 0};
constexpr StreamKey kVideoKey{PlanStreamType::kVideo, 0};
constexpr StreamKey kSPUKey{PlanStreamType::kSPU, 0};

// An MPEG audio pack whose data ends 2000 bytes in must start 2000 bytes plus its 14-byte
// allowance before the frame's decode time: 43158 ticks at 10.08 Mbit/s.
TEST(VOBMuxRulesTest, AudioEndingTwoThousandBytesInIsDue43158TicksAhead) {
    constexpr int64_t kDTS = 27000000;
    AudioAUList frames(PlanStreamType::kMPA);
    frames.AddAU({1986, MultiplyBy49(kDTS)});
    testing::AC3Stream stream(0, 2 * kDTS);
    testing::TestEntry entry(0, 2 * kDTS);
    PackList list(frames, &stream, std::make_unique<testing::FixedChunkPlan>(14, 0, 2034));
    list.Append({1986, &entry});
    StreamMuxerMap muxers;
    MPAStreamMuxer muxer(&list, &muxers, {&stream});
    const testing::PackBufferBytes bytes = testing::BufferBytesOf(muxer.Cursor());
    ASSERT_EQ(bytes.offset + bytes.bytes, 2000);
    EXPECT_EQ(muxer.Latest(), kDTS - 43158);
}

class PlannedVOBTest : public testing::MultiplexedSetTest {};

// Eight large subpictures beside heavy video: however pressed, no window of 1316571 ticks
// holds more than ten subpicture packs, and every video pack lies after the navigation pack of
// its own VOBU and before the next one.
TEST_F(PlannedVOBTest, SubpictureRateAndVideoStayWithinTheirLimits) {
    SyntheticVOB spec;
    spec.vobus = 8;
    spec.i_bytes = 120000;
    spec.p_bytes = 36000;
    spec.spu_bytes = 50000;
    spec.spu_count = 8;
    CVNode& vob = AddContiguousBlock(set_, 1, spec);
    Multiplex();

    std::vector<int64_t> spu;
    for (const Pack& pack : PacksOf(vob, kSPUKey)) spu.push_back(pack.SCR());
    std::sort(spu.begin(), spu.end());
    ASSERT_GT(spu.size(), 100u);
    for (size_t i = 10; i < spu.size(); ++i) {
        EXPECT_GE(spu[i] - spu[i - 10], 1316571) << "subpicture pack " << i;
    }

    std::map<const ProgramStreamEntry*, size_t> vobu_of;
    std::vector<int64_t> nav;
    for (const Pack& pack : PacksOf(vob, kNAVKey)) {
        vobu_of[pack.Entry()] = nav.size();
        nav.push_back(pack.SCR());
    }
    ASSERT_EQ(nav.size(), spec.vobus);
    for (const Pack& pack : PacksOf(vob, kVideoKey)) {
        const size_t k = vobu_of.at(pack.Entry());
        EXPECT_GT(pack.SCR(), nav[k]) << "video pack " << pack.Index();
        if (k + 1 < nav.size()) EXPECT_LT(pack.SCR(), nav[k + 1]) << "video pack " << pack.Index();
    }
}

}  // namespace
}  // namespace lumora
