// The planning driver over ffmpeg-made PAL video and AC-3 with the multiplexer's own services:
// the domain comes back multiplexed, numbered, rebased and searchable, and the independent
// buffer checker accepts every VOB.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ac3_session_media.h"
#include "domain_fixture.h"
#include "mux/mux_factory.h"
#include "mux/mux_services.h"
#include "planning/es_plan.h"
#include "planning/vobulator.h"
#include "planning/volume_plan.h"
#include "sessions/core/stream_types.h"
#include "support/session_media.h"

namespace lumora {
namespace {

using testing::CheckVOBBuffers;
using testing::PacksOf;

constexpr int64_t kSecond = 27000000;
constexpr int64_t kPlayTime = 4 * kSecond;
constexpr uint32_t kAC3FrameBytes = 768;  // 192 kbit/s at 48 kHz

class PlanningDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumora-muxplan-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        video_ = testing::MakeSessionMedia(folder_, "pal", "720x576", "25", "4:3");
        audio_ = testing::MakeAC3SessionMedia(folder_ + "/a.ac3", 4);
        ac3_frames_ = std::filesystem::file_size(audio_.m2v) / kAC3FrameBytes;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void SetUp() override {
        RegisterMuxFactory();
        script_.AddSessionFile("sfV", video_.ses);
        script_.AddSessionFile("sfA", audio_.ses);
        es_plan_->SetScriptEditor(script_.Editor());
        AddTrack(eMPEGVideoStream, "sfV", video_.id, kPlayTime);
        AddTrack(eAC3AudioStream, "sfA", audio_.id, int64_t(ac3_frames_) * 864000);
    }

    void AddTrack(int32_t format, const std::string& key, int32_t id, int64_t duration) {
        esTRACK& track = es_plan_->AddTrack();
        track.format = format;
        track.decodeNumber = 0;
        esSEGMENT segment;
        segment.SFRef = key;
        segment.StreamID = id;
        segment.duration = duration;
        track.segments.push_back(segment);
    }

    // A contiguous block of one VOB of one cell playing both tracks.
    CVNode& AddVOB(uint32_t id) {
        CBlockNode& block = set_.AppendBlock(CBlockNode());
        block.SetBlockType(CBlockNode::kContiguous);
        CVNode& vob = block.AppendVNode();
        vob.SetID(id);
        vob.SetPlayTime(kPlayTime);
        vob.SetESPlan(es_plan_);
        CCellNode& cell = vob.AppendCell();
        cell.SetID(1);
        cell.SetAngleCount(1);
        cell.SetPlayTime(kPlayTime);
        return vob;
    }

    static inline std::string folder_;
    static inline testing::SessionMedia video_;
    static inline testing::SessionMedia audio_;
    static inline uintmax_t ac3_frames_ = 0;
    testing::SessionScript script_;
    ref_ptr<CESPlan> es_plan_{new CESPlan(false, false)};
    VOBSNode set_;
};

TEST_F(PlanningDriverTest, RealServicesMultiplexNumberAndRebaseEveryVOB) {
    MuxPlanningServices services;
    ScopedPlanningMuxServices registration(services);
    AddVOB(1);
    AddVOB(2);
    AVTreeNodeRef script(new AVTree("DVDTitle"));
    CVolumePlan plan(script.AsTree());
    VideoAttributes attributes;
    CVobulator(plan, nullptr).PlanDomainAUs(set_, attributes, true);

    uint32_t next_lbn = 0;
    for (CBlockNode& block : set_.Blocks()) {
        CVNode& vob = *block.VOBs().front();
        SCOPED_TRACE(vob.ID());
        ASSERT_FALSE(PacksOf(vob, {PlanStreamType::kNAV, 0}).empty());
        EXPECT_EQ(PacksOf(vob, {PlanStreamType::kNAV, 0}).front().SCR(), 0);
        EXPECT_FALSE(PacksOf(vob, {PlanStreamType::kAC3, 0}).empty());
        EXPECT_EQ(CheckVOBBuffers(vob), std::vector<std::string>());
        const auto& vobus = vob.Cells().front().VOBUs();
        ASSERT_GE(vobus.size(), 2u);
        for (const CVobuNode& vobu : vobus) {
            EXPECT_EQ(vobu.LBNumber(), next_lbn);
            EXPECT_GT(vobu.PackCount(), 0);
            next_lbn += static_cast<uint32_t>(vobu.PackCount());
        }
        // The search information names the next VOBU, and none after the last.
        EXPECT_EQ(vobus.front().SRIIndex(20), 1u);
        EXPECT_EQ(vobus.back().SRIIndex(20), CVobuNode::kNoSRI);
    }
    EXPECT_EQ(next_lbn, set_.PackCount());
}

}  // namespace
}  // namespace lumora
