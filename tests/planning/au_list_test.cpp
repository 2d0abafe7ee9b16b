/*
 * Covers the access-unit lists that planning builds for each stream kind. AUListMap holds one
 * owned list per stream type and stream number, and Insert and Find share that key, with a generic
 * audio type resolved by searching. An AUIterator walks a list one AU at a time, reporting index,
 * byte position, PTS, time and duration. An AUByteIterator wraps it to step by bytes across AU
 * boundaries. The later tests trace how each list kind converts the times it is given, how dumps
 * print them and which added AUs are refused.
 */
#include "planning/au_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "planning/au_list_dump.h"
#include "planning/au_list_map.h"
#include "planning/audio_au_list.h"
#include "planning/divx_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/program_end_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

using Kind = PlanStreamType;

// Gives each AU a duration of 3000 and starts it where the previous one ended, so AU k starts at
// 3000 * k.
std::unique_ptr<SPUAUList> SPUList(const std::vector<uint32_t>& sizes) {
    auto list = std::make_unique<SPUAUList>(300);
    int64_t start = 0;
    for (uint32_t size : sizes) {
        list->AddAU({size, start, 3000});
        start += 3000;
    }
    return list;
}

// AC3 and LPCM share stream number 1 but differ in type, so they are separate entries.
TEST(AUListMapTest, KeysAreExactAndGenericAudioIsASearch) {
    AUListMap map;
    AUList* ac3 = Insert(map, std::make_unique<AudioAUList>(Kind::kAC3), 1);
    PCMCodingMode pcm;
    pcm.SetChannels(2);
    AUList* lpcm = Insert(map, std::make_unique<AudioAUList>(pcm), 1);
    Insert(map, std::make_unique<SPUAUList>(300), 0);
    Insert(map, std::make_unique<VideoAUList>(540000), 0);
    Insert(map, std::make_unique<PCIAUList>(Kind::kNAV, 540000), 0);
    EXPECT_NE(ac3, lpcm);
    EXPECT_EQ(map.size(), 5u);
    // A generic audio query at number 1 searches that number's audio lists and finds the AC3 one;
    // at number 0 only non-audio lists exist.
    EXPECT_EQ(Find(map, Kind::kAudio, 1), ac3);
    EXPECT_EQ(Find(map, Kind::kPCM, 1), lpcm);
    EXPECT_EQ(Find(map, Kind::kAC3, 0), nullptr);
    EXPECT_EQ(Find(map, Kind::kAudio, 0), nullptr);
    std::vector<Kind> walk;
    // Iteration follows the map's key order, which differs from insertion order.
    for (const auto& [key, list] : map) walk.push_back(list->StreamType());
    EXPECT_EQ(walk,
              (std::vector<Kind>{Kind::kNAV, Kind::kVideo, Kind::kAC3, Kind::kPCM, Kind::kSPU}));
}

// A repeated key keeps the first list and its AUs, and the second list is dropped.
TEST(AUListMapTest, SecondInsertReturnsTheFirstList) {
    AUListMap map;
    AUList* first = Insert(map, std::make_unique<SPUAUList>(300), 3);
    static_cast<SPUAUList*>(first)->AddAU({100, 0, 300});
    AUList* second = Insert(map, std::make_unique<SPUAUList>(300), 3);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Size(), 1u);
}

// Cloning a one-AU list works; from two AUs on Clone throws with the message checked below.
TEST(AUListTest, CopyingTwoOrMoreAUsIsRefused) {
    auto one = SPUList({10});
    EXPECT_EQ(one->Clone()->Size(), 1u);
    auto two = SPUList({10, 20});
    try {
        two->Clone();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "You copied an AUList... did you mean to?");
    }
}

// AU sizes 2048, 100 and 7 give AU starts at bytes 0, 2048 and 2148.
TEST(AUByteIteratorTest, AdvanceAndRetreatCrossAUs) {
    auto list = SPUList({2048, 100, 7});
    AUByteIterator bytes(list->Begin());
    bytes.Advance(2000);
    EXPECT_EQ(bytes.GetOffset(), 2000u);
    // Landing exactly on an AU's end moves to the next AU at offset 0, so AU 1 begins at time
    // 3000.
    bytes.Advance(48);  // exactly the bytes left
    EXPECT_EQ(bytes.Iterator().Index(), 1u);
    EXPECT_EQ(bytes.GetOffset(), 0u);
    EXPECT_EQ(bytes.Iterator().Time(), 3000);
    // 100 bytes finish AU 1 and 3 more land in AU 2.
    bytes.Advance(103);
    EXPECT_EQ(bytes.Iterator().Index(), 2u);
    EXPECT_EQ(bytes.GetOffset(), 3u);
    // Retreating past the start clamps to AU 0 offset 0; advancing past the end clamps to End with
    // offset 0.
    bytes.Retreat(5000);
    EXPECT_EQ(bytes.Iterator().Index(), 0u);
    EXPECT_EQ(bytes.GetOffset(), 0u);
    bytes.Advance(1u << 20);
    EXPECT_TRUE(bytes.Iterator().AtEnd());
    EXPECT_EQ(bytes.GetOffset(), 0u);
    // One byte back from End is AU 2's last byte, offset 6 of its 7.
    bytes.Retreat(1);
    EXPECT_EQ(bytes.Iterator().Index(), 2u);
    EXPECT_EQ(bytes.GetOffset(), 6u);
}

// With no AUs, dumping prints nothing and byte advances stay at offset 0.
TEST(AUListTest, EmptyListBeginsAtItsEnd) {
    SPUAUList list(300);
    EXPECT_TRUE(list.Begin() == list.End());
    std::ostringstream out;
    DumpAUList(out, list);
    EXPECT_EQ(out.str(), "");
    AUByteIterator bytes(list.Begin());
    bytes.Advance(77);
    EXPECT_EQ(bytes.GetOffset(), 0u);
}

TEST(AUListTest, EndStandsPastTheBytesAndStepsBack) {
    auto list = SPUList({2048, 100, 7});
    AUIterator end = list->End();
    EXPECT_EQ(end.Index(), 3u);
    // End sits after the last AU: its index equals the AU count and its byte position 2048 + 100 +
    // 7 = 2155; stepping back subtracts the last AU's 7 bytes.
    EXPECT_EQ(end.BytePosition(), 2155u);
    end.Previous();
    EXPECT_EQ(end.Index(), 2u);
    EXPECT_EQ(end.BytePosition(), 2148u);
    AUIterator begin = list->Begin();
    EXPECT_THROW(begin.Previous(), AssertionException);
    EXPECT_THROW(list->End().Bytes(), AssertionException);  // nothing to read past the end
}

// The second AU's raw time maps to 864000, plus the start time of 27000000 - 864000 gives
// 27000000; the dump divides by 300, printing 90000.0, and its 864000 duration prints as 2880.0.
TEST(AUListTest, DumpsAnAudioAU) {
    AudioAUList list(Kind::kAC3);
    list.AddAU({768, 0});
    list.AddAU({768, 42336000});
    list.SetStartTime(27000000 - 864000);
    AUIterator at = list.Begin();
    at.Next();
    std::ostringstream out;
    DumpAU(out, at);
    EXPECT_EQ(out.str(),
              "AC3 AU 1; Top Field I; Size = 768; Frame start offset = 0 * GOP Start\n"
              "   PTS =    90000.0 DTS =    90000.0 Duration =   2880.0\n");
}

// The dump prints NAV units as 979 bytes; PTS, duration and the highlight duration are divided by
// 300, so 540000 prints as 1800.0 and 1080000 as 3600.0.
TEST(AUListTest, DumpsAHighlight) {
    PCIAUList list(Kind::kNAV, 540000);
    list.AddAU({0, 540000, 7, 1, 0, 1080000});
    std::ostringstream out;
    DumpAUList(out, list);
    EXPECT_EQ(out.str(),
              "NAV AU 0; Top Field I; Size = 979; Frame start offset = 0 * GOP Start\n"
              "   PTS =        0.0 DTS =        0.0 Duration =   1800.0\n"
              "   New HLI: PTS =        0.0; Duration =     3600.0\n");
}

// Subpictures round 1000 down to 900, a multiple of 300; real-time information keeps 1000, and
// neither changes the duration.
TEST(SPUAUListTest, SubpictureRoundsToA90kHzTickAndRealTimeInformationDoesNot) {
    SPUAUList spu(1);
    spu.AddAU({52, 1000, 5000});
    RTIAUList rti(1);
    rti.AddAU({52, 1000, 5000});
    EXPECT_EQ(spu.Begin().PTS(), 900);
    EXPECT_EQ(spu.Begin().Time(), 900);
    EXPECT_EQ(rti.Begin().PTS(), 1000);
    EXPECT_EQ(rti.Begin().Time(), 1000);
    EXPECT_EQ(spu.Begin().Duration(), 5000);
    EXPECT_EQ(rti.Begin().Duration(), 5000);
    // Rounding goes toward minus infinity, so -1 becomes -300, while 600 is already a multiple and
    // stays.
    EXPECT_EQ(RoundDownTo90kHz(-1), -300);
    EXPECT_EQ(RoundDownTo90kHz(600), 600);
}

TEST(PCIAUListTest, UnitSizesAndHighlightRuns) {
    PCIAUList nav(Kind::kNAV, 540000);
    PCIAUList hli(Kind::kHLI, 540000);
    for (int i = 0; i < 4; ++i) {
        nav.AddAU({i * 540000, 540000, 9, 0, 0, 0});
        hli.AddAU({i * 540000, 540000, 9, 0, 0, 0});
    }
    // Four NAV units of 979 bytes total 3916, and four HLI units of 744 bytes total 2976.
    EXPECT_EQ(nav.TotalBytes(), 3916u);
    EXPECT_EQ(hli.TotalBytes(), 2976u);
    EXPECT_EQ(hli.StreamType(), Kind::kHLI);
    // Four identical highlight fields collapse into one run of 4.
    ASSERT_EQ(nav.HLIFieldRuns().size(), 1u);
    EXPECT_EQ(nav.HLIFieldRuns()[0].count, 4u);

    PCIAUList statuses(Kind::kNAV, 540000);
    statuses.AddAU({0, 540000, 1, 1, 0, 2160000});
    for (int i = 1; i < 4; ++i) statuses.AddAU({i * 540000, 540000, 1, 2, 0, 2160000});
    // The first AU's kind 1 and the three of kind 2 make two runs, while all four share one start
    // run.
    ASSERT_EQ(statuses.HLIKindRuns().size(), 2u);
    EXPECT_EQ(statuses.HLIKindRuns()[1].count, 3u);
    EXPECT_EQ(statuses.HLIStartRuns().size(), 1u);
    // End steps back to the last AU, which reports the kind-2 highlight and its duration.
    AUIterator at = statuses.End();
    at.Previous();
    EXPECT_EQ(at.HLIKind(), 2u);
    EXPECT_EQ(at.HLIDuration(), 2160000);
}

// The list holds one AU from construction, with the PTS and time checked here, and ends at byte 4.
TEST(ProgramEndAUListTest, OneAUAfterEveryOther) {
    ProgramEndAUList list;
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Begin().PTS(), 9223372036827775807);
    EXPECT_EQ(list.Begin().Time(), 9223372036827775807);
    EXPECT_EQ(list.End().Index(), 1u);
    EXPECT_EQ(list.End().BytePosition(), 4u);
}

// The PTS and time are kept as given, not derived from each other, and each AU reads as 979 bytes.
TEST(DIVXAUListTest, StoresItsOwnTimes) {
    DIVXAUList list(300);
    list.AddAU({3000, 1500});
    EXPECT_EQ(list.Begin().PTS(), 3000);
    EXPECT_EQ(list.Begin().Time(), 1500);
    EXPECT_EQ(list.Begin().Bytes(), 979u);
}

// Frames at equal steps collapse into one grid run, each with a PTS and duration of 864000.
TEST(AudioAUListTest, AC3FramesAreGridPoints) {
    AudioAUList list(Kind::kAC3);
    for (int i = 0; i < 3; ++i) list.AddAU({1536, i * int64_t{42336000}});
    EXPECT_EQ(list.Grid().Runs().size(), 1u);
    AUIterator at = list.Begin();
    for (int i = 0; i < 3; ++i, at.Next()) {
        EXPECT_EQ(at.PTS(), i * 864000);
        EXPECT_EQ(at.Time(), i * 864000);
        EXPECT_EQ(at.Duration(), 864000);
    }
    // With only 3 AUs, At(10) stops at End, byte 3 * 1536; after 11 AUs it reaches AU 10 at 10 *
    // 1536 = 15360.
    EXPECT_EQ(list.At(10).BytePosition(), 3 * 1536u);  // clamped to the end
    for (int i = 3; i < 11; ++i) list.AddAU({1536, i * int64_t{42336000}});
    EXPECT_EQ(list.At(10).BytePosition(), 15360u);
}

TEST(AudioAUListTest, LPCMAndBitRateChanges) {
    PCMCodingMode mode;
    mode.SetChannels(2);
    AudioAUList lpcm(mode);
    EXPECT_EQ(lpcm.StreamType(), Kind::kPCM);
    // A raw time of 2205000 becomes PTS 45000, the same ratio of 49 as the AC3 frames.
    lpcm.AddAU({mode.FrameBytes(), 0});
    lpcm.AddAU({mode.FrameBytes(), 2205000});
    AUIterator at = lpcm.Begin();
    at.Next();
    EXPECT_EQ(at.PTS(), 45000);
    EXPECT_EQ(at.Time(), 45000);
    try {
        // A frame one byte larger changes the bit rate, which is refused; the DTS list rejects
        // 2013 bytes after 2012 the same way.
        lpcm.AddAU({mode.FrameBytes() + 1, 2 * 2205000});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ERROR: seamless audio bitrate change.");
    }
    AudioAUList by_type(Kind::kDTS);
    by_type.AddAU({2012, 0});
    EXPECT_THROW(by_type.AddAU({2013, 14112000}), std::runtime_error);
    // A PCM list needs a coding mode, so building one from the bare type throws.
    EXPECT_THROW(AudioAUList{Kind::kPCM}, std::runtime_error);
}

TEST(MLPAUListTest, RoundingNeverAccumulates) {
    PCMCodingMode mode;
    mode.SetAudioType(kAudioTypeMLP441);
    MLPAUList list(mode);
    EXPECT_EQ(list.StreamType(), Kind::kMLP441);
    list.AddAU({1000, 0, 0});
    list.AddAU({70000, 1200000, 14700});
    AUIterator at = list.Begin();
    EXPECT_EQ(at.PTS(), 0);
    // Durations land on multiples of 300, 24300 and then 24600, and the second AU's Time of 300
    // differs from its PTS of 24300.
    EXPECT_EQ(at.Duration(), 24300);
    EXPECT_EQ(at.Time(), 0);
    at.Next();
    EXPECT_EQ(at.PTS(), 24300);
    EXPECT_EQ(at.Duration(), 24600);
    EXPECT_EQ(at.Time(), 300);
    // Bytes reports the size in 16 bits, so 70000 reads as 70000 & 0xFFFF, while TotalBytes keeps
    // the full 1000 + 70000.
    EXPECT_EQ(at.Bytes(), 70000u & 0xFFFF);
    EXPECT_EQ(list.TotalBytes(), 71000u);
}

}  // namespace
}  // namespace lumora
