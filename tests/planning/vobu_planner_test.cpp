/*
 * Tests PlanVOBUs on hand-built video lists where GOP positions and cell bounds are set exactly.
 * Each MakeVOB call adds a block and VOB to the shared set and fills its video list with GOPs;
 * AddCell then cuts cells from it. Each test plans the whole set and checks VOBU starts and play
 * times, null-video filling after or between pictures, and sequence ends. It also checks the
 * errors raised for cells that cannot be planned.
 */
#include "planning/vobu_planner.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "planning/au_list_map.h"
#include "planning/block_node.h"
#include "planning/gop_grouper.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"

namespace lumora {
namespace {

constexpr int64_t kNTSCField = 450450;
// A frame is two fields; kPALFrame / 2 serves as the PAL field period in the tests below.
constexpr int64_t kNTSCFrame = 2 * kNTSCField;
constexpr int64_t kPALFrame = 1080000;

struct GOPSpec {
    int64_t pts;  // start of the GOP
    int frames;
};

// A domain of one VOB whose video list holds the GOPs (I then P pictures in display order).
class VOBUPlannerTest : public testing::Test {
  protected:
    CVNode& MakeVOB(int64_t field, const std::vector<GOPSpec>& gops, int64_t vob_end) {
        CBlockNode& block = vobs_.AppendBlock(CBlockNode());
        CVNode& vob = block.AppendVNode();
        vob.SetPlayTime(vob_end);
        auto* list = static_cast<VideoAUList*>(
            Insert(vob.AULists(), std::make_unique<VideoAUList>(static_cast<int32_t>(field)), 0));
        for (const GOPSpec& gop : gops) {
            for (int i = 0; i < gop.frames; ++i) {
                VideoAURecord record;
                record.size = 1000;
                record.pts = gop.pts + i * 2 * field;
                record.duration = 2 * field;
                record.gop_start = i == 0;
                record.picture_coding_type = i == 0 ? 1 : 2;
                record.top_field_first = true;
                list->AddAU(record);
            }
        }
        list->Complete(vob_end);
        return vob;
    }

    static CCellNode& AddCell(CVNode& vob, int64_t start, int64_t length) {
        CCellNode& cell = vob.AppendCell();
        cell.SetStartTime(start);
        cell.SetPlayTime(length);
        // Every VOBU of the cell must inherit this mask, as checked below.
        cell.SetUOPMask(0x5);
        return cell;
    }

    // Returns the planner's message, or an empty string when planning succeeds.
    std::string PlanError() {
        try {
            PlanVOBUs(vobs_);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    VOBSNode vobs_;
};

// Video ends 2.0 s before the cell does: null units of 26 NTSC fields fill the rest, the last
// one shorter, and only the VOBU that holds the end of the video ends the sequence.
TEST_F(VOBUPlannerTest, NullVideoFillsTheCellAfterTheVideo) {
    // The cell runs 54000000 ticks (2.0 s) past the 30 frames of video. Null units of 26 fields,
    // 11711700 ticks each, cover this as four whole units and a shorter fifth of 7153200.
    const int64_t video_end = 30 * kNTSCFrame;
    const int64_t cell_end = video_end + 54000000;
    CVNode& vob = MakeVOB(kNTSCField, {{0, 15}, {15 * kNTSCFrame, 15}}, cell_end);
    CCellNode& cell = AddCell(vob, 0, cell_end);
    PlanVOBUs(vobs_);

    int64_t time = 0;
    int sequence_ends = 0;
    int64_t null_time = 0;
    for (const CVobuNode& vobu : cell.VOBUs()) {
        EXPECT_EQ(vobu.StartTime(), time);
        EXPECT_GE(vobu.PlayTime(), CGOPGrouper::kMinimum);
        EXPECT_EQ(vobu.UOPMask(), 0x5u);
        // Only the VOBU spanning the video's last instant may set SeqEnd.
        const bool holds_video_end = vobu.StartTime() < video_end && vobu.StopTime() >= video_end;
        EXPECT_EQ(vobu.SeqEnd() != 0, holds_video_end) << vobu.StartTime();
        sequence_ends += vobu.SeqEnd();
        if (vobu.StartTime() >= video_end) {
            EXPECT_EQ(vobu.VidPlayTime(), 0);
            // Each null-only VOBU holds whole null units, the shorter last one at the end.
            const int64_t remainder = vobu.PlayTime() % VOBUCellPlanner::kNTSCNullUnit;
            EXPECT_TRUE(remainder == 0 || vobu.StopTime() == cell_end) << vobu.PlayTime();
        }
        // VidPlayTime counts only the video part, so the rest of each VOBU is null video and the
        // totals must add up to the 2.0 s gap.
        null_time += vobu.PlayTime() - vobu.VidPlayTime();
        time = vobu.StopTime();
    }
    EXPECT_EQ(time, cell_end);
    EXPECT_EQ(null_time, 54000000);
    EXPECT_EQ(sequence_ends, 1);
}

TEST_F(VOBUPlannerTest, PALVideoUsesNullUnitsOf22Fields) {
    const int64_t video_end = 25 * kPALFrame;
    // Three null units follow one second of video. The planner must give the video one VOBU and
    // split the null time into two VOBUs of whole units.
    const int64_t cell_end = video_end + 3 * VOBUCellPlanner::kPALNullUnit;
    CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 25}}, cell_end);
    CCellNode& cell = AddCell(vob, 0, cell_end);
    PlanVOBUs(vobs_);
    ASSERT_EQ(cell.VOBUCount(), 3u);
    EXPECT_EQ(cell.VOBUs()[0].PlayTime(), video_end);
    EXPECT_EQ(cell.VOBUs()[0].SeqEnd(), 1);
    EXPECT_EQ(cell.VOBUs()[1].PlayTime() % VOBUCellPlanner::kPALNullUnit, 0);
    EXPECT_EQ(cell.VOBUs()[2].PlayTime() % VOBUCellPlanner::kPALNullUnit, 0);
    EXPECT_EQ(cell.VOBUs()[2].VidPlayTime(), 0);
}

// A one-picture still followed by a gap: null video fills the gap and the next GOP starts a
// VOBU at its own presentation time.
TEST_F(VOBUPlannerTest, GapAfterAStillIsFilledAndTheNextGOPStartsAVOBU) {
    const int64_t next_gop = 40 * kPALFrame;
    const int64_t cell_end = next_gop + 20 * kPALFrame;
    // A one-picture still at 0 is followed by nothing until frame 40, where a 20-frame GOP starts;
    // the cell ends when that GOP does.
    CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 1}, {next_gop, 20}}, cell_end);
    CCellNode& cell = AddCell(vob, 0, cell_end);
    PlanVOBUs(vobs_);
    ASSERT_GE(cell.VOBUCount(), 2u);
    // The still's VOBU holds one frame of video and ends the sequence, while null video covers the
    // gap up to frame 40.
    EXPECT_EQ(cell.VOBUs().front().VidPlayTime(), kPALFrame);
    EXPECT_EQ(cell.VOBUs().front().SeqEnd(), 1);
    EXPECT_EQ(cell.VOBUs().back().StartTime(), next_gop);
    EXPECT_EQ(cell.VOBUs().back().VidPlayTime(), 20 * kPALFrame);
}

// Stills one after another: each keeps its picture and starts its own VOBU.
TEST_F(VOBUPlannerTest, EveryStillOfASlideShowKeepsItsVOBU) {
    const int64_t slide = 25 * kPALFrame;
    // Three one-frame stills 25 frames apart; the VOB and cell end one slide after the last.
    CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 1}, {slide, 1}, {2 * slide, 1}}, 3 * slide);
    CCellNode& cell = AddCell(vob, 0, 3 * slide);
    PlanVOBUs(vobs_);
    std::vector<int64_t> video_starts;
    for (const CVobuNode& vobu : cell.VOBUs()) {
        if (vobu.VidPlayTime() > 0) video_starts.push_back(vobu.StartTime());
        // Each still's VOBU ends a sequence; the null-only VOBUs between stills do not.
        EXPECT_EQ(vobu.SeqEnd(), vobu.VidPlayTime() > 0 ? 1 : 0);
    }
    EXPECT_EQ(video_starts, (std::vector<int64_t>{0, slide, 2 * slide}));
}

TEST_F(VOBUPlannerTest, CellsThatCannotBePlannedAreRefused) {
    {
        // A single 7-frame GOP gives a cell of only 0.28 s, too short for any VOBU.
        CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 7}}, 7 * kPALFrame);
        AddCell(vob, 0, 7 * kPALFrame);
        EXPECT_EQ(PlanError().rfind("The GOP structure in the cell starting at ", 0), 0u);
    }
    {
        // Clearing the blocks drops the previous VOB so each case plans only its own.
        vobs_.Blocks().clear();
        // Video stops after 20 frames, so the second cell starts where there is no picture.
        CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 20}}, 60 * kPALFrame);
        AddCell(vob, 0, 20 * kPALFrame);
        AddCell(vob, 20 * kPALFrame, 40 * kPALFrame);
        const std::string error = PlanError();
        EXPECT_EQ(error.rfind("Video is required a the cell start ", 0), 0u) << error;
    }
    {
        vobs_.Blocks().clear();
        // A VOB with no video list at all.
        CVNode& vob = vobs_.AppendBlock(CBlockNode()).AppendVNode();
        AddCell(vob, 0, 20 * kPALFrame);
        EXPECT_EQ(PlanError().rfind("PGC ", 0), 0u);
    }
    {
        vobs_.Blocks().clear();
        // One 31-frame GOP lasts 1.24 s, longer than a VOBU may last, and a GOP cannot be split.
        CVNode& vob = MakeVOB(kPALFrame / 2, {{0, 31}}, 31 * kPALFrame);
        AddCell(vob, 0, 31 * kPALFrame);
        EXPECT_EQ(PlanError().rfind("GOP grouper error at ", 0), 0u);
    }
}

}  // namespace
}  // namespace lumora
