// The per-stream access-unit planners over table tracks: the field and frame grids, the video
// buffer, subpicture overlap, highlights across VOBUs, DIVX units and the regular audio grid.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "au_planner_fakes.h"
#include "build/build_log_session.h"
#include "planning/audio_au_planner.h"
#include "planning/pci_au_planner.h"
#include "planning/plan_stream_type.h"
#include "planning/planning_error.h"
#include "planning/spu_au_planner.h"
#include "planning/video_au_planner.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/progress.h"
#include "sessions/core/stream_types.h"

namespace lumora::testing {
namespace {

// The PAL and NTSC field periods and the AC-3 frame period, in VOB ticks.
constexpr int64_t kPALField = 540000;
constexpr int64_t kNTSCField = 450450;
constexpr int64_t kAC3Frame = 864000;

// Returns the planning error the body throws. When it throws none, a failure is recorded and an
// empty error is returned, so the checks on its text and time fail as well.
template <typename Body>
pgc_error PlanningErrorOf(Body body) {
    try {
        body();
    } catch (const pgc_error& error) {
        return error;
    }
    ADD_FAILURE() << "no planning error";
    return pgc_error("", PGCTime());
}

// Presentation times of the list, in iteration order.
std::vector<int64_t> PTSs(const AUList& list) {
    std::vector<int64_t> times;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) times.push_back(at.PTS());
    return times;
}

// Plans a video track with PAL parameters into the VOB's lists. The returned list lives in the VOB
// and so outlasts the local track; the cast on a reference throws std::bad_cast if the list is not
// a VideoAUList.
const VideoAUList& PlanVideo(PlainVOB& vob, std::vector<TableAU> aus, int64_t field) {
    TableTrack track(eMPEGVideoStream, std::move(aus), VideoParams(1, 576));
    PlanVideoAUs(vob.AULists(), track, field, vob, ProgressRange());
    return dynamic_cast<const VideoAUList&>(*Find(vob.AULists(), AUList::StreamType::kVideo, 0));
}

TEST(AUPlanners, SessionTypesMapToOnePlanKindEach) {
    const std::pair<int32_t, PlanStreamType> table[] = {
        {eMPEGVideoStream, AUList::StreamType::kVideo},
        {eMPEGStillStream, AUList::StreamType::kVideo},
        {ePCMAudioStream, AUList::StreamType::kPCM},
        {eAC3AudioStream, AUList::StreamType::kAC3},
        {eMPEGAudioStream, AUList::StreamType::kMPA},
        {eSPUStream, AUList::StreamType::kSPU},
        {kSubTitleSPUSessionType, AUList::StreamType::kSPU},
        {eHLIStream, AUList::StreamType::kNAV},
        {eDTSAudioStream, AUList::StreamType::kDTS},
        {kMPEGVideoAVTreeSessionType, AUList::StreamType::kNone},
        {0, AUList::StreamType::kNone},
        {-1, AUList::StreamType::kNone},
    };
    // Video and still streams both plan as video, both subpicture kinds as SPU, and highlights as
    // NAV. The AV-tree type, 0 and negative values plan as none.
    for (const auto& [session, kind] : table) {
        EXPECT_EQ(SessionToPlanStreamType(session), kind) << session;
    }
}

TEST(AUPlanners, VideoPicturesLandOnTheFieldGridOfTheFirstPicture) {
    // NTSC from 1000 ticks: the grid starts at 0; one tick past a field rounds back to it.
    PlainVOB ntsc(10 * kNTSCField);
    std::vector<TableAU> aus = IntraFrames(2, 1000, kNTSCField, 1000);
    aus[1].time = 1000 + kNTSCField + 1;
    aus[1].duration = 2 * kNTSCField;
    aus[0].duration = kNTSCField;
    aus[0].picture.picStruct = 1;  // a bottom field first
    // The list therefore holds 0 and 450450, and it records that it starts with a bottom field.
    const VideoAUList& list = PlanVideo(ntsc, aus, kNTSCField);
    EXPECT_EQ(PTSs(list), (std::vector<int64_t>{0, kNTSCField}));
    EXPECT_FALSE(list.StartsWithTopField());

    // PAL: half a field rounds up.
    PlainVOB pal(10 * kPALField);
    std::vector<TableAU> half = IntraFrames(2, 0, kPALField, 1000);
    half[1].time = 2 * kPALField + kPALField / 2;
    // The second picture at 2.5 fields, 1350000 ticks, lands on 3 fields, 1620000.
    EXPECT_EQ(PTSs(PlanVideo(pal, half, kPALField)), (std::vector<int64_t>{0, 3 * kPALField}));
}

TEST(AUPlanners, PicturesBeyondTheVideoBufferFailAtTheirTime) {
    // A following sequence end code does not count against the buffer.
    std::vector<TableAU> fits = IntraFrames(3, 0, kPALField, 1000);
    // A picture four bytes over the buffer that ends the sequence is still taken. The planned
    // total, 2000 plus the buffer size, is four bytes under the table's sum.
    fits[2].size = kVideoBufferBytes + 4;
    fits[2].picture.sequenceEnd = 1;
    PlainVOB ok(6 * kPALField);
    EXPECT_EQ(PlanVideo(ok, fits, kPALField).TotalBytes(), 2000u + kVideoBufferBytes);

    std::vector<TableAU> large = IntraFrames(3, 0, kPALField, 1000);
    large[1].size = kVideoBufferBytes + 1;
    PlainVOB failing(6 * kPALField);
    // Picture 1 starts at two fields, one frame after picture 0 at time 0, and the error is placed
    // there.
    const pgc_error error = PlanningErrorOf([&] { PlanVideo(failing, large, kPALField); });
    EXPECT_STREQ(error.what(), "Video picture size larger than buffer.");
    EXPECT_EQ(error.GetCode(), -31000);
    EXPECT_EQ(error.Location().Time(), 2 * kPALField);

    // A set of AssetCompliance 3 takes the picture, every picture as a frame.
    large[0].picture.picStruct = 0;
    large[0].duration = kPALField;
    large[1].time = kPALField;
    large[2].time = 3 * kPALField;
    PlainVOB lenient(5 * kPALField, true);
    const VideoAUList& list = PlanVideo(lenient, large, kPALField);
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) EXPECT_EQ(at.PictureStructure(), 3u);
}

TEST(AUPlanners, AReaderFailureEndsVideoPlanningAtThePicture) {
    TableTrack track(eMPEGVideoStream, IntraFrames(8, 0, kPALField, 1000), VideoParams(1, 576));
    // NextAU answers -7 when at picture 4, so planning stops there; picture 4 starts at eight
    // fields, four frames of two.
    track.fail_after = 4;
    track.fail_status = -7;
    PlainVOB vob(16 * kPALField);
    const pgc_error error = PlanningErrorOf(
        [&] { PlanVideoAUs(vob.AULists(), track, kPALField, vob, ProgressRange()); });
    EXPECT_STREQ(error.what(), "DVDStream API video stream returned error = -7");
    EXPECT_EQ(error.Location().Time(), 8 * kPALField);
}

struct SPUFixture : ::testing::Test {
    // PAL video whose first picture is decoded at 0 (a frame before it is shown).
    void PlanVideoFrom(bool top_field_first) {
        // Ten frame pictures from two fields in, with the top or bottom field first as asked.
        PlanVideo(vob, IntraFrames(10, 2 * kPALField, kPALField, 1000, top_field_first), kPALField);
    }
    // Plans a subpicture table with no parameters under the given stream number and returns that
    // SPU list.
    AUList& PlanSPUs(std::vector<TableAU> units, uint32_t stream) {
        TableTrack track(eSPUStream, std::move(units), nullptr);
        PlanSubpictureAUs(vob.AULists(), track, kPALField, stream, vob, ProgressRange());
        return *Find(vob.AULists(), AUList::StreamType::kSPU, stream);
    }
    PlainVOB vob{24 * kPALField};
};

TEST_F(SPUFixture, SubpicturesStartOnVideoFramesFromTheVideoStart) {
    PlanVideoFrom(true);
    ASSERT_EQ(VideoStartOf(vob.AULists(), kPALField), 0);
    // Units snap to the nearest frame of 1080000 ticks from the video start. 1000000 lands on
    // 1080000, and 500000, under half a frame, lands on 0. Stream 31 is accepted.
    EXPECT_EQ(PTSs(PlanSPUs({{1000000, 2000000, 10, {}}}, 0)), std::vector<int64_t>{1080000});
    EXPECT_EQ(PTSs(PlanSPUs({{500000, 2000000, 10, {}}}, 31)), std::vector<int64_t>{0});
    // Units that touch after rounding are taken.
    AUList& touching = PlanSPUs({{0, 1080000, 10, {}}, {1080000, 1080000, 10, {}}}, 2);
    EXPECT_EQ(PTSs(touching), (std::vector<int64_t>{0, 1080000}));
}

TEST_F(SPUFixture, OverlappingSubpicturesFailAtThePreviousStart) {
    PlanVideoFrom(true);
    const pgc_error error = PlanningErrorOf([&] {
        // The first unit runs to 3240001, past the second's start at 2160000. The error is placed
        // at the first unit's start.
        PlanSPUs({{1080000, 2160001, 10, {}}, {2 * 1080000, 1080000, 10, {}}}, 0);
    });
    EXPECT_STREQ(error.what(), "Subpicture overlap.");
    EXPECT_EQ(error.Location().Time(), 1080000);
}

TEST_F(SPUFixture, BottomFieldFirstVideoStartsAFieldEarlier) {
    PlanVideoFrom(false);
    // Bottom field first puts the video start one field before the first decode time, and the
    // subpicture lands a whole number of frames after that start.
    const int64_t first_decode = Find(vob.AULists(), AUList::StreamType::kVideo, 0)->Begin().Time();
    const int64_t start = VideoStartOf(vob.AULists(), kPALField);
    EXPECT_EQ(start, first_decode - kPALField);
    const AUList& list = PlanSPUs({{1000000, 1080000, 10, {}}}, 0);
    EXPECT_EQ((list.Begin().PTS() - start) % 1080000, 0);
}

TEST(AUPlanners, SubpicturesNeedVideo) {
    PlainVOB vob(kPALField);
    TableTrack track(eSPUStream, {{0, 1080000, 10, {}}}, nullptr);
    // Without planned video the refusal is a plain runtime_error. The pgc_error handler comes
    // first so that a planning error is told apart and reported as a failure.
    try {
        PlanSubpictureAUs(vob.AULists(), track, kPALField, 0, vob, ProgressRange());
        ADD_FAILURE();
    } catch (const pgc_error&) {
        ADD_FAILURE() << "a planning error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "There must be video in every PGC.");
    }
}

TEST(AUPlanners, AHighlightBelongsToEveryVOBUItShowsIn) {
    constexpr int64_t kVOBU = 2160000;
    const std::vector<VOBUTimes> vobus = {
        {0, kVOBU}, {kVOBU, kVOBU}, {2 * kVOBU, kVOBU}, {3 * kVOBU, kVOBU}, {4 * kVOBU, kVOBU}};
    PlainVOB vob(5 * kVOBU);
    // The highlight runs from 1000 ticks into VOBU 1 to the end of VOBU 3. VOBU 1 gets kind 1,
    // VOBUs 2 and 3 get kind 2, and the others get 0.
    TableTrack track(eHLIStream, {{kVOBU + 1000, 3 * kVOBU - 1000, 694, {}}}, nullptr);
    PlanHighlightAUs(vob.AULists(), kPALField, 0, vobus, track, vob, ProgressRange());
    const AUList& list = *Find(vob.AULists(), AUList::StreamType::kNAV, 0);
    std::vector<uint32_t> kinds;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) {
        kinds.push_back(at.HLIKind());
        if (at.HLIKind() != 0) {
            // The start moves back to kVOBU while the end stays at four VOBUs, so every VOBU it
            // shows in carries a duration of three VOBUs.
            EXPECT_EQ(at.HLIPTS(), kVOBU);
            EXPECT_EQ(at.HLIDuration(), 3 * kVOBU);
        }
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 1, 2, 2, 0}));

    // A second highlight beginning in a VOBU the first still shows in.
    PlainVOB crowded(5 * kVOBU);
    // The first highlight runs half a VOBU into VOBU 1, where the second begins. The error is
    // placed at the first highlight's start.
    TableTrack two(eHLIStream, {{0, kVOBU + 1080000, 694, {}}, {kVOBU + 1080000, kVOBU, 694, {}}},
                   nullptr);
    const pgc_error error = PlanningErrorOf([&] {
        PlanHighlightAUs(crowded.AULists(), kPALField, 0, vobus, two, crowded, ProgressRange());
    });
    EXPECT_STREQ(error.what(), "HLI buffer overflow.");
    EXPECT_EQ(error.Location().Time(), 0);

    // A highlight before the first VOBU.
    PlainVOB early(5 * kVOBU);
    // A highlight from time 0, before the first VOBU starts at kVOBU, is refused with the same
    // error.
    TableTrack before(eHLIStream, {{0, 2 * kVOBU, 694, {}}}, nullptr);
    const std::vector<VOBUTimes> later = {{kVOBU, kVOBU}, {2 * kVOBU, kVOBU}};
    EXPECT_STREQ(PlanningErrorOf([&] {
                     PlanHighlightAUs(early.AULists(), kPALField, 0, later, before, early,
                                      ProgressRange());
                 }).what(),
                 "HLI buffer overflow.");
}

TEST(AUPlanners, PCIAndDIVXUnitsFollowVOBUsAndPictures) {
    PlainVOB vob(100 * 2 * kNTSCField);
    PlanVideo(vob, IntraFrames(100, 0, kNTSCField, 1000), kNTSCField);
    // One PCI unit at the start of each VOBU, each with highlight kind 0 since no highlight track
    // is planned.
    PlanPCIAUs(vob.AULists(), kNTSCField, {{0, 900900}, {900900, 900900}, {1801800, 900900}});
    const AUList& pci = *Find(vob.AULists(), AUList::StreamType::kNAV, 0);
    EXPECT_EQ(PTSs(pci), (std::vector<int64_t>{0, 900900, 1801800}));
    for (AUIterator at = pci.Begin(); !at.AtEnd(); at.Next()) EXPECT_EQ(at.HLIKind(), 0u);

    // A DIVX unit at every fifteenth picture: pictures 0, 15, …, 90, seven in all, each at two
    // NTSC fields per picture.
    PlanDIVXAUs(vob.AULists(), 15);
    const AUList& divx = *Find(vob.AULists(), AUList::StreamType::kDIVX, 0);
    std::vector<int64_t> expected;
    for (int64_t i = 0; i < 100; i += 15) expected.push_back(i * 2 * kNTSCField);
    EXPECT_EQ(PTSs(divx), expected);
}

struct AudioFixture : ::testing::Test {
    void SetUp() override {
        // Diagnostic text is collected in lines during the test, and TearDown puts back the sink
        // that was there before.
        previous = SetDiagnosticsSink([this](std::string_view text) { lines += text; });
    }
    void TearDown() override { SetDiagnosticsSink(std::move(previous)); }

    // AC-3 frames of 768 bytes, each one period long, at the given times.
    std::vector<TableAU> Frames(std::vector<int64_t> times) {
        std::vector<TableAU> aus;
        for (int64_t time : times) aus.push_back({time, kAC3Frame, 768, {}});
        return aus;
    }
    // Plans the track as audio stream 1 and fetches it through the general kAudio kind, whatever
    // its coding.
    const AUList& Plan(std::vector<TableAU> aus, int32_t format = eAC3AudioStream,
                       std::unique_ptr<CStreamParamInfoBase> params = nullptr) {
        TableTrack track(format, std::move(aus), std::move(params));
        PlanAudioAUs(vob.AULists(), track, 1, vob, ProgressRange());
        return *Find(vob.AULists(), AUList::StreamType::kAudio, 1);
    }

    PlainVOB vob{10 * kAC3Frame};
    std::string lines;
    DiagnosticsSink previous;
};

TEST_F(AudioFixture, FramesOffTheGridAreReportedOnceAndKeepTheirGridTime) {
    // Frames 2 and 3 are each half a period late. Frame 2, at 2160000, is reported once as found
    // at 2592000 against the expected 1728000; frame 3 adds no report, and every PTS keeps its
    // grid time.
    const AUList& list = Plan(Frames({0, kAC3Frame, 2 * kAC3Frame + kAC3Frame / 2,
                                      3 * kAC3Frame + kAC3Frame / 2, 4 * kAC3Frame}));
    EXPECT_EQ(PTSs(list),
              (std::vector<int64_t>{0, kAC3Frame, 2 * kAC3Frame, 3 * kAC3Frame, 4 * kAC3Frame}));
    std::ostringstream location;
    PGCTime(2 * kAC3Frame, "PGC_1", "Title").Print(location);
    EXPECT_EQ(lines, "Audio PTS inconsistancy at " + location.str() +
                         ".  Found = 2592000 Expected = 1728000\n");
}

TEST_F(AudioFixture, DuringABuildTheReportLandsInTheBuildLog) {
    char pattern[] = "/tmp/lumora-auplan-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        // While the build log session is open, the report goes to build.log in the folder and the
        // sink receives nothing. The second frame, at 1.5 periods, is found at 1728000 against the
        // expected 864000.
        BuildLogSession session(pattern);
        Plan(Frames({0, kAC3Frame + kAC3Frame / 2}));
        EXPECT_TRUE(session.Close());
    }
    std::ifstream in(std::string(pattern) + "/build.log");
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("Audio PTS inconsistancy at "), std::string::npos) << log;
    EXPECT_NE(log.find(".  Found = 1728000 Expected = 864000\n"), std::string::npos) << log;
    EXPECT_EQ(lines, "");
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

TEST_F(AudioFixture, AFrameJustUnderHalfAPeriodOffPlansSilently) {
    // A frame one tick short of half a period late is taken with no report.
    EXPECT_EQ(Plan(Frames({0, kAC3Frame + kAC3Frame / 2 - 1})).Size(), 2u);
    EXPECT_EQ(lines, "");
}

TEST_F(AudioFixture, AnotherFrameSizeFailsAtItsExpectedTime) {
    std::vector<TableAU> aus = Frames({0, kAC3Frame, 2 * kAC3Frame});
    // A 1024-byte frame after 768-byte ones is refused at its expected grid time of two periods.
    aus[2].size = 1024;
    const pgc_error error = PlanningErrorOf([&] { Plan(aus); });
    EXPECT_STREQ(error.what(), "Illegal seamless Audio bit rate change.");
    EXPECT_EQ(error.Location().Time(), 2 * kAC3Frame);
}

TEST_F(AudioFixture, LinearPCMAtRateCode1Is96kHz) {
    auto params = std::make_unique<CStreamParamPCM>(nullptr, 0);
    params->channels = 2;
    params->bitsPerSample = 16;
    params->samplingRate = 1;
    // The expected frame size comes from a coding mode with the same channels and bits at 96000
    // Hz, so the units match what rate code 1 must give.
    PCMCodingMode expected;
    expected.SetVideoChannelCount(2);
    expected.SetBitsPerSample(16);
    expected.SetSamplingRate(96000);
    const uint32_t bytes = expected.FrameBytes();
    // Two units 45000 ticks apart. The list fetched as audio stream 1 must be PCM at 96 kHz with
    // two channels.
    std::vector<TableAU> aus = {{0, 45000, bytes, {}}, {45000, 45000, bytes, {}}};
    const AUList& list = Plan(aus, ePCMAudioStream, std::move(params));
    EXPECT_EQ(list.StreamType(), AUList::StreamType::kPCM);
    EXPECT_EQ(list.CodingMode().SamplingRate(), 96000u);
    EXPECT_EQ(list.CodingMode().Channels(), 2u);
    EXPECT_EQ(PTSs(list), (std::vector<int64_t>{0, 45000}));
}

}  // namespace
}  // namespace lumora::testing
