#include "mux/mux_planner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "mux/mux_factory.h"
#include "planning/planning_error.h"
#include "runtime/diagnostics_sink.h"

namespace lumora {
namespace {

using testing::AddContiguousBlock;
using testing::CheckVOBBuffers;
using testing::LastSCR;
using testing::PacksOf;
using testing::SyntheticVOB;

constexpr int64_t kPackTicks = 43886;
constexpr StreamKey kNAVKey{PlanStreamType::kNAV, 0};

// Collects what the planner reports for as long as it lives.
class ReportCapture {
  public:
    ReportCapture()
        : previous_(SetDiagnosticsSink([this](std::string_view text) { text_ += text; })) {}
    ~ReportCapture() { SetDiagnosticsSink(previous_); }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    DiagnosticsSink previous_;
};

class MuxPlannerTest : public testing::MultiplexedSetTest {
  protected:
    std::string MultiplexError() {
        try {
            Multiplex();
        } catch (const pgc_error& error) {
            location_ = error.Location();
            return error.what();
        }
        return "";
    }

    PGCTime location_;
};

// A domain of contiguous blocks that are not seamless: every VOB ends by its play time, starts
// at least 60 ms ahead on the 90 kHz grid, and passes the independent buffer check.
TEST_F(MuxPlannerTest, ContiguousVOBsEndByTheirPlayTime) {
    SyntheticVOB spec;
    CVNode& first = AddContiguousBlock(set_, 1, spec);
    spec.vobus = 6;
    spec.spu_bytes = 20000;
    CVNode& second = AddContiguousBlock(set_, 2, spec);
    Multiplex();
    for (CVNode* vob : {&first, &second}) {
        SCOPED_TRACE(vob->ID());
        EXPECT_LE(LastSCR(*vob), vob->PlayTime() - kPackTicks);
        EXPECT_GT(LastSCR(*vob), vob->PlayTime() - 3 * testing::kPALFrame);
        const int64_t start = PacksOf(*vob, kNAVKey).front().SCR();
        EXPECT_LE(start, -kVOBStartLead);
        EXPECT_EQ(start % 300, 0);
        EXPECT_EQ(CheckVOBBuffers(*vob), std::vector<std::string>());
        // Each VOBU's range now runs between the SCRs of its first and last packs.
        for (const CVobuNode& vobu : vob->Cells().front().VOBUs()) {
            EXPECT_LE(vobu.RangeStart(), vobu.RangeEnd());
            EXPECT_GT(vobu.PackCount(), 1);
        }
    }
}

// The full plan: numbered packs, VOBUs with block numbers and counts, time bases at SCR 0.
TEST_F(MuxPlannerTest, FullPlanNumbersAndRebasesEveryVOB) {
    SyntheticVOB spec;
    AddContiguousBlock(set_, 1, spec);
    spec.ac3_bytes = 0;
    AddContiguousBlock(set_, 2, spec);
    planner_.PlanMultiplexing(set_, ProgressRange(), true);
    uint32_t next_lbn = 0;
    for (CBlockNode& block : set_.Blocks()) {
        CVNode& vob = *block.VOBs().front();
        EXPECT_EQ(PacksOf(vob, kNAVKey).front().SCR(), 0);
        EXPECT_EQ(CheckVOBBuffers(vob), std::vector<std::string>());
        for (const CVobuNode& vobu : vob.Cells().front().VOBUs()) {
            EXPECT_EQ(vobu.LBNumber(), next_lbn);
            EXPECT_GT(vobu.PackCount(), 0);
            next_lbn += static_cast<uint32_t>(vobu.PackCount());
        }
    }
    EXPECT_EQ(next_lbn, set_.PackCount());

    std::ostringstream dump;
    MuxPlanner::DumpDomainPacks(dump, set_);
    EXPECT_EQ(dump.str().rfind("LBN = 0; NAV", 0), 0u) << dump.str().substr(0, 80);
    EXPECT_NE(dump.str().find("LBN = " + std::to_string(next_lbn - 1) + "; "), std::string::npos);
}

TEST_F(MuxPlannerTest, PackPlanningAloneLeavesTheSCRsUnset) {
    AddContiguousBlock(set_, 1, SyntheticVOB());
    planner_.PlanMultiplexing(set_, ProgressRange(), false);
    CVNode& vob = *set_.Blocks().front().VOBs().front();
    EXPECT_GT(vob.PackCount(), 0u);
    for (const Pack& pack : PacksOf(vob, kNAVKey)) EXPECT_EQ(pack.SCR(), 0);
}

// A seamless follower starts its first pack before its own start; the block before it must
// have delivered everything by then.
TEST_F(MuxPlannerTest, SeamlessFollowerMovesTheEndOfTheBlockBefore) {
    SyntheticVOB spec;
    CVNode& first = AddContiguousBlock(set_, 1, spec);
    CVNode& follower = AddContiguousBlock(set_, 2, spec, true);
    Multiplex();
    int64_t follower_start = 0;
    for (auto& [key, base] : follower.PackLists()) {
        for (const Pack& pack : PacksOf(follower, key)) {
            follower_start = std::min(follower_start, pack.SCR());
        }
    }
    EXPECT_LE(follower_start, -kVOBStartLead);
    EXPECT_LE(LastSCR(first), first.PlayTime() + follower_start - kPackTicks);
    EXPECT_GT(LastSCR(first), first.PlayTime() + follower_start - 20 * kPackTicks);
}

// Twelve pictures of 100000 bytes a second outrun the multiplex rate in either muxer.
SyntheticVOB Overfull(uint32_t vobus) {
    SyntheticVOB spec;
    spec.vobus = vobus;
    spec.i_bytes = 100000;
    spec.p_bytes = 100000;
    return spec;
}

TEST_F(MuxPlannerTest, OfTwoFailingBlocksTheLaterOnesErrorIsRaised) {
    CVNode& first = AddContiguousBlock(set_, 1, Overfull(2));
    AddContiguousBlock(set_, 2, SyntheticVOB());
    AddContiguousBlock(set_, 3, Overfull(8));
    ReportCapture report;
    EXPECT_EQ(MultiplexError(), "Data exceeded multiplexable bit rate.");
    // The overrun of the 8-VOBU block lies beyond the end of the 2-VOBU one.
    EXPECT_GT(location_.GetTime(), first.PlayTime());
    const std::string& text = report.Text();
    EXPECT_NE(text.find("Simple muxer failed.  Trying advanced muxer.\n"), std::string::npos);
    // Both failing blocks were tried, the later first.
    size_t overruns = 0;
    for (size_t at = text.find("Overrun on Video"); at != std::string::npos;
         at = text.find("Overrun on Video", at + 1)) {
        ++overruns;
    }
    EXPECT_EQ(overruns, 2u);
}

TEST_F(MuxPlannerTest, OverrunReportListsAtMost25ScheduledPacks) {
    AddContiguousBlock(set_, 1, Overfull(4));
    ReportCapture report;
    EXPECT_EQ(MultiplexError(), "Data exceeded multiplexable bit rate.");
    const std::string& text = report.Text();
    const size_t history = text.find("Multiplexer history:\n");
    ASSERT_NE(history, std::string::npos) << text;
    EXPECT_EQ(text.rfind("Overrun on Video", history), text.find("Overrun on Video"));
    std::istringstream lines(text.substr(history));
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("LBN = ", 0) == 0) ++listed;
    }
    EXPECT_GT(listed, 0);
    EXPECT_LE(listed, 25);
}

// Heavy video beside eight large subpictures: the simple muxer overflows, the advanced one
// finds a schedule, and that schedule stands.
TEST_F(MuxPlannerTest, SimpleMuxerOverflowFallsBackToTheAdvancedMuxer) {
    SyntheticVOB spec;
    spec.vobus = 8;
    spec.i_bytes = 120000;
    spec.p_bytes = 36000;
    spec.spu_bytes = 50000;
    spec.spu_count = 8;
    CVNode& vob = AddContiguousBlock(set_, 1, spec);
    ReportCapture report;
    EXPECT_EQ(MultiplexError(), "");
    EXPECT_EQ(report.Text(), "Simple muxer failed.  Trying advanced muxer.\n");
    EXPECT_EQ(CheckVOBBuffers(vob), std::vector<std::string>());
    EXPECT_LE(PacksOf(vob, kNAVKey).front().SCR(), -kVOBStartLead);
}

// The fractions a run reports.
class RecordingTickler : public TickleImplBase {
  public:
    void Finish() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

// The planning driver multiplexes every domain, empty menus included: nothing to split the
// progress over must not divide by zero.
TEST_F(MuxPlannerTest, EmptyDomainReportsOnlyItsEnd) {
    RecordingTickler tickler;
    planner_.PlanMultiplexing(set_, ProgressRange(&tickler), true);
    EXPECT_EQ(tickler.fractions, std::vector<double>{1.0});
}

TEST_F(MuxPlannerTest, ClearBlockSCRsZeroesEveryPack) {
    AddContiguousBlock(set_, 1, SyntheticVOB());
    Multiplex();
    CBlockNode& block = set_.Blocks().front();
    MuxPlanner::ClearBlockSCRs(block);
    CVNode& vob = *block.VOBs().front();
    for (auto& [key, base] : vob.PackLists()) {
        for (const Pack& pack : PacksOf(vob, key)) EXPECT_EQ(pack.SCR(), 0);
    }
    std::ostringstream history;
    MuxPlanner::DumpMuxHistory(history, vob.PackLists(), 25);
    EXPECT_EQ(history.str(), "Multiplexer history:\n\n");
}

}  // namespace
}  // namespace lumora
