// What a program chain's media tell about it, through a fake sessions interface: the domain's
// video format, the play length, the seamless flags and the stream-control tables.
#include "editors/pgc_stream_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "editors/editor_arrays.h"
#include "fake_script_sessions.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

using testing::FakeScriptSessions;
using testing::Script;
using testing::ThrownText;

// A title set whose title chains pgc1 and pgc2 and menu chain pgc3 carry the given tracks; the
// first-play chain pgc4 and the audio-manager menu chain pgc5 carry them too. Video streams come
// from session file "sf1", stream 1.
std::string ScriptWithTracks(const std::string& titleTracks, const std::string& otherTracks = "",
                             const std::string& titleKeys = "") {
    // titleKeys is spliced into pgc1 just ahead of its track list, so it must be whole statements
    // ending in a semicolon. otherTracks reach pgc2 alone, and with the default pgc2 has no
    // tracks. The VMG menu unit lists no search pointers, so that domain has no chains.
    return R"(DVDTitle = {
  VMG = { VMGM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [ ]; } ]; };
  AMG = { AMGM_LU = [ lu3 = { LCD = 25966; LU_PGCI_SRP = [ srp5 = { bpIDReference = "pgc5"; } ]; } ]; };
  VTS = [ vts1 = {
      VTSTT = [ tt1 = { } ];
      VTS_PGCI_SRP = [ srp1 = { bpIDReference = "pgc1"; }, srp2 = { bpIDReference = "pgc2"; } ];
      VTSM = { VTSM_LU = [ lu2 = { LCD = 25966; LU_PGCI_SRP = [
          srp3 = { bpIDReference = "pgc3"; MenuID = 3; } ]; } ]; }; } ];
  PGC = [
    pgc1 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; )" +
           titleKeys + " track = [ " + titleTracks + R"( ]; },
    pgc2 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; track = [ )" +
           otherTracks + R"( ]; },
    pgc3 = { domain = "VTSM"; vtsIDReference = "vts1"; track = [ )" +
           titleTracks + R"( ]; },
    pgc4 = { domain = "FP"; track = [ )" +
           titleTracks + R"( ]; },
    pgc5 = { domain = "AMGM"; track = [ )" +
           titleTracks + R"( ]; }
  ];
})";
}

// decodeType is written only for a non-empty decode, so the default leaves the key out. streams is
// pasted into the list as given, and an empty string gives a track with no stream.
std::string Track(const std::string& type, int sequence, const std::string& streams,
                  const std::string& decode = "") {
    std::string text =
        "{ trackType = \"" + type + "\"; logicalSequence = " + std::to_string(sequence) + "; ";
    if (!decode.empty()) text += "decodeType = \"" + decode + "\"; ";
    return text + "stream = [ " + streams + " ]; }";
}

// std::to_string prints six decimals, so 10.2 reaches the script as 10.200000. The default id 1 is
// the only stream the tests register with the fake; the other ids name streams the fake is never
// given.
std::string Stream(double start, double playTime, int id = 1) {
    return "{ sfReference = \"sf1\"; streamID = " + std::to_string(id) +
           "; pgcRelativeStartTime = " + std::to_string(start) +
           "; pgcRelativePlayTime = " + std::to_string(playTime) + "; }";
}

// One video track, logical sequence 1, playing sf1 stream 1 from 0 to 10 s.
const std::string kVideoTrack = Track("VIDEO", 1, Stream(0.0, 10.0));

// Looks the chain up by key through the script's root editor. FindPGC fills the local editor, and
// its result is returned.
PGCEditor Chain(const Script& script, const char* key) {
    PGCEditor pgc;
    return script.Editor().FindPGC(key, pgc);
}

PGCArray Chains(const Script& script) {
    PGCArray pgcs;
    return script.Editor().GetPGCArray(pgcs);
}

// Video ends at 10.0 s and audio at 10.2 s, leaving a 0.2 s tail. For NTSC the tail is raised to
// 12 frames, 0.4004 s, ending at 10.4004 s. That is 623.4 fields of 1/59.94 s, which rounds to 623
// fields, 10.3937 s. The PAL case expects exactly 10.4 s, 520 fields of 1/50 s.
TEST(PGCPlayDuration, ATailShorterThanTheMinimumSegmentIsLengthenedThenRoundedToFields) {
    const std::string tracks = kVideoTrack + ", " + Track("AUDIO", 1, Stream(0.0, 10.2, 2));
    const struct {
        const char* name;
        bool registered;
        int32_t videoFormat;
        double expected;
    } cases[] = {
        {"NTSC stream", true, 2, 623 / (2 * 30.0 / 1.001)},
        {"no sessions: taken as NTSC", false, 2, 623 / (2 * 30.0 / 1.001)},
        {"PAL stream", true, 1, 10.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script(ScriptWithTracks(tracks));
        // Left empty when the case is not registered, so no sessions interface answers and the
        // duration is worked out on the NTSC grid.
        std::optional<FakeScriptSessions> fake;
        // Registers sf1 stream 1, the stream the video track reads, with the case's format. The
        // fake lives until the end of this iteration, past the duration call.
        if (c.registered) fake.emplace().Stream("sf1", 1).videoFormat = c.videoFormat;
        PGCEditor pgc = Chain(script, "pgc1");
        EXPECT_DOUBLE_EQ(PGCPlayDuration(pgc), c.expected);
    }
    // Pins the literal that the next test writes as userPlayTime to this exact quotient, so that
    // value equals the computed duration.
    EXPECT_DOUBLE_EQ(623 / (2 * 30.0 / 1.001), 10.393716666666666);
}

TEST(PGCPlayDuration, UserPlayTimeCountsOnlyWhenLonger) {
    const std::string tracks = kVideoTrack + ", " + Track("AUDIO", 1, Stream(0.0, 10.2, 2));
    Script equal(ScriptWithTracks(tracks, "", "userPlayTime = 10.393716666666666;"));
    PGCEditor pgc = Chain(equal, "pgc1");
    EXPECT_DOUBLE_EQ(PGCPlayDuration(pgc), 10.393716666666666);
    // The user time equal to the computed duration adds nothing. After the call the getter reads 0
    // and the key is gone from the chain.
    EXPECT_EQ(pgc.GetUserPlayTime(), 0.0);
    EXPECT_FALSE(pgc.HasChild("userPlayTime"));

    Script longer(ScriptWithTracks(tracks, "", "userPlayTime = 20.0;"));
    PGCEditor kept = Chain(longer, "pgc1");
    // A longer user time wins and is kept. The result is still put on the field grid, so it may
    // differ from 20 s by up to one field.
    EXPECT_NEAR(PGCPlayDuration(kept), 20.0, 1.0 / 59.94);
    EXPECT_EQ(kept.GetUserPlayTime(), 20.0);
}

TEST(PGCPlayDuration, ShortStreamsCountAsTheMinimumAndAChainWithoutVideoHasNoTailRule) {
    // The chain has audio only, so no video end defines a tail. The lone stream starts at 1.0 s
    // and plays 0.1 s, less than the 12-frame minimum, so it counts as the minimum.
    Script script(ScriptWithTracks(Track("AUDIO", 1, Stream(1.0, 0.1, 2))));
    PGCEditor pgc = Chain(script, "pgc1");
    // 1.0 + 12 NTSC frames = 1.4004 s, rounded to the field grid.
    const double fields = 2 * 30.0 / 1.001;
    // 1.4004 s is 83.94 fields, which rounds to 84, about 1.4014 s.
    EXPECT_DOUBLE_EQ(PGCPlayDuration(pgc), std::floor(1.4004 * fields + 0.5) / fields);
    // For this chain PGCRoundToFrames answers 12 NTSC frames, 0.4004 s.
    EXPECT_DOUBLE_EQ(PGCRoundToFrames(pgc), 12 / (30.0 / 1.001));
}

TEST(DomainVideoFormat, ReadFromTheFirstVideoStreamOfTheDomain) {
    // When no format is found, both outputs come back true whatever the stream holds. Otherwise
    // ntsc follows format 2, and aspectNotTwo is true for any aspect other than 2.
    const struct {
        const char* name;
        bool opens;
        bool hasParameters;
        int32_t videoFormat;
        int32_t aspect;
        bool found;
        bool ntsc;
        bool aspectNotTwo;
    } cases[] = {
        {"PAL 16:9", true, true, 1, 2, true, false, false},
        {"NTSC 4:3", true, true, 2, 3, true, true, true},
        {"stream does not open", false, true, 1, 2, false, true, true},
        {"no MPEG video parameters", true, false, 1, 2, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script(ScriptWithTracks(kVideoTrack));
        FakeScriptSessions fake;
        testing::FakeStreamData& stream = fake.Stream("sf1", 1);
        // A nonzero open code makes the fake fail the open.
        stream.openCode = c.opens ? 0 : -19803;
        stream.hasVideoParameters = c.hasParameters;
        stream.videoFormat = c.videoFormat;
        stream.aspect = c.aspect;
        // Both flags start false so that the not-found cases show the call writing true into them.
        bool ntsc = false;
        bool aspectNotTwo = false;
        EXPECT_EQ(GetPGCDomainVideoFormat(Chain(script, "pgc1"), ntsc, aspectNotTwo), c.found);
        EXPECT_EQ(ntsc, c.ntsc);
        EXPECT_EQ(aspectNotTwo, c.aspectNotTwo);
        // pgc3, the menu chain, carries the same video track, so the menu domain reads the same
        // stream and agrees with the title domain.
        EXPECT_EQ(PGCIsNTSC(Chain(script, "pgc3")), c.ntsc);
        EXPECT_EQ(PGCHasNonZeroAspect(Chain(script, "pgc3")), c.aspectNotTwo);
        // Each stream the lookups opened has been closed again.
        EXPECT_EQ(fake.streamsOpen, 0);
    }
}

TEST(DomainVideoFormat, PointersWithoutVideoAreSkippedAndOtherDomainsHaveNone) {
    // srp1's chain has only audio, so the title domain's format comes from pgc2 through srp2.
    Script script(ScriptWithTracks(Track("AUDIO", 1, Stream(0.0, 1.0, 2)), kVideoTrack));
    FakeScriptSessions fake;
    fake.Stream("sf1", 1).videoFormat = 1;
    // pgc2's stream has format 1, so the title domain is not NTSC.
    EXPECT_FALSE(PGCIsNTSC(Chain(script, "pgc1")));
    bool ntsc = false;
    bool aspectNotTwo = false;
    for (const char* key : {"pgc4", "pgc5"}) {  // first play; an audio-manager menu without video
        // Neither chain's domain yields a format. Both flags come back true, so values left over
        // from earlier calls do not matter.
        EXPECT_FALSE(GetPGCDomainVideoFormat(Chain(script, key), ntsc, aspectNotTwo)) << key;
        EXPECT_TRUE(ntsc && aspectNotTwo) << key;
    }
    // With no format, the frame rate falls back to NTSC, 30/1.001 frames per second.
    EXPECT_DOUBLE_EQ(PGCFrameRate(Chain(script, "pgc4")), 29.970029970029973);
    // This script's VMG menu unit has no search pointers, so there is no chain to read and the
    // answer is false.
    EXPECT_FALSE(GetDomainVideoFormat(Chains(script), kDomainVMGMenu, "", ntsc, aspectNotTwo));
    // An unknown title set name throws from the container lookup instead of answering false.
    EXPECT_EQ(ThrownText([&] {
                  GetDomainVideoFormat(Chains(script), kDomainTitle, "vts9", ntsc, aspectNotTwo);
              }),
              "Named item (vts9) not found in container");
}

TEST(DomainVideoFormat, APointerToAMissingChainIsNotFound) {
    Script script(
        "DVDTitle = { VTS = [ vts1 = { VTS_PGCI_SRP = [ srp1 = { bpIDReference = \"pgc9\"; } ]; "
        "} ]; PGC = [ pgc1 = { domain = \"VTS\"; vtsIDReference = \"vts1\"; } ]; }");
    // The title domain is read through its search pointers. Asking about pgc1 therefore follows
    // srp1 to pgc9, which does not exist, and the lookup throws.
    EXPECT_EQ(ThrownText([&] { PGCIsNTSC(Chain(script, "pgc1")); }),
              "Named item (pgc9) not found in container");
}

TEST(DomainVideoFormat, TheCacheOpensEachDomainOnce) {
    Script script(ScriptWithTracks(kVideoTrack, kVideoTrack));
    FakeScriptSessions fake;
    fake.Stream("sf1", 1);
    DomainVideoFormatCache cache;
    // pgc1 and pgc2 share the title domain, so the second call reuses the cached answer: one
    // session opened.
    PGCIsNTSC(Chain(script, "pgc1"), &cache);
    PGCHasNonZeroAspect(Chain(script, "pgc2"), &cache);
    EXPECT_EQ(fake.sessionsOpened, 1);
    // pgc3 lies in the menu domain, which needs a new cache entry.
    PGCIsNTSC(Chain(script, "pgc3"), &cache);
    EXPECT_EQ(fake.sessionsOpened, 2);
    // Without a cache, every call opens the domain again.
    PGCIsNTSC(Chain(script, "pgc1"));
    EXPECT_EQ(fake.sessionsOpened, 3);
}

// One subpicture control entry, with its fields in the order GetSubpictureStreamControl writes its
// outputs. The defaulted == lets EXPECT_EQ compare whole entries.
struct SubpictureEntry {
    bool available;
    uint32_t fourThree, wide, letterbox, panScan;
    bool operator==(const SubpictureEntry&) const = default;
};

SubpictureEntry SubpictureOf(PGCEditor pgc, uint32_t index) {
    // Value-initialised, so a field the getter does not write compares as false or 0.
    SubpictureEntry entry{};
    pgc.GetSubpictureStreamControl(index, entry.available, entry.fourThree, entry.wide,
                                   entry.letterbox, entry.panScan);
    return entry;
}

// RecordCheck receives no context, so reports gather in this global. Each CheckRecorder clears it
// when it starts.
std::vector<std::string> FailedChecks;

// Keeps only the expression text; the remaining arguments are ignored.
void RecordCheck(const char* expression, const char*, int32_t, int32_t) {
    FailedChecks.push_back(expression);
}

// Failed checks go to FailedChecks while it lives.
class CheckRecorder {
  public:
    // Adds the callback mode to the current modes and installs RecordCheck, keeping both old
    // values for the destructor.
    CheckRecorder()
        : modes_(SetAssertionModes(AssertionModes() | kAssertCallback)),
          handler_(SetAssertionHandler(RecordCheck)) {
        FailedChecks.clear();
    }
    // Restores the saved handler and modes, so that later tests report as before.
    ~CheckRecorder() {
        SetAssertionHandler(handler_);
        SetAssertionModes(modes_);
    }

  private:
    uint32_t modes_;
    AssertionHandler handler_;
};

// Tracks 0..5: video, video, audio 2, then subpicture 1 WIDE, subpicture 1 LETTERBOX and
// subpicture 2 PANSCAN, one run of subpicture tracks that starts at index 3.
const std::string kStreamTracks = kVideoTrack + ", " + kVideoTrack + ", " +
                                  Track("AUDIO", 2, Stream(0.0, 10.0, 2)) + ", " +
                                  Track("SUBPICTURE", 1, Stream(0.0, 1.0, 3), "WIDE") + ", " +
                                  Track("SUBPICTURE", 1, Stream(0.0, 1.0, 4), "LETTERBOX") + ", " +
                                  Track("SUBPICTURE", 2, Stream(0.0, 1.0, 5), "PANSCAN");

TEST(UpdatePGCStreamControls, NumbersFollowTheTracksAndTheAspect) {
    // Subpicture numbers count from the run's first track at index 3: WIDE is 0, LETTERBOX 1 and
    // PANSCAN 2.
    const struct {
        const char* name;
        int32_t aspect;
        SubpictureEntry first;
        SubpictureEntry second;
        size_t failedChecks;
    } cases[] = {
        // 16:9: the wide and letterbox numbers, pan-scan falling back to the wide number.
        {"16:9", 2, {true, 0, 0, 1, 0}, {true, 0, 2, 2, 2}, 0},
        // 4:3: only the 4:3 numbers; stream 1 has no pan-scan track, which is reported.
        // Each chain of the domain reports it.
        {"4:3", 3, {true, 0, 0, 0, 0}, {true, 2, 0, 0, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script(ScriptWithTracks(kStreamTracks, kStreamTracks));
        FakeScriptSessions fake;
        // The domain's aspect comes from its video stream; aspect 2 gives the 16:9 case.
        fake.Stream("sf1", 1).aspect = c.aspect;
        CheckRecorder checks;
        PGCEditor pgc = Chain(script, "pgc1");
        UpdatePGCStreamControls(Chains(script), pgc);
        // Of the eight audio entries, only entry 1, for logical sequence 2, is available. Every
        // entry's number is written, 1 for entry 1 and 0 elsewhere; starting each number at 9
        // shows the write.
        for (uint32_t i = 0; i < 8; ++i) {
            bool available = false;
            uint32_t number = 9;
            pgc.GetAudioStreamControl(i, available, number);
            EXPECT_EQ(available, i == 1) << i;
            EXPECT_EQ(number, i == 1 ? 1u : 0u) << i;
        }
        EXPECT_EQ(SubpictureOf(pgc, 0), c.first);
        EXPECT_EQ(SubpictureOf(pgc, 1), c.second);
        // The entries after stream 2, up to the 32nd, stay empty.
        for (uint32_t i = 2; i < 32; ++i) EXPECT_EQ(SubpictureOf(pgc, i), SubpictureEntry{}) << i;
        EXPECT_EQ(FailedChecks.size(), c.failedChecks);
        if (c.failedChecks > 0) {
            // Only the first report's text is checked.
            EXPECT_EQ(FailedChecks[0], "defaultStream >= 0");
        }
    }
}

TEST(UpdatePGCStreamControls, FirstPlayAndAudioManagerMenusAreLeftAlone) {
    Script script(ScriptWithTracks(kStreamTracks));
    // No fake sessions are set up. The whole script text is kept, so any write to either chain
    // would show.
    const std::string before = script.Text();
    for (const char* key : {"pgc4", "pgc5"}) {
        PGCEditor pgc = Chain(script, key);
        UpdatePGCStreamControls(Chains(script), pgc);
    }
    EXPECT_EQ(script.Text(), before);
}

TEST(UpdatePGCStreamControls, TheWholeDomainDecidesWhatIsUsed) {
    // pgc2 carries audio 1 with a stream; pgc1 carries audio 1 without one.
    Script script(ScriptWithTracks(kVideoTrack + ", " + Track("AUDIO", 1, ""),
                                   Track("AUDIO", 1, Stream(0.0, 1.0, 2))));
    PGCEditor pgc = Chain(script, "pgc1");
    UpdatePGCStreamControls(Chains(script), pgc);
    bool available = false;
    uint32_t number = 9;
    // Entry 0 is available because pgc2, in the same domain, has a stream for audio 1, though
    // pgc1's own track has none. Its number is 0.
    pgc.GetAudioStreamControl(0, available, number);
    EXPECT_TRUE(available);
    EXPECT_EQ(number, 0u);
}

TEST(UpdatePGCStreamControls, TheLastChainOfTheDomainGivesTheSubpictureNumbers) {
    // pgc2, the domain's last chain, has no subpicture tracks: the used streams get no number.
    Script script(ScriptWithTracks(kStreamTracks, kVideoTrack));
    CheckRecorder checks;
    PGCEditor pgc = Chain(script, "pgc1");
    UpdatePGCStreamControls(Chains(script), pgc);
    EXPECT_EQ(SubpictureOf(pgc, 0), (SubpictureEntry{true, 0, 0, 0, 0}));
    EXPECT_EQ(SubpictureOf(pgc, 1), (SubpictureEntry{true, 0, 0, 0, 0}));
    // No stream answers, so the domain is 4:3: pgc1's stream 1 has no pan-scan track (one
    // report), pgc2 has no number for either stream (two).
    EXPECT_EQ(FailedChecks.size(), 3u);
}

TEST(UpdatePGCStreamControls, SequencesWithoutAnEntryAreSkipped) {
    // Audio sequences 0 and 9 and subpicture sequence 33 fall outside the 8 audio and 32
    // subpicture entries. No entry is marked available, yet both tables still get their full
    // sizes.
    const std::string tracks = kVideoTrack + ", " + Track("AUDIO", 0, Stream(0.0, 1.0, 2)) + ", " +
                               Track("AUDIO", 9, Stream(0.0, 1.0, 2)) + ", " +
                               Track("SUBPICTURE", 33, Stream(0.0, 1.0, 3), "PANSCAN");
    Script script(ScriptWithTracks(tracks));
    PGCEditor pgc = Chain(script, "pgc1");
    UpdatePGCStreamControls(Chains(script), pgc);
    EditorArray<AudioStreamControlEditor> audio;
    EditorArray<SPStreamControlEditor> subpicture;
    EXPECT_EQ(pgc.GetAudioStreamControlArray(audio).GetCount(), 8u);
    EXPECT_EQ(pgc.GetSubpictureStreamControlArray(subpicture).GetCount(), 32u);
    for (uint32_t i = 0; i < 8; ++i) {
        bool available = true;
        uint32_t number = 9;
        pgc.GetAudioStreamControl(i, available, number);
        EXPECT_FALSE(available) << i;
    }
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(SubpictureOf(pgc, i), SubpictureEntry{}) << i;
}

TEST(UpdateAllPGCs, WritesSeamlessFlagsAndStreamControlsOpeningEachDomainOnce) {
    const std::string entries =
        "entryPoint = [ bp1 = { userSeamlessFlag = 1; pgcRelativeTime = 0.0; }, "
        "bp2 = { userSeamlessFlag = 1; pgcRelativeTime = 2.0; seamlessFlag = 0; }, "
        "bp3 = { userSeamlessFlag = 0; pgcRelativeTime = 4.0; seamlessFlag = 1; } ];";
    Script script(ScriptWithTracks(kStreamTracks, kStreamTracks, entries));
    FakeScriptSessions fake;
    fake.Stream("sf1", 1);
    LMEditor root = script.Editor();
    UpdateAllPGCs(root);
    EntryPointEditorArray points;
    Chain(script, "pgc1").GetEntryPointArray(points);
    // bp1 comes out false although its user flag is 1. bp2 takes its user flag 1 over the stored
    // 0, and bp3 takes its user flag 0 over the stored 1.
    EXPECT_FALSE(points.At(0).GetSeamlessFlag());
    EXPECT_TRUE(points.At(1).GetSeamlessFlag());
    EXPECT_FALSE(points.At(2).GetSeamlessFlag());
    // Both title chains get the domain's tables; the menu domain has its own.
    EXPECT_EQ(SubpictureOf(Chain(script, "pgc2"), 0), (SubpictureEntry{true, 0, 0, 1, 0}));
    EXPECT_EQ(SubpictureOf(Chain(script, "pgc3"), 1), (SubpictureEntry{true, 0, 2, 2, 2}));
    // Two opens: one for the title domain and one for the VTS menu domain. The first-play and
    // audio-manager chains open none.
    EXPECT_EQ(fake.sessionsOpened, 2);
}

}  // namespace
}  // namespace lumora
