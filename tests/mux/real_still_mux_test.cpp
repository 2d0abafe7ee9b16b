// The largest menu still the encoder's quality loop accepts, multiplexed with a menu's AC-3 and
// subpicture: the stream is a noise picture encoded for NTSC and PAL and zero-stuffed before its
// sequence end code to one byte under the limit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ac3_session_media.h"
#include "domain_fixture.h"
#include "encoders/still/still_encode_step.h"
#include "mux/mux_factory.h"
#include "mux/mux_planner.h"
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

// 27 MHz system clock; kPlayTime is 2 s, or 54,000,000 ticks.
constexpr int64_t kSecond = 27000000;
constexpr int64_t kPlayTime = 2 * kSecond;
constexpr uint32_t kAC3FrameBytes = 768;
// One byte under kStillSizeLimit; the test checks the stuffed file has exactly this size before it
// multiplexes it.
constexpr long kLargestStill = kStillSizeLimit - 1;

// Pixels of a fixed pseudo-random sequence: the hardest picture to compress.
class NoiseBitmap : public StillBitmap {
  public:
    NoiseBitmap(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void ReadRowRgb(int row, uint8_t* rgb) const override {
        // Each row seeds its own state, so rows differ, yet every read of a row gives the same
        // pixels; the xorshift steps below then give one RGB component per step from the low byte,
        // 3 * width per row.
        uint32_t state = 2463534242u + static_cast<uint32_t>(row) * 2654435761u;
        for (int i = 0; i < 3 * width_; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            rgb[i] = static_cast<uint8_t>(state);
        }
    }

  private:
    int width_;
    int height_;
};

// Inserts zero bytes before the closing sequence end code until the file has the given size.
void StuffBeforeSequenceEnd(const std::string& path, long size) {
    // Reads the whole file so the zeros can be inserted in memory and the file rewritten.
    std::vector<char> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<long>(bytes.size()));
    ASSERT_GE(bytes.size(), 4u);
    // The file must end with the sequence end code 00 00 01 B7; the zeros go just ahead of it.
    ASSERT_EQ(std::string(bytes.end() - 4, bytes.end()), std::string("\0\0\1\xB7", 4));
    // Stuffing only grows the file, so one already larger than the target fails here.
    ASSERT_LE(static_cast<long>(bytes.size()), size);
    // Inserts target minus current size zeros before the last four bytes; for example, a
    // 100000-byte file stuffed to 100005 gets 5 zeros ahead of its end code.
    bytes.insert(bytes.end() - 4, static_cast<size_t>(size) - bytes.size(), '\0');
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}

class RealStillMuxTest : public ::testing::TestWithParam<bool> {
  protected:
    // Only the AC-3 is made once for the suite, two seconds of it; each test encodes its own
    // still.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumora-still-mux-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        audio_ = testing::MakeAC3SessionMedia(folder_ + "/a.ac3", 2);
        // Whole 768-byte frames, which set the AC-3 track duration at 864000 ticks each.
        ac3_frames_ = std::filesystem::file_size(audio_.m2v) / kAC3FrameBytes;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void SetUp() override { RegisterMuxFactory(); }

    // Encodes, stuffs and imports the still of the standard.
    testing::SessionMedia MakeStill(bool ntsc) {
        testing::SessionMedia still;
        still.m2v = folder_ + (ntsc ? "/ntsc.m2v" : "/pal.m2v");
        still.ses = still.m2v + ".ses";
        std::string error;
        // 720x480 for NTSC, 720x576 for PAL; a failed encode reports the encoder's error text.
        EXPECT_EQ(StillEncodeStep(NoiseBitmap(720, ntsc ? 480 : 576), ntsc, still.m2v,
                                  ProgressRange(), &error),
                  0)
            << error;
        // Stuffing comes before the import, so the imported session reads the stuffed file.
        StuffBeforeSequenceEnd(still.m2v, kLargestStill);
        testing::ImportSessionMedia(still);
        return still;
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

    static inline std::string folder_;
    static inline testing::SessionMedia audio_;
    static inline uintmax_t ac3_frames_ = 0;
    testing::SessionScript script_;
    ref_ptr<CESPlan> es_plan_{new CESPlan(false, false)};
    VOBSNode set_;
};

TEST_P(RealStillMuxTest, LargestStillWithMenuStreamsFitsTheBuffers) {
    const bool ntsc = GetParam();
    const testing::SessionMedia still = MakeStill(ntsc);
    ASSERT_EQ(std::filesystem::file_size(still.m2v), static_cast<uintmax_t>(kLargestStill));
    script_.AddSessionFile("sfV", still.ses);
    script_.AddSessionFile("sfA", audio_.ses);
    es_plan_->SetScriptEditor(script_.Editor());
    AddTrack(eMPEGVideoStream, "sfV", still.id, kPlayTime);
    // 864000 ticks per AC-3 frame at 27 MHz; for example, 62 frames give 53,568,000 ticks.
    AddTrack(eAC3AudioStream, "sfA", audio_.id, int64_t(ac3_frames_) * 864000);

    CBlockNode& block = set_.AppendBlock(CBlockNode());
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    vob.SetPlayTime(kPlayTime);
    vob.SetESPlan(es_plan_);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    cell.SetPlayTime(kPlayTime);

    // The access-unit pass reads the real streams; the menu's subpicture joins before the
    // packs are planned and multiplexed.
    MuxPlanningServices services;
    ScopedPlanningMuxServices registration(services);
    AVTreeNodeRef script(new AVTree("DVDTitle"));
    CVolumePlan plan(script.AsTree());
    VideoAttributes attributes;
    // Only the VOB built above is planned, with false as the last argument.
    CVobulator(plan, nullptr).PlanDomainAUs(set_, attributes, false);
    const AUList* video = Find(vob.AULists(), PlanStreamType::kVideo, 0);
    ASSERT_NE(video, nullptr);
    // A still must come through the access-unit pass as a single video access unit.
    ASSERT_EQ(video->Size(), 1u);
    EXPECT_TRUE(video->Begin().IsStill());
    auto* spu = static_cast<SPUAUList*>(
        Insert(vob.AULists(), std::make_unique<SPUAUList>(ntsc ? 450450 : testing::kPALField), 0));
    spu->AddAU({24000, 0, kPlayTime});
    // The pack lists left by the access-unit pass are cleared so that PlanMultiplexing builds them
    // again from the access-unit lists, this time with the subpicture.
    vob.PackLists().clear();
    MuxPlanner().PlanMultiplexing(set_, ProgressRange(), true);

    ASSERT_FALSE(PacksOf(vob, {PlanStreamType::kSPU, 0}).empty());
    ASSERT_FALSE(PacksOf(vob, {PlanStreamType::kAC3, 0}).empty());
    int64_t carried = 0;
    // Adds up the buffer bytes each video pack carries.
    for (const Pack& pack : PacksOf(vob, {PlanStreamType::kVideo, 0})) {
        carried += testing::BufferBytesOf(pack).bytes;
    }
    // The video packs must carry at least all but four of the still's bytes.
    EXPECT_GE(carried, kLargestStill - 4);
    // An empty list means the independent buffer checker found no fault in this VOB.
    EXPECT_EQ(CheckVOBBuffers(vob), std::vector<std::string>());
}

// The parameter true runs NTSC and false runs PAL, and the test names say which.
INSTANTIATE_TEST_SUITE_P(NTSCAndPAL, RealStillMuxTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NTSC" : "PAL");
                         });

}  // namespace
}  // namespace lumora
