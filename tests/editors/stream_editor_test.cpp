// Streams: type names, closed-caption references and offsets, the time-ordered stream array,
// and the audio and subpicture attribute tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor_test_support.h"
#include "files/references/file_ref.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// A script with one track whose streams cover the given (start, play time) pairs, in order.
struct Timeline {
    // Builds a one-chain, one-track script and appends a stream per pair in the given order,
    // without sorting.
    explicit Timeline(std::vector<std::pair<double, double>> streams)
        : script("DVDTitle = { PGC = [ pgc1 = { track = [ trk1 = { } ]; } ]; }") {
        PGCEditor chain;
        script.Editor().GetPGC(0, chain).GetTrack(0, track);
        track.GetStreamArray(array);
        for (auto [start, play] : streams) {
            StreamEditor stream = array.Insert(array.GetCount());
            stream.SetPgcRelativeStartTime(start);
            stream.SetPgcRelativePlayTime(play);
        }
    }

    // Start times in array order, to compare against the expected sequences.
    std::vector<double> Starts() const {
        std::vector<double> starts;
        for (StreamEditor stream : array) starts.push_back(stream.GetPgcRelativeStartTime());
        return starts;
    }

    Script script;
    TrackEditor track;
    StreamEditorArray array;
};

// Codes 1 to 7 and 10 have names, and 1 and 7 share the short name MPEG; 0, 8, 9, 11 and -1 all
// read as Unknown.
TEST(StreamEditor, TypeNames) {
    const struct {
        int32_t code;
        const char* long_name;
        const char* short_name;
    } cases[] = {{1, "MPEG Video", "MPEG"}, {2, "PCM Audio", "PCM"},   {3, "AC3 Audio", "AC3"},
                 {4, "MPEG Audio", "MPA"},  {5, "Subpicture", "Subp"}, {6, "Hilite", "Hili"},
                 {7, "MPEG Still", "MPEG"}, {8, "Unknown", "Unkn"},    {9, "Unknown", "Unkn"},
                 {10, "DTS Audio", "DTS"},  {0, "Unknown", "Unkn"},    {11, "Unknown", "Unkn"},
                 {-1, "Unknown", "Unkn"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StreamEditor::GetStreamTypeName(c.code, false), c.long_name) << c.code;
        EXPECT_EQ(StreamEditor::GetStreamTypeName(c.code, true), c.short_name) << c.code;
    }
    Timeline timeline({{1, 2}});
    StreamEditor stream = timeline.array.At(0);
    stream.SetStreamType(4);
    EXPECT_EQ(stream.GetTypeName(), "MPEG Audio");
    // End time is start plus play time: 1 + 2 = 3.
    EXPECT_EQ(stream.GetPgcRelativeEndTime(), 3.0);
}

TEST(StreamEditor, ClosedCaptionsOfVideoStreamsOnly) {
    Timeline timeline({{0, 2}});
    StreamEditor stream = timeline.array.At(0);
    stream.SetStreamType(2);
    // For audio type 2 the query answers false without creating either field.
    EXPECT_FALSE(stream.HasLine21Data(1));
    EXPECT_FALSE(stream.HasChild("line21_field1"));
    EXPECT_FALSE(stream.HasChild("line21_field2"));

    // Type 7 counts as video here, so the same query creates an empty line21_field1.
    stream.SetStreamType(7);
    EXPECT_FALSE(stream.HasLine21Data(1));
    EXPECT_TRUE(stream.HasChild("line21_field1"));  // asked for, created empty

    AVTreeNodeRef element(new AVTree("ref"));
    stream.SetLine21FileRef(
        3, FileRef(element.AsTree(), std::string("/media/cc2.scc"), FileSpec("/media/")));
    // Every field number other than 1 reaches field 2, so 0, 3 and -1 all see the reference set
    // through 3.
    for (int32_t field : {0, 2, 3, -1}) EXPECT_TRUE(stream.HasLine21Data(field)) << field;
    EXPECT_FALSE(stream.HasLine21Data(1));
    EXPECT_EQ(stream.GetLine21FileRef(2).FileName(), "cc2.scc");
    stream.SetStreamType(1);
    EXPECT_TRUE(timeline.track.HasLine21Data(2));
    EXPECT_FALSE(timeline.track.HasLine21Data(1));

    stream.SetLine21Offset(1, 1.5);
    // Field 0 writes the field 2 offset, as the reads through 2 and GetLine21_Offset_field2
    // confirm.
    stream.SetLine21Offset(0, 2.5);
    EXPECT_EQ(stream.GetLine21Offset(1), 1.5);
    EXPECT_EQ(stream.GetLine21Offset(2), 2.5);
    EXPECT_EQ(stream.GetLine21_Offset_field2(), 2.5);
}

// ResolveOverlaps moves a stream only when it starts inside the previous one or before the minimum
// play time after its start; gaps stay. With a minimum of 6, the stream at 5.5 after 0..5 moves to
// 6. A first video stream is also pulled to 0. A chain of overlaps cascades: 0..4, 1 goes to 4,
// then 2 goes to 8.
TEST(StreamEditorArray, ResolveOverlapsKeepsGaps) {
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> streams;
        bool first_is_video;
        double minimum;
        std::vector<double> starts;
        bool changed;
    } cases[] = {
        {"first video stream to 0", {{2, 3}, {4, 1}}, true, 0, {0, 4}, true},
        {"not the first video track", {{2, 3}, {6, 1}}, false, 0, {2, 6}, false},
        {"overlap moves to the end", {{0, 5}, {3, 1}}, true, 0, {0, 5}, true},
        {"minimum play time", {{0, 5}, {5.5, 1}}, false, 6, {0, 6}, true},
        {"gaps stay", {{0, 1}, {3, 1}, {7, 1}}, true, 0, {0, 3, 7}, false},
        {"a chain of overlaps", {{0, 4}, {1, 4}, {2, 4}}, false, 0, {0, 4, 8}, true},
    };
    for (const auto& c : cases) {
        Timeline timeline(c.streams);
        // The result is true only when some start moved.
        EXPECT_EQ(timeline.array.ResolveOverlaps(c.first_is_video, c.minimum), c.changed) << c.what;
        EXPECT_EQ(timeline.Starts(), c.starts) << c.what;
        // The first stream's play time is kept, even when the minimum of 6 exceeds its 5.
        EXPECT_EQ(timeline.array.At(0).GetPgcRelativePlayTime(), c.streams[0].second) << c.what;
    }
}

TEST(StreamEditorArray, GapsAndFreeRanges) {
    Timeline timeline({{0, 5}, {8, 2}});
    const StreamEditorArray& streams = timeline.array;
    // With streams 0..5 and 8..10, times inside the gap (6, 7.9) give its full length 8 - 5 = 3;
    // its edges, a time inside a stream and a time after the last stream give 0.
    const std::pair<double, double> gaps[] = {{6, 3}, {5, 0}, {8, 0}, {7.9, 3}, {11, 0}, {2, 0}};
    for (auto [time, gap] : gaps) EXPECT_EQ(streams.GetGapAt(time), gap) << time;

    EXPECT_TRUE(streams.IsTimeRangeFree(5, 3, 0));  // touches both neighbours
    EXPECT_FALSE(streams.IsTimeRangeFree(4.9, 1, 0));
    EXPECT_FALSE(streams.IsTimeRangeFree(5, 3.1, 0));
    EXPECT_TRUE(streams.IsTimeRangeFree(10, 4, 0));
    // The 0.1 overlap with the first stream is within the 0.25 tolerance, so the range counts as
    // free.
    EXPECT_TRUE(streams.IsTimeRangeFree(4.9, 1, 0.25));  // touching within the tolerance
    EXPECT_TRUE(Timeline({}).array.IsTimeRangeFree(0, 100, 0));

    // The range 4..9 overlaps both streams and the one at 0 is reported first.
    EXPECT_EQ(streams.FindOverlappingStream(4, 5, 0, 0, 0).GetPgcRelativeStartTime(), 0.0);
    // The excluded stream is skipped, and only that one.
    EXPECT_EQ(streams.FindOverlappingStream(4, 5, 0, 0, 5).GetPgcRelativeStartTime(), 8.0);
    // With the stream at 0 skipped, 4..7 touches nothing else; with 4 as last argument nothing is
    // skipped.
    EXPECT_FALSE(streams.FindOverlappingStream(4, 3, 0, 0, 5).IsValid());
    EXPECT_TRUE(streams.FindOverlappingStream(4, 3, 0, 0, 4).IsValid());
}

TEST(StreamEditorArray, TheStreamAtATime) {
    Timeline timeline({{0, 4}, {5, 1}, {10, 10}});
    const StreamEditorArray& streams = timeline.array;
    const struct {
        double time;
        double play;
        double tolerance;
        double expected_start;  // -1: none
    } cases[] = {
        {2, 0, 0, 0},          // inside the first
        {4, 0, 0, -1},         // the end is not inside
        {4.5, 0, 0, -1},       // a gap without tolerance
        {4.6, 0, 1, 5},        // starts within the tolerance
        {6.5, 0, 1, 5},        // only the stream that ends nearby
        {8, 0, 1, -1},         // nothing within the tolerance
        {5, 1, 0, 5},          // start and play time
        {5, 2, 0, -1},         // the play time differs
        {5.05, 1.05, 0.1, 5},  // both within the tolerance
    };
    for (const auto& c : cases) {
        // A play time of 0 matches by time alone; a non-zero play time must also match within the
        // tolerance.
        const StreamEditor found = streams.FindStreamAtTime(c.time, c.play, c.tolerance);
        EXPECT_EQ(found.IsValid() ? found.GetPgcRelativeStartTime() : -1, c.expected_start)
            << c.time << " " << c.play << " " << c.tolerance;
    }
    EXPECT_EQ(streams.FindStreamAtTime(12, 0).GetPgcRelativeStartTime(), 10.0);
}

TEST(StreamEditorArray, TheNearestStreamWinsAndTiesKeepTheEarlier) {
    // Both end before 4.5; the second ends nearer though its middle lies further away.
    Timeline nearer({{0, 3.8}, {1, 3}});
    EXPECT_EQ(nearer.array.FindStreamAtTime(4.5, 1).GetPgcRelativeStartTime(), 1.0);
    Timeline tie({{0, 4}, {1, 3}});
    // Both streams end at 4, equally far from 4.5, so the first in array order is returned.
    EXPECT_EQ(tie.array.FindStreamAtTime(4.5, 1).GetPgcRelativeStartTime(), 0.0);
}

TEST(StreamEditorArray, InsertShiftAndReposition) {
    Timeline timeline({{0, 5}, {5, 3}, {8, 2}});
    StreamEditorArray& streams = timeline.array;
    // At an equal time a new stream goes before the existing one.
    StreamEditor added = streams.InsertStreamAtTime(5);
    EXPECT_EQ(added.GetIndexInParent(), 1u);
    added.SetPgcRelativePlayTime(1);

    // Streams starting at or after 5 move by 10: 5, 5 and 8 become 15, 15 and 18, while the one at
    // 0 stays.
    EXPECT_TRUE(streams.ShiftStreamsAfter(5, 10));  // the first ends at 5 and stays
    EXPECT_EQ(timeline.Starts(), (std::vector<double>{0, 15, 15, 18}));

    // Changing the start does not reorder the array; RepositionStream moves the stream from index
    // 3 to index 1.
    streams.At(3).SetPgcRelativeStartTime(1);
    EXPECT_TRUE(streams.RepositionStream(streams.At(3)));
    EXPECT_EQ(timeline.Starts(), (std::vector<double>{0, 1, 15, 15}));
    StreamEditor kept = streams.At(0);
    EXPECT_TRUE(streams.RepositionStream(kept));  // already in place
    EXPECT_EQ(timeline.Starts(), (std::vector<double>{0, 1, 15, 15}));
    streams.At(0).SetPgcRelativeStartTime(16);
    EXPECT_TRUE(streams.RepositionStream(streams.At(0)));
    EXPECT_EQ(timeline.Starts(), (std::vector<double>{1, 15, 15, 16}));

    Timeline other({{0, 1}});
    // A stream from another array is refused and nothing moves.
    EXPECT_FALSE(streams.RepositionStream(other.array.At(0)));
    EXPECT_EQ(timeline.Starts(), (std::vector<double>{1, 15, 15, 16}));
}

TEST(AudioSPUAttributeEditor, TheCountSizesTheTable) {
    Script script;
    VMGEditor vmg;
    StreamAttributesEditor attributes;
    script.Editor().GetVMG(vmg).GetMenuStreamAttributes(attributes);
    AudioSPUAttributeEditor audio(attributes.GetAudio());
    EditorArray<StreamAttributeEditor> entries;
    // This array editor is fetched once and reused after each resize, so it follows the live
    // Streams array.
    audio.GetStreamArray(entries);

    audio.SetStreamCount(3);
    EXPECT_EQ(audio.GetStreamCount(), 3u);
    EXPECT_EQ(entries.GetCount(), 3u);
    // Index 2 is the last of the three entries.
    audio.SetStreamAttribute(2, 1, 0x656E, 4);
    uint32_t type = 0, code = 0, extension = 0;
    audio.GetStreamAttribute(2, type, code, extension);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(code, 0x656Eu);
    EXPECT_EQ(extension, 4u);
    EXPECT_EQ(ThrownText([&] { audio.GetStreamAttribute(3, type, code, extension); }),
              "index out of range");

    audio.SetStreamCount(1);
    EXPECT_EQ(entries.GetCount(), 1u);
    audio.SetStreamCount(0);
    EXPECT_EQ(entries.GetCount(), 0u);
    EXPECT_TRUE(audio.HasChild("Streams"));  // emptied, not removed
    EXPECT_EQ(ThrownText([&] { audio.SetStreamAttribute(0, 1, 2, 3); }), "index out of range");
}

}  // namespace
}  // namespace lumora
