/*
 * Steps the simple VOBMuxer and the AdvancedMuxer over AC3Stream fixtures, then checks the pack
 * SCRs they leave in the stream's pack lists: rounding to a 90 kHz tick, the start lead, the
 * spacing between packs, the forced last step, and how overflow and deadlock are reported. One
 * test calls PlanProgramStreamPacks directly. Before a muxer runs, SizeTables gives each list's
 * SCR table one slot per pack, and afterwards AllSCRs reads every slot back in time order.
 */
#include "mux/vob_muxer.h"

#include <gtest/gtest.h>

#include "mux/dvd_audio_stream_muxers.h"
#include "mux/plan_program_stream.h"
#include "mux_stream_fixture.h"
#include "runtime/diagnostics_sink.h"

namespace lumora {
namespace {

using testing::AC3Stream;

constexpr int64_t kSecond = 27000000;
constexpr int64_t kStartLead = 1620000;
constexpr int64_t kPackTicks = 43886;
const StreamKey kSPUKey{PlanStreamType::kSPU, 0};

void SizeTables(AC3Stream& stream) {
    for (auto& [key, list] : stream.PackLists()) {
        auto* packs = dynamic_cast<PackList*>(list.get());
        packs->SizeSCRTable(packs->PackCount());
    }
}

// Every pack of every list, in SCR order, once the muxer has run.
std::vector<int64_t> AllSCRs(AC3Stream& stream) {
    std::vector<int64_t> scrs;
    for (auto& [key, list] : stream.PackLists()) {
        auto* packs = dynamic_cast<PackList*>(list.get());
        for (uint32_t i = 0; i < packs->PackCount(); ++i) scrs.push_back(packs->SCR(i));
    }
    // Sorting merges every list into one time line, so front() is the earliest pack of any stream.
    std::sort(scrs.begin(), scrs.end());
    return scrs;
}

// Steps until Step returns true, failing if a step reports an overflowing stream or if 10000 steps
// pass first. ASSERT and FAIL here return only from this helper, so the calling test goes on after
// a failure.
template <typename Muxer>
void RunToEnd(Muxer& muxer) {
    StreamKey overflow;
    bool forced = false;
    for (int steps = 0; steps < 10000; ++steps) {
        if (muxer.Step(true, overflow, forced)) return;
        ASSERT_EQ(overflow.kind, PlanStreamType::kNone) << "overflow";
    }
    FAIL() << "the muxer never finished";
}

TEST(VOBMuxerTest, SimpleAndAdvancedMuxersScheduleEveryPack) {
    // Each pass builds a fresh stream, because a run leaves its SCRs in the stream's lists, where
    // AllSCRs reads them.
    for (bool advanced : {false, true}) {
        AC3Stream stream(30, kSecond, 40000);
        SizeTables(stream);
        int64_t first = 0;
        if (advanced) {
            AdvancedMuxer muxer(&stream, kStartLead, kSecond);
            RunToEnd(muxer);
            first = muxer.SCR();
        } else {
            VOBMuxer muxer(&stream, kStartLead, kSecond);
            EXPECT_EQ(muxer.PackDuration(), kPackTicks);
            RunToEnd(muxer);
            first = muxer.SCR();
        }
        const std::vector<int64_t> scrs = AllSCRs(stream);
        ASSERT_FALSE(scrs.empty());
        EXPECT_EQ(scrs.front(), first) << advanced;
        // The first SCR falls on a 90 kHz tick, which is a multiple of 300 ticks of the 27 MHz
        // clock, and lies at least the start lead before 0.
        EXPECT_EQ(first % 300, 0) << advanced;
        EXPECT_LE(first, -kStartLead) << advanced;
        for (size_t i = 1; i < scrs.size(); ++i) {
            // No two packs, whatever their streams, are closer than one pack time.
            EXPECT_GE(scrs[i] - scrs[i - 1], kPackTicks) << advanced << " pack " << i;
        }
        // The subpicture packs, all due by time 0, go back to back without pressure.
        PackList* spu = FindPackList(stream.PackLists(), kSPUKey);
        const uint32_t n = spu->PackCount();
        ASSERT_GE(n, 3u);
        EXPECT_EQ(spu->SCR(n - 1) - spu->SCR(n - 2), kPackTicks) << advanced;
    }
}

TEST(VOBMuxerTest, ForcedLastStepStillGetsTheStartLeadAndRounding) {
    AC3Stream stream(1, kSecond);
    SizeTables(stream);
    // The stream has a single pack. Given the stream's key, the first Step sets forced without
    // finishing and places that pack at exactly -kStartLead, which is -5400 × 300 and so already
    // on a tick. A second Step with an empty key then reports the end.
    VOBMuxer muxer(&stream, kStartLead, 0);
    StreamKey hint = AC3Stream::Key();
    bool forced = false;
    EXPECT_FALSE(muxer.Step(true, hint, forced));
    EXPECT_TRUE(forced);
    EXPECT_EQ(muxer.SCR(), -kStartLead);
    EXPECT_EQ(stream.List().SCR(0), -kStartLead);
    StreamKey none;
    EXPECT_TRUE(muxer.Step(true, none, forced));
}

TEST(VOBMuxerTest, FirstPackIsRoundedDownToA90kHzTick) {
    AC3Stream stream(1, kSecond);
    SizeTables(stream);
    VOBMuxer muxer(&stream, 0, 0);
    StreamKey key;
    bool forced = false;
    // Guards the worked number below, which assumes this pack's latest start is later than one
    // pack time before 0.
    ASSERT_GT(muxer.FindMuxer(AC3Stream::Key())->Latest(), -kPackTicks);
    muxer.Step(true, key, forced);
    // One pack time before the end, -43886, down to the 90 kHz tick below it.
    EXPECT_EQ(muxer.SCR(), -44100);
    EXPECT_EQ(stream.List().SCR(0), -44100);
}

TEST(VOBMuxerTest, ProgramStreamPlanningClearsCountsAndPlansEveryList) {
    testing::Leaves leaves({kSecond});
    leaves[0].SetPackCount(7);
    AUListMap lists;
    PackListMap packs;
    // No lists: nothing to split the progress over, nothing planned.
    PlanProgramStreamPacks(packs, lists, nullptr, leaves.Begin(), ProgressRange());
    EXPECT_TRUE(packs.empty());
    // With no lists at all, the leaf's pack count, set to 7 above, is still cleared to 0.
    EXPECT_EQ(leaves[0].PackCount(), 0);

    auto ac3 = std::make_unique<AudioAUList>(PlanStreamType::kAC3);
    // Four AC-3 frames under stream number 2 give four packs, found again under the same key.
    for (int i = 0; i < 4; ++i) ac3->AddAU({1536, MultiplyBy49(i * testing::kAC3FrameTicks)});
    lists[{PlanStreamType::kAC3, 2}] = std::move(ac3);
    PlanProgramStreamPacks(packs, lists, nullptr, leaves.Begin(), ProgressRange());
    PackList* list = FindPackList(packs, {PlanStreamType::kAC3, 2});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->PackCount(), 4u);
}

// Streams whose first pack waits for every other stream: with two of them on their first
// packs none can go.
class WaitingStreams : public AC3Stream {
  public:
    WaitingStreams() : AC3Stream(1, kSecond, 500) {}
    void MakeStreamMuxers(StreamMuxerMap& muxers) override {
        for (auto& [key, list] : PackLists()) {
            auto* packs = dynamic_cast<PackList*>(list.get());
            muxers.Add(key, std::make_unique<AOAudioStreamMuxer>(
                                packs, &muxers, std::vector<ProgramStream*>{this}));
        }
    }
};

TEST(VOBMuxerTest, BlockedStreamsAreReportedAsDeadlocked) {
    WaitingStreams stream;
    std::string report;
    // Diagnostics go into a string. The old sink is put back before any expectation runs, whether
    // or not Step threw.
    const DiagnosticsSink previous =
        SetDiagnosticsSink([&report](std::string_view text) { report += text; });
    VOBMuxer muxer(&stream, kStartLead, 0);
    StreamKey key;
    bool forced = false;
    std::string error;
    try {
        // No muxer can send its first pack, so Step throws instead of returning.
        muxer.Step(true, key, forced);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    SetDiagnosticsSink(previous);
    EXPECT_EQ(error, "Stream muxers are deadlocked.");
    // An rfind at position 0 checks that the report starts with the header, and the size check
    // below shows that pending packs are listed after it.
    EXPECT_EQ(report.rfind("Stream muxers are deadlocked.  Pending packs:\n", 0), 0u);
    EXPECT_GT(report.size(), std::string("Stream muxers are deadlocked.  Pending packs:\n").size());
}

// A subpicture larger than its decoder buffer cannot be multiplexed: both muxers name it.
TEST(VOBMuxerTest, OverflowNamesTheStream) {
    for (bool advanced : {false, true}) {
        AC3Stream stream(0, kSecond, 60000);
        SizeTables(stream);
        // Both muxers are built on the same stream, but only the one chosen by advanced is
        // stepped.
        VOBMuxer simple(&stream, kStartLead, 0);
        AdvancedMuxer careful(&stream, kStartLead, 0);
        StreamKey overflow;
        bool forced = false;
        bool done = false;
        // The loop stops on a finish, on any overflow, or after 100 steps. The 60000-byte
        // subpicture must stop it with an SPU overflow and never with a finish.
        for (int steps = 0; steps < 100 && !done && overflow.kind == PlanStreamType::kNone;
             ++steps) {
            done = advanced ? careful.Step(true, overflow, forced)
                            : simple.Step(true, overflow, forced);
        }
        EXPECT_FALSE(done) << advanced;
        EXPECT_EQ(overflow.kind, PlanStreamType::kSPU) << advanced;
    }
}

}  // namespace
}  // namespace lumora
