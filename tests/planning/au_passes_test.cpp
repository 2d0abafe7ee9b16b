// The domain attributes the access-unit passes set and check, with their errors at the VOB's
// start, and stream numbers beyond the tables refused.
#include "planning/au_passes.h"

#include <gtest/gtest.h>

#include <functional>

#include "au_planner_fakes.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/pgc_location.h"
#include "planning/planning_error.h"
#include "planning/video_au_planner.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/progress.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora::testing {
namespace {

// The VOB's start on the domain time line, one second. Every error that ErrorOf catches must be
// placed there.
constexpr int64_t kVOBStart = 27000000;

// MPEG-2 video parameters of the given format at 720 pixels wide. The defaults are 576 lines and
// aspect 2.
CStreamParamVideo Video(int32_t format, int32_t lines = 576, int32_t aspect = 2) {
    CStreamParamVideo params(nullptr, 0);
    params.Video_Format = format;
    params.Aspect = aspect;
    params.MPEG_Type = 2;
    params.H_Size = 720;
    params.V_Size = lines;
    return params;
}

// PCM parameters with a sampling-rate code (default 0) and 16 bits by default. The same parameters
// also stand in for the AC-3 and MPEG audio cases.
CStreamParamPCM Audio(int16_t channels, int32_t rate = 0, int16_t bits = 16) {
    CStreamParamPCM params(nullptr, 0);
    params.channels = channels;
    params.samplingRate = rate;
    params.bitsPerSample = bits;
    return params;
}

struct AUPasses : ::testing::Test {
    void SetUp() override {
        set.AppendBlock(CBlockNode());
        vob = &set.Blocks().front().AppendVNode();
        vob->SetStartTime(kVOBStart);
    }
    // The text of the planning error the body raises, which must lie at the VOB's start.
    std::string ErrorOf(const std::function<void()>& body) {
        // A body that throws nothing gives an empty text, which is what the cases expect when the
        // later stream is accepted. Every caught error must also carry code -31000.
        try {
            body();
        } catch (const pgc_error& error) {
            EXPECT_EQ(error.Location().Time(), kVOBStart);
            EXPECT_EQ(error.GetCode(), -31000);
            return error.what();
        }
        return "";
    }

    VOBSNode set;
    CVNode* vob = nullptr;
    VideoAttributes attributes;
};

TEST_F(AUPasses, FurtherVideoMustMatchTheFirst) {
    struct Case {
        CStreamParamVideo first;
        CStreamParamVideo later;
        const char* error;
    } cases[] = {
        {Video(2, 480), Video(1, 576), "Expected PAL video."},
        {Video(1, 576), Video(2, 480), "Expected NTSC video."},
        {Video(1, 576), Video(3, 576), "Unsupported video format."},
        {Video(1, 576), Video(1, 576, 3), "Inconsistent video aspect ratio."},
        {Video(1, 576), Video(1, 288), "Inconsistent video vertical resolution."},
        {Video(1, 576), Video(1, 576), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        VideoAttributes domain;
        // Each case sets a fresh domain from the first stream and checks the later stream against
        // it, so the cases do not affect one another.
        SetDomainVideoAttributes(domain, c.first, *vob);
        EXPECT_EQ(ErrorOf([&] { CheckDomainVideoAttributes(domain, c.later, *vob); }), c.error);
    }
    // Format 0 is refused when the domain is first set, just as format 3 is refused when checked.
    EXPECT_EQ(ErrorOf([&] { SetDomainVideoAttributes(attributes, Video(0), *vob); }),
              "Unsupported video format.");
    SetDomainVideoAttributes(attributes, Video(1, 576), *vob);
    // PAL gives a field period of 540000 ticks and records its 576 lines.
    EXPECT_EQ(VideoFieldPeriod(attributes), 540000);
    EXPECT_EQ(attributes.VerticalResolution(), 576);
}

TEST_F(AUPasses, AnAudioStreamNumberKeepsItsCoding) {
    struct Case {
        int32_t first_format;
        CStreamParamPCM first;
        int32_t later_format;
        CStreamParamPCM later;
        const char* error;
    } cases[] = {
        {eAC3AudioStream, Audio(2), ePCMAudioStream, Audio(2), "Inconsistent audio type."},
        {eAC3AudioStream, Audio(2), eAC3AudioStream, Audio(6), ""},
        {ePCMAudioStream, Audio(2, 0), ePCMAudioStream, Audio(2, 1),
         "Inconsistent audio sampling rate."},
        {ePCMAudioStream, Audio(2, 0, 16), ePCMAudioStream, Audio(2, 0, 24),
         "Inconsistent audio quantization."},
        {ePCMAudioStream, Audio(2), ePCMAudioStream, Audio(1),
         "Inconsistent number of audio channels."},
        {eMPEGAudioStream, Audio(2), eSPUStream, Audio(2),
         "Setting audio info on stream which is not an audio type?????"},
    };
    // AC-3 may change its channel count under the same stream number. Linear PCM must keep its
    // rate code, bits per sample and channel count. A subpicture format on an audio number is
    // refused outright.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        VideoAttributes domain;
        // Setting number 1 sizes the table to eight entries and leaves entry 0 unset.
        SetOrCheckAudioAttributes(domain, c.first, c.first_format, 1, *vob);
        EXPECT_EQ(domain.Audio().size(), 8u);
        EXPECT_EQ(domain.Audio()[0].AudioType(), AudioAttributes::kNotSet);
        EXPECT_EQ(
            ErrorOf([&] { SetOrCheckAudioAttributes(domain, c.later, c.later_format, 1, *vob); }),
            c.error);
    }
}

TEST_F(AUPasses, StreamNumbersBeyondTheTablesAreRefused) {
    // Number 8 is past the eight-entry table. Number 7, the last entry, is taken without growing
    // it.
    EXPECT_EQ(
        ErrorOf([&] { SetOrCheckAudioAttributes(attributes, Audio(2), eAC3AudioStream, 8, *vob); }),
        "Audio stream number out of range.");
    SetOrCheckAudioAttributes(attributes, Audio(2), eAC3AudioStream, 7, *vob);
    EXPECT_EQ(attributes.Audio().size(), 8u);

    // A subpicture track with decode number 32 makes the second pass fail before any AU list is
    // made.
    ref_ptr<CESPlan> plan(new CESPlan(false, false));
    esTRACK& track = plan->AddTrack();
    track.format = eSPUStream;
    track.decodeNumber = 32;
    vob->SetESPlan(plan);
    SetDomainVideoAttributes(attributes, Video(1), *vob);
    EXPECT_EQ(ErrorOf([&] { SecondPassAUPlanning(set, attributes, ProgressRange()); }),
              "Subpicture stream number out of range.");
    EXPECT_TRUE(vob->AULists().empty());
}

TEST(PGCLocation, ATimeIsPlacedInTheChainThatPlaysItsCell) {
    constexpr int64_t kSecond = 27000000;
    DomainPlan domain;
    domain.VideoAttributes().SetVideoFormat(VideoAttributes::kPAL);
    domain.VOBS().AppendBlock(CBlockNode());
    CVNode& vob = domain.VOBS().Blocks().front().AppendVNode();
    vob.SetID(1);
    // Cells 1, 2 and 3 cover VOB times 0–10, 10–20 and 20–30 seconds, and the VOB itself starts 5
    // seconds into the domain.
    for (uint32_t id = 1; id <= 3; ++id) {
        CCellNode& cell = vob.AppendCell();
        cell.SetID(id);
        cell.SetStartTime((id - 1) * 10 * kSecond);
        cell.SetPlayTime(10 * kSecond);
    }
    vob.SetStartTime(5 * kSecond);
    // The chain plays cell 3, then cell 2.
    PGCNode& chain = domain.NavPlan().AppendPGC();
    chain.SetRef("PGC_A");
    PGNode& program = chain.AppendPG();
    program.AppendCellRef().SetCell(1, 3);
    program.AppendCellRef().SetCell(1, 2);

    PGCTime location;
    // VOB time 12 s lies 2 s into cell 2, which the chain plays after the 10 s of cell 3, giving
    // 12 s. VOB time 21 s lies 1 s into cell 3, which plays first, giving 1 s.
    ConvertVOBTimeToPGCTime(location, vob, 12 * kSecond);
    EXPECT_EQ(location.Time(), 12 * kSecond);
    EXPECT_EQ(location.PGCName(), "PGC_A");
    EXPECT_EQ(location.VideoType(), PGCTime::kVideo25);
    ConvertVOBTimeToPGCTime(location, vob, 21 * kSecond);
    EXPECT_EQ(location.Time(), 1 * kSecond);
    // No chain plays cell 1: the time on the domain's time line.
    ConvertAUTimeToPGCTime(location, vob);
    EXPECT_EQ(location.Time(), 5 * kSecond);
    EXPECT_EQ(location.PGCName(), "");
}

TEST(AUPassesDomain, TheSecondPassMakesPresentationAndDIVXUnitsOfTheDomain) {
    constexpr int64_t kField = 540000;
    CVTSNode node;
    // The interval set on the VTS node is what the title domain's VOB set reports.
    node.SetDIVXInterval(4);
    DomainPlan& domain = node.TitleDomain();
    ASSERT_EQ(DIVXIntervalOf(domain.VOBS()), 4u);
    domain.VideoAttributes().SetVideoFormat(VideoAttributes::kPAL);
    domain.VOBS().AppendBlock(CBlockNode());
    CVNode& vob = domain.VOBS().Blocks().front().AppendVNode();
    // Twelve frames of two fields each, split into three VOBUs of four frames.
    vob.SetPlayTime(12 * 2 * kField);
    vob.SetESPlan(ref_ptr<CESPlan>(new CESPlan(false, false)));
    CCellNode& cell = vob.AppendCell();
    for (int64_t i = 0; i < 3; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(i * 8 * kField);
        vobu.SetPlayTime(8 * kField);
    }
    PlainVOB target(vob.PlayTime());
    TableTrack video(eMPEGVideoStream, IntraFrames(10, 2 * kField, kField, 1000),
                     VideoParams(1, 576));
    PlanVideoAUs(vob.AULists(), video, kField, target, ProgressRange());

    // The second pass adds one navigation unit per VOBU and one DIVX unit every fourth picture.
    SecondPassAUPlanning(domain.VOBS(), domain.VideoAttributes(), ProgressRange());
    EXPECT_EQ(Find(vob.AULists(), AUList::StreamType::kNAV, 0)->Size(), 3u);
    // Pictures 0, 4 and 8.
    EXPECT_EQ(Find(vob.AULists(), AUList::StreamType::kDIVX, 0)->Size(), 3u);
}

}  // namespace
}  // namespace lumora::testing
