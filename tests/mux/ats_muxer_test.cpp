/*
 * Exercises MuxATS and its helpers on audio title sets built in code or planned from a script.
 * Each test builds LPCM, RTI or MLP access-unit lists inside audio objects, multiplexes them into
 * a temporary folder, and then inspects the result. The checks cover first SCRs, logical block
 * numbers across the set, pack counts and the forward decoder model through PSTDFaults. Other
 * tests walk the packs with ATSPackIterator and clones of it, read the overrun report left in the
 * error file, and check that only the first pack gives up room for the system header. The
 * fixture's ScopedMuxObjectFactory keeps factory_ in force for the length of each test.
 */
#include "mux/ats_muxer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_zone_fixture.h"
#include "mux/ats_pack_iterator.h"
#include "mux/audio_zone_planner.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/dvd_audio_pack_planner.h"
#include "mux/mux_factory.h"
#include "mux/pack_list_map.h"
#include "mux_stream_fixture.h"
#include "pstd_checker.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::AudioZoneScript;

// One AU lasts this many 27 MHz ticks: 27000000 / 1200 = 22500. So 600 AUs span 13,500,000 ticks
// (half a second) and 1200 AUs span one second.
constexpr int64_t kAUTicks = 22500;  // 1/1200 s
// The mux rate handed to the decoder-model check in PSTDFaults.
constexpr double kMuxRate = 10080000.0;

using testing::Stereo48;

// An audio object of one track and one index unit holding n LPCM AUs (and RTI when asked).
CAOBNode& AddLPCMObject(ATSPlan& set, int64_t aus, bool rti) {
    CAOBNode& aob = set.AppendAOB();
    // The ID is the set's object count after appending, so objects made by these helpers are
    // numbered 1, 2, ... in the order they are added.
    aob.SetID(static_cast<uint32_t>(set.AOBs().size()));
    CIndexNode& index = aob.AppendTrack().AppendIndex();
    // The index's play time equals the total AU time, so the index covers exactly the audio that
    // follows.
    index.SetPlayTime(aus * kAUTicks);
    aob.SetAudioType(Stereo48());
    AddPCM48AUList(aob.AULists(), aus * kAUTicks, Stereo48(), 0, ProgressRange());
    // With RTI the object carries a second list of the same span, which is why the first test
    // gives the checker buffers for both APCM48 and RTI.
    if (rti) AddRTIAUList(aob.AULists(), aus * kAUTicks, 0);
    return aob;
}

// An MLP object whose units arrive far faster than any mux rate carries them.
CAOBNode& AddOverfullMLPObject(ATSPlan& set, int64_t aus) {
    CAOBNode& aob = set.AppendAOB();
    aob.SetID(static_cast<uint32_t>(set.AOBs().size()));
    aob.AppendTrack().AppendIndex().SetPlayTime(aus * kAUTicks);
    PCMCodingMode mode = Stereo48();
    mode.SetAudioType(kAudioTypeMLP48);
    auto* list =
        static_cast<MLPAUList*>(Insert(aob.AULists(), std::make_unique<MLPAUList>(mode), 0));
    // Every unit is 2000 bytes, and its two times step by the same amount per unit.
    for (int64_t i = 0; i < aus; ++i) list->AddAU({2000, i * 1102500, i * 1102500});
    return aob;
}

// The packs and units of one program stream as the forward decoder model sees them.
std::vector<std::string> PSTDFaults(ProgramStream& stream, const std::map<int, int64_t>& buffers) {
    std::vector<testing::pstd::Pack> packs;
    std::vector<testing::pstd::AccessUnit> units;
    for (auto& [key, base] : stream.PackLists()) {
        auto* list = dynamic_cast<PackList*>(base.get());
        const int id = static_cast<int>(key.kind);
        for (Pack pack = list->Begin(); !pack.AtEnd(); ++pack) {
            const testing::PackBufferBytes bytes = testing::BufferBytesOf(pack);
            packs.push_back({pack.SCR(), id, bytes.bytes, bytes.offset});
        }
        // Units of the LPCM and RTI kinds are checked at their PTS, and all other kinds at Time().
        const bool stamped = key.kind == PlanStreamType::kAPCM48 ||
                             key.kind == PlanStreamType::kAPCM441 ||
                             key.kind == PlanStreamType::kRTI;
        for (AUIterator au = list->AUs().Begin(); !au.AtEnd(); au.Next()) {
            units.push_back({id, stamped ? au.PTS() : au.Time(), au.Bytes()});
        }
    }
    return testing::pstd::Check(packs, units, buffers, kMuxRate);
}

// Returns -1 when the stream has no packs at all, so an empty object is told apart from one that
// starts at SCR 0.
int64_t FirstSCR(ProgramStream& stream) {
    VOBPackIterator packs(stream.PackLists());
    return packs.AtEnd() ? -1 : packs.CurrentPack().SCR();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ATSMuxerTest : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    MuxFactory factory_;
    // Members are built in declaration order, so factory_ exists before scoped_ takes it and
    // outlives it on destruction.
    ScopedMuxObjectFactory scoped_{factory_};
};

TEST_F(ATSMuxerTest, ObjectsStartAtSCRZeroAndAreNumberedOverTheSet) {
    ATSPlan set;
    CAOBNode& first = AddLPCMObject(set, 600, true);
    CAOBNode& second = AddLPCMObject(set, 1200, true);
    MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
    // The error file is written even when nothing goes wrong, and it stays empty.
    EXPECT_TRUE(std::filesystem::exists(folder_ / kMuxErrorFileName));
    EXPECT_EQ(std::filesystem::file_size(folder_ / kMuxErrorFileName), 0u);
    ASSERT_GT(first.PackCount(), 10u);
    // Every object restarts its SCR at zero rather than continuing from the one before it.
    EXPECT_EQ(FirstSCR(first), 0);
    EXPECT_EQ(FirstSCR(second), 0);
    EXPECT_EQ(first.FirstLBN(), 0u);
    // Block numbers run over the whole set: the second object begins where the first object's
    // packs end.
    EXPECT_EQ(second.FirstLBN(), first.PackCount());
    // With one track, that track's pack count must equal the object's own pack count.
    EXPECT_EQ(second.Tracks()[0].PackCount(), static_cast<int32_t>(second.PackCount()));
    const std::map<int, int64_t> buffers = {{static_cast<int>(PlanStreamType::kAPCM48), 10240},
                                            {static_cast<int>(PlanStreamType::kRTI), 10240}};
    for (CAOBNode* aob : {&first, &second}) {
        EXPECT_EQ(PSTDFaults(*aob, buffers), std::vector<std::string>{}) << aob->ID();
    }
}

TEST_F(ATSMuxerTest, IterationWalksTheObjectsInOrderAndClonesGoOnAlone) {
    ATSPlan set;
    AddLPCMObject(set, 30, false);
    set.AppendAOB().SetID(2);
    AddLPCMObject(set, 20, false);
    MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
    // The middle object has an ID but no AU lists, so it produces no packs.
    ASSERT_EQ(set.AOBs()[0].PackCount(), 3u);
    ASSERT_EQ(set.AOBs()[1].PackCount(), 0u);
    ASSERT_EQ(set.AOBs()[2].PackCount(), 2u);
    ATSPackIterator packs(set);
    std::vector<ProgramStream*> owners;
    std::unique_ptr<ProgramStreamPackIterator> clone;
    for (; !packs.AtEnd(); packs.Next()) {
        // When Count() is 2, two packs have been passed and the current pack is the third, still
        // in object 0; the clone starts from that position.
        if (packs.Count() == 2) clone = packs.Clone();
        owners.push_back(packs.CurrentPack().List().Stream());
    }
    // The empty middle object is skipped, leaving three owners from object 0 and two from object
    // 2.
    EXPECT_EQ(owners, (std::vector<ProgramStream*>{&set.AOBs()[0], &set.AOBs()[0], &set.AOBs()[0],
                                                   &set.AOBs()[2], &set.AOBs()[2]}));
    // Stepping past the end does not advance the count beyond the five packs.
    packs.Next();
    EXPECT_EQ(packs.Count(), 5u);
    ASSERT_TRUE(clone);
    EXPECT_EQ(&clone->CurrentPack().List().Stream()[0], &set.AOBs()[0]);
    clone->Next();
    EXPECT_EQ(clone->CurrentPack().List().Stream(), &set.AOBs()[2]);
    // The clone counts on from the copied position (2 + 1 = 3), apart from the original, which has
    // already reached 5.
    EXPECT_EQ(clone->Count(), 3u);
    // An iterator over no streams is at its end from the start.
    EXPECT_TRUE(ATSPackIterator(std::vector<ProgramStream*>{}).AtEnd());
}

TEST_F(ATSMuxerTest, AnOverrunIsReportedInTheOutputFolderAndFailsTheSet) {
    ATSPlan set;
    AddLPCMObject(set, 600, false);
    CAOBNode& overfull = AddOverfullMLPObject(set, 1200);
    try {
        // The overfull MLP object makes MuxATS throw a runtime_error.
        MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
        ADD_FAILURE() << "no overrun";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Buffer overrun.");
    }
    // The report is still written to the output folder after the throw.
    const std::string report = ReadFile(folder_ / kMuxErrorFileName);
    std::ostringstream key;
    WriteStreamKey(key, {PlanStreamType::kMLP48, 0});
    // rfind with position 0 tests for a prefix: the report must open with the overrun line naming
    // the MLP48 stream 0 key.
    EXPECT_EQ(report.rfind("Overrun on " + key.str() + " at SCR ", 0), 0u) << report.substr(0, 200);
    std::istringstream lines(report);
    uint32_t listed = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only lines that begin with "LBN = " are counted; substr(6) skips that prefix before the
        // number is parsed.
        if (line.rfind("LBN = ", 0) != 0) continue;
        ++listed;
        // Each listed block number lies below the overfull object's own pack count.
        EXPECT_LT(std::stoul(line.substr(6)), overfull.PackCount());
    }
    EXPECT_GT(listed, 0u);
    // The report lists at least one pack and no more than kOverrunReportPacks of them.
    EXPECT_LE(listed, kOverrunReportPacks);
}

// An MLP object made by ffmpeg, planned from its file and multiplexed, keeps every unit in
// the decoder's buffer by its decode time.
TEST_F(ATSMuxerTest, AnMLPObjectFromFFmpegMeetsTheDecoderModel) {
    // The test needs ffmpeg on the path. The command writes 2 seconds of a 440 Hz sine, 96 kHz
    // stereo 32-bit, encoded as MLP.
    const std::string path = folder_.File("tone.mlp");
    ASSERT_TRUE(testing::CommandSucceeds(
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=96000:duration=2 -ac 2 "
        "-sample_fmt s32 -c:a mlp -strict experimental -threads 1 -f mlp " +
        path));
    testing::AudioZoneScript script;
    // The track has two cells of one second each, matching the two-second source.
    AudioZoneScript::AddTrack(script.AddMLP("aob1", path), "t1", {1.0, 1.0});
    ATSPlan set;
    PlanATS(set, script.SetAccessor(), ProgressRange());
    CAOBNode& aob = set.AOBs().front();
    EXPECT_EQ(aob.AudioType().AudioType(), kAudioTypeMLP48);
    MuxATS(set, ProgressRange(), folder_.Path().string() + "/");
    EXPECT_EQ(FirstSCR(aob), 0);
    // The second cell's index is mapped to a block after the object's first pack.
    EXPECT_GT(aob.Tracks()[0].Indexes()[1].LBNumber(), 0u);
    const std::map<int, int64_t> buffers = {{static_cast<int>(PlanStreamType::kMLP48), 10240}};
    EXPECT_EQ(PSTDFaults(aob, buffers), std::vector<std::string>{});
}

// The 21 bytes of the first pack's system header and buffer field are counted in pack 0 only,
// so the second pack of a first AU longer than a pack keeps the plain room.
TEST_F(ATSMuxerTest, OnlyTheFirstPackCountsTheSystemHeader) {
    ATSPlan set;
    CAOBNode& aob = set.AppendAOB();
    aob.AppendTrack().AppendIndex().SetPlayTime(27000000);
    AudioAUList list(PlanStreamType::kAC3);
    list.SetCodingMode(Stereo48());
    // A single AU of 4000 bytes at time 0 is longer than one pack, so it spills over into further
    // packs.
    list.AddAU({4000, 0});
    // Pack room is counted in whole 8-byte units, which is why the byte counts below are multiples
    // of 8.
    ASSERT_EQ(AOPCMUnitBytes(list.CodingMode()), 8u);
    AOPCMPackPlanner planner(aob.PackLists(), &aob, list,
                             LeafIterator(std::make_unique<EntryListCursor>(aob.Leaves(), false)),
                             0);
    // PlanPacks is called repeatedly until it returns 0, meaning no more packs remain to plan.
    while (planner.PlanPacks(10) != 0) {
    }
    std::vector<uint32_t> bytes;
    for (auto& [key, base] : aob.PackLists()) {
        auto* packs = dynamic_cast<PackList*>(base.get());
        for (Pack pack = packs->Begin(); !pack.AtEnd(); ++pack) bytes.push_back(pack.AUBytes());
    }
    // 2048 less 28 header, 21 system and buffer, 14 private bytes, in whole 8-byte units; then
    // 2048 less 23 and 14.
    EXPECT_EQ(bytes, (std::vector<uint32_t>{1984, 2008, 8}));
}

}  // namespace
}  // namespace lumora
