// The elementary-stream plan: tracks from planned cells, the dump, and the segment byte counts
// taken from the access-unit lists.
#include "planning/es_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "build/debug_dump_file.h"
#include "build/preferences.h"
#include "planning/au_list_map.h"
#include "planning/audio_au_list.h"
#include "planning/es_plan_builder.h"
#include "planning/es_plan_bytes.h"
#include "planning/spu_au_list.h"
#include "sessions/core/stream_types.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

// One AC-3 frame in 27 MHz ticks (32 ms).
constexpr int64_t kAC3FrameTicks = 864000;

ESPlanPiece Piece(const std::string& reference, int32_t id, int64_t start, int64_t offset,
                  int64_t duration) {
    ESPlanPiece piece;
    piece.SFRef = reference;
    piece.StreamID = id;
    piece.startTime = start;
    piece.cellOffset = offset;
    piece.duration = duration;
    return piece;
}

ESPlanCellStream Stream(int32_t format, int32_t track, int32_t decodeType, int32_t stride,
                        std::vector<ESPlanPiece> pieces) {
    ESPlanCellStream stream;
    stream.format = format;
    stream.trackNumber = track;
    stream.decodeType = decodeType;
    stream.slotStride = stride;
    stream.pieces = std::move(pieces);
    return stream;
}

// Both cells carry track 2's AC-3 stream, which becomes one track. A segment's VOBOffset is the
// durations of earlier cells plus the piece's cellOffset, so the second-cell piece sits at first +
// 1000.
TEST(ESPlan, AudioOfTwoCellsIsOneTrackPlacedByTheCells) {
    const int64_t first = 27000000;
    std::vector<ESPlanCell> cells(2);
    cells[0].duration = first;
    cells[0].streams.push_back(Stream(eAC3AudioStream, 2, 3, 0, {Piece("sf1", 7, 0, 0, first)}));
    cells[1].duration = 2 * first;
    cells[1].streams.push_back(
        Stream(eAC3AudioStream, 2, 3, 0,
               {Piece("sf1", 7, first, 1000, first), Piece("sf2", 9, 0, first + 1000, 0)}));

    ref_ptr<CESPlan> plan = BuildESPlan(cells, true, false);
    ASSERT_EQ(plan->TrackCount(), 1u);
    const esTRACK& track = plan->GetTrack(0);
    EXPECT_EQ(track.owner, plan.get());
    EXPECT_EQ(track.trackNumber, 2);
    EXPECT_EQ(track.decodeNumber, 1);
    EXPECT_EQ(track.format, eAC3AudioStream);
    ASSERT_EQ(track.segments.size(), 2u);  // the piece of duration 0 is left out
    EXPECT_EQ(track.segments[0].VOBOffset, 0);
    EXPECT_EQ(track.segments[1].VOBOffset, first + 1000);
    EXPECT_EQ(track.segments[1].startTime, first);
    EXPECT_EQ(CountAudioTracks(*plan), 1);
    EXPECT_TRUE(plan->Line21Field1());
    EXPECT_FALSE(plan->Line21Field2());
}

TEST(ESPlan, TracksByNumberPlannedFormatAndDecodeType) {
    std::vector<ESPlanCell> cells(2);
    cells[0].duration = 100;
    // Track 1's still and video streams merge into one video track. Its DTS and PCM streams merge
    // into one PCM track, whose zero-length DTS piece is dropped. The two SPU streams stay apart
    // because their decode types differ.
    cells[0].streams = {Stream(eMPEGStillStream, 1, 3, 0, {Piece("s", 1, 0, 0, 100)}),
                        Stream(kSubTitleSPUSessionType, 3, 2, 4, {Piece("p", 2, 0, 0, 50)}),
                        Stream(eDTSAudioStream, 1, 3, 0, {Piece("d", 3, 0, 0, 0)})};
    cells[1].duration = 100;
    cells[1].streams = {Stream(eMPEGVideoStream, 1, 3, 0, {Piece("v", 4, 0, 0, 100)}),
                        Stream(eSPUStream, 3, 1, 4, {Piece("p", 2, 0, 0, 100)}),
                        Stream(ePCMAudioStream, 1, 3, 0, {Piece("a", 5, 0, 0, 100)})};
    ref_ptr<CESPlan> plan = BuildESPlan(cells, false, false);
    ASSERT_EQ(plan->TrackCount(), 4u);
    struct Expected {
        int32_t format, decodeType;
        uint16_t decodeNumber;
        size_t segments;
    } expected[] = {{eMPEGVideoStream, 3, 0, 2},
                    {eSPUStream, 2, 10, 1},
                    {eSPUStream, 1, 9, 1},
                    {ePCMAudioStream, 3, 0, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plan->TrackFormat(i), expected[i].format) << i;
        EXPECT_EQ(plan->GetTrack(i).decodeType, expected[i].decodeType) << i;
        EXPECT_EQ(plan->GetTrack(i).decodeNumber, expected[i].decodeNumber) << i;
        EXPECT_EQ(plan->GetTrack(i).segments.size(), expected[i].segments) << i;
    }
    // The video track's second segment starts after cell 0's 100 ticks.
    EXPECT_EQ(plan->GetTrack(0).segments[1].VOBOffset, 100);
    EXPECT_EQ(CountAudioTracks(*plan), 1);
    try {
        // Index 4 is one past the last track.
        plan->GetTrack(4);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid Track Index");
    }
    EXPECT_THROW(plan->TrackFormat(7), std::runtime_error);

    ref_ptr<CESPlan> again = BuildESPlan(cells, false, false);
    EXPECT_TRUE(*plan == *again);
    // totalBytes is left out of ==, while times and the last build argument are compared.
    again->GetTrack(1).segments[0].totalBytes = 99;  // not compared
    EXPECT_TRUE(*plan == *again);
    again->GetTrack(1).segments[0].startTime = 1;
    EXPECT_FALSE(*plan == *again);
    EXPECT_FALSE(*plan == *BuildESPlan(cells, false, true));
}

TEST(ESPlan, Dump) {
    std::ostringstream empty;
    // An empty plan dumps only its header.
    DumpESPlan(empty, CESPlan(false, false));
    EXPECT_EQ(empty.str(), "\nESPLAN\n");

    std::vector<ESPlanCell> cells(1);
    cells[0].duration = 100;
    // The dump prints startTime signed, and VOBOffset comes from the piece's cellOffset in the
    // first cell.
    cells[0].streams = {Stream(eAC3AudioStream, 1, 3, 0, {Piece("sf1", 7, -5, 2, 90)})};
    std::ostringstream text;
    DumpESPlan(text, *BuildESPlan(cells, false, false));
    EXPECT_EQ(text.str(),
              "\nESPLAN\n  esTRACK:\n\t   track#: \t1\n    decode#:\t0\ndecode type:\t3\n"
              "    format: \teAC3AudioStream\n    esSEGMENT:\n      SFRef:     \tsf1\n"
              "      StreamID:  \t7\n      startTime: \t-5\n      duration:  \t90\n"
              "      totalBytes:\t0\n      VOBOffset: \t2\n");
}

TEST(ESPlan, NewAndCompletedPlansGoToTheirDumpFiles) {
    const testing::TempFolder temp;
    const std::string folder = temp.Path().string() + "/";
    FormatServerPrefs prefs;
    // Choices 7 and 8 are switched on; the files read below are checked for the plan as built and
    // for the plan after FillSegmentBytes.
    prefs.SetPlanChoice(7, true);
    prefs.SetPlanChoice(8, true);
    DebugDumpFile::LoadChoices(prefs);
    DebugDumpFile::SetFolder(folder);
    std::vector<ESPlanCell> cells(1);
    cells[0].duration = 100;
    cells[0].streams = {Stream(eHLIStream, 1, 3, 0, {Piece("hli", 7, 0, 0, 100)})};
    ref_ptr<CESPlan> plan = BuildESPlan(cells, false, false);
    AUListMap lists;
    // The map is empty, yet each highlight segment still gets 694 bytes, which the second dump
    // shows.
    FillSegmentBytes(*plan, lists);
    DebugDumpFile::LoadChoices();
    auto read = [&](const char* name) {
        std::ifstream in(folder + name);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::string first = read("ESPlans_1.out");
    const std::string second = read("ESPlans_2.out");
    // The first file starts with "Adding plan..." and its sizes are still 0; the second holds the
    // plan after the bytes are filled.
    EXPECT_EQ(first.rfind("Adding plan...\n\nESPLAN\n", 0), 0u) << first;
    EXPECT_NE(first.find("totalBytes:\t0\n"), std::string::npos);
    EXPECT_EQ(second.rfind("\nESPLAN\n", 0), 0u) << second;
    EXPECT_NE(second.find("totalBytes:\t694\n"), std::string::npos);
}

class SegmentBytes : public ::testing::Test {
  protected:
    // An AC-3 track of segments of the given frame counts, one after the other.
    esTRACK& AddAudioTrack(std::initializer_list<int64_t> frames) {
        // Segments are laid back to back: each VOBOffset is the sum of the earlier durations, and
        // each duration is a whole number of frames.
        esTRACK& track = plan_.AddTrack();
        track.format = eAC3AudioStream;
        track.decodeNumber = 1;
        int64_t offset = 0;
        for (int64_t count : frames) {
            esSEGMENT segment;
            segment.VOBOffset = offset;
            segment.duration = count * kAC3FrameTicks;
            offset += segment.duration;
            track.segments.push_back(segment);
        }
        return track;
    }
    // Frames are 768 bytes each, and frame i's time is i frames passed through MultiplyBy49. The
    // list is stored under 1, the same number as the track's decodeNumber.
    void AddAC3Frames(uint32_t count) {
        auto* list = static_cast<AudioAUList*>(
            Insert(lists_, std::make_unique<AudioAUList>(PlanStreamType::kAC3), 1));
        for (uint32_t i = 0; i < count; ++i) {
            list->AddAU({768, MultiplyBy49(i * kAC3FrameTicks)});
        }
    }

    CESPlan plan_{false, false};
    AUListMap lists_;
};

// Eight frames cover 5 + 3 frames exactly, so the segments get 5 × 768 = 3840 and 3 × 768 = 2304
// bytes.
TEST_F(SegmentBytes, AudioSegmentsTakeTheFramesOfTheirTimes) {
    esTRACK& track = AddAudioTrack({5, 3});
    AddAC3Frames(8);
    FillSegmentBytes(plan_, lists_);
    EXPECT_EQ(track.segments[0].totalBytes, 5u * 768);
    EXPECT_EQ(track.segments[1].totalBytes, 3u * 768);
}

// There are six frames for twelve: the first segment takes five, the second only the sixth, and
// the third gets 0.
TEST_F(SegmentBytes, AWalkStopsAtTheEndOfAShortList) {
    esTRACK& track = AddAudioTrack({5, 3, 4});
    AddAC3Frames(6);
    FillSegmentBytes(plan_, lists_);
    EXPECT_EQ(track.segments[0].totalBytes, 5u * 768);
    EXPECT_EQ(track.segments[1].totalBytes, 768u);
    EXPECT_EQ(track.segments[2].totalBytes, 0u);
}

// The SPU list is stored under 2, the track's decodeNumber. Its two units go to the first two
// segments in order and the third gets 0. Each highlight segment gets 694 bytes without any list.
TEST_F(SegmentBytes, SubpicturesOneUnitASegmentHighlightsOneRecord) {
    esTRACK& spu = plan_.AddTrack();
    spu.format = eSPUStream;
    spu.decodeNumber = 2;
    spu.segments.resize(3);
    esTRACK& hli = plan_.AddTrack();
    hli.format = eHLIStream;
    hli.segments.resize(2);
    auto* list = static_cast<SPUAUList*>(Insert(lists_, std::make_unique<SPUAUList>(450450), 2));
    list->AddAU({1000, 0, 450450});
    list->AddAU({2000, 900900, 450450});
    FillSegmentBytes(plan_, lists_);
    EXPECT_EQ(spu.segments[0].totalBytes, 1000u);
    EXPECT_EQ(spu.segments[1].totalBytes, 2000u);
    EXPECT_EQ(spu.segments[2].totalBytes, 0u);
    EXPECT_EQ(hli.segments[0].totalBytes, 694u);
    EXPECT_EQ(hli.segments[1].totalBytes, 694u);
}

}  // namespace
}  // namespace lumora
