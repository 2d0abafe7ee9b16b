// The track editor: type and display-mode codes, labels, numbers, stream inserts, the lock, and
// the subpicture questions of the track array.
#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"

namespace lumora {
namespace {

using testing::Script;

// Finds the chain by name and returns its track at the given position.
TrackEditor TrackOf(LMEditor root, const char* pgc, uint32_t index) {
    PGCEditor chain;
    TrackEditor track;
    return root.FindPGC(pgc, chain).GetTrack(index, track);
}

// Lists the start times in tenths, each truncated to an integer and followed by a space. For
// example, 5.0 gives "50 " and -1.0 gives "-10 ".
std::string StartsOf(TrackEditor track) {
    std::string starts;
    StreamEditorArray streams;
    for (StreamEditor stream : track.GetStreamArray(streams)) {
        starts += std::to_string(static_cast<int>(stream.GetPgcRelativeStartTime() * 10)) + " ";
    }
    return starts;
}

// Type texts are matched case-sensitively. The upper-case names map to codes 1 to 5, and NONE,
// lower case or empty text map to 0. Display modes map WIDE to 1, PANSCAN to 0, LETTERBOX to 2 and
// NONE to 3, and any other text to -1.
TEST(TrackEditor, TypeTextsGiveCodes) {
    const struct {
        const char* text;
        int32_t code;
    } types[] = {{"VIDEO", 1},   {"AUDIO", 2}, {"SUBPICTURE", 3}, {"HILITE", 4},
                 {"BITRATE", 5}, {"NONE", 0},  {"video", 0},      {"", 0}};
    const struct {
        const char* text;
        int32_t code;
    } modes[] = {{"WIDE", 1}, {"PANSCAN", 0}, {"LETTERBOX", 2},
                 {"NONE", 3}, {"wide", -1},   {"", -1}};
    Script script("DVDTitle = { PGC = [ pgc1 = { track = [ trk1 = { } ]; } ]; }");
    TrackEditor track = TrackOf(script.Editor(), "pgc1", 0);
    for (const auto& t : types) {
        track.SetTrackType(t.text);
        EXPECT_EQ(track.GetTrackTypeIndex(), t.code) << t.text;
    }
    for (const auto& m : modes) {
        track.SetDecodeType(m.text);
        EXPECT_EQ(track.GetDecodeTypeCode(), m.code) << m.text;
    }
    track.SetTrackTypeCode(kTrackSubpicture);
    track.SetDecodeTypeCode(kDecodeLetterbox);
    // Codes 3 and 2 are written back as their texts, which are joined here to check both at once.
    EXPECT_EQ(track.GetTrackType() + track.GetDecodeType(), "SUBPICTURELETTERBOX");
    // An unknown code writes the default, which removes the key.
    track.SetDecodeTypeCode(7);
    track.SetTrackTypeCode(9);
    EXPECT_FALSE(track.HasChild("decodeType"));
    EXPECT_FALSE(track.HasChild("trackType"));
    // Once the keys are gone, the getters fall back to their defaults: -1 for the display mode and
    // 0 for the type.
    EXPECT_EQ(track.GetDecodeTypeCode(), -1);
    EXPECT_EQ(track.GetTrackTypeIndex(), 0);
}

// Track labels exist only for codes 0 to 5, and decode labels only for codes 0 to 2. Codes -1 and
// 6 for tracks, and -1 and 3 for modes, give an empty label, even though 3 is the NONE mode.
TEST(TrackEditor, LabelsOutsideTheTablesAreEmpty) {
    const char* tracks[] = {"", "Track", "Video", "Audio", "Subpicture", "Action", "Bit Rate", ""};
    for (int32_t code = -1; code <= 6; ++code) {
        // The table is shifted by one so that code -1 reads entry 0. Code 2, for example, gives
        // "Video".
        EXPECT_EQ(TrackEditor::GetTrackTypeLabel(code), tracks[code + 1]) << code;
    }
    const char* modes[] = {"", "Pan & Scan", "Wide", "Letterbox", ""};
    for (int32_t code = -1; code <= 3; ++code) {
        EXPECT_EQ(TrackEditor::GetDecodeTypeLabel(code), modes[code + 1]) << code;
    }
}

// The number is read from the digits after "trk". No digits, a non-digit, a shorter name, or
// 99999999999 (more than the int32 maximum of 2147483647) all give 0.
TEST(TrackEditor, TheNumberFollowsTheTag) {
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {{"trk12", 12}, {"trk1", 1}, {"trk", 0},
                 {"trkx", 0},   {"tr", 0},   {"trk99999999999", 0}};
    for (const auto& c : cases) {
        Script script(std::string("DVDTitle = { PGC = [ pgc1 = { track = [ ") + c.name +
                      " = { } ]; } ]; }");
        EXPECT_EQ(TrackOf(script.Editor(), "pgc1", 0).GetTrackNumber(), c.number) << c.name;
    }
}

// Each stream is placed by its start time. Inserting at 0, 5 and 20 around 10 gives the order 0,
// 5, 10, 20.
TEST(TrackEditor, StreamsGoInTimeOrder) {
    Script script("DVDTitle = { PGC = [ pgc1 = { track = [ trk1 = { }, trk2 = { } ]; } ]; }");
    TrackEditor track = TrackOf(script.Editor(), "pgc1", 0);
    StreamEditor stream;
    track.InsertStreamAtTime(10.0, stream);
    EXPECT_EQ(track.GetStreamCount(), 1u);
    EXPECT_EQ(stream.GetPgcRelativeStartTime(), 10.0);
    track.InsertStreamAtTime(0, stream);
    track.InsertStreamAtTime(5, stream);
    track.InsertStreamAtTime(20, stream);
    EXPECT_EQ(StartsOf(track), "0 50 100 200 ");

    // The arguments are file reference, ID, name, type, stream start 2.5, chain-relative start 7.5
    // and play time 2.0. A start of 7.5 sorts after 0 and 5, which puts the new stream at index 2.
    track.AddStream("sf1", 224, "video", 1, 2.5, 7.5, 2.0, stream);
    EXPECT_EQ(track.GetStream(2, stream).GetSfReference(), "sf1");
    EXPECT_EQ(stream.GetStreamID(), 224);
    EXPECT_EQ(stream.GetStreamName(), "video");
    EXPECT_EQ(stream.GetStreamType(), 1);
    EXPECT_EQ(stream.GetStreamStart(), 2.5);
    EXPECT_EQ(stream.GetPgcRelativePlayTime(), 2.0);
    EXPECT_EQ(stream.GetPgcRelativeStartTime(), 7.5);

    // InsertStream by index generates a name starting with "strm" and makes the sixth stream.
    EXPECT_EQ(track.InsertStream(0, stream).GetName().substr(0, 4), "strm");
    EXPECT_EQ(track.GetStreamCount(), 6u);
}

// Two streams start at 0 and 3 and each plays for 5. While the track is locked, setting a start
// directly still works, but shifting, repositioning and resolving overlaps all return false and
// leave the text untouched.
TEST(TrackEditor, ALockedTrackKeepsItsStreams) {
    Script script("DVDTitle = { PGC = [ pgc1 = { track = [ trk1 = { } ]; } ]; }");
    TrackEditor track = TrackOf(script.Editor(), "pgc1", 0);
    StreamEditor first, second;
    track.InsertStreamAtTime(0, first).SetPgcRelativePlayTime(5);
    track.InsertStreamAtTime(3, second).SetPgcRelativePlayTime(5);
    track.SetLock(true);
    const std::string before = script.Text();
    second.SetPgcRelativeStartTime(-1);
    const std::string moved = script.Text();
    EXPECT_FALSE(track.ShiftStreamsAfter(0, 1));
    EXPECT_FALSE(track.RepositionStream(second));
    EXPECT_FALSE(track.ResolveOverlaps(0));
    EXPECT_EQ(script.Text(), moved);
    track.SetLock(false);
    // Unlocked, the stream at -1 moves ahead of the one at 0.
    EXPECT_TRUE(track.RepositionStream(second));
    EXPECT_EQ(StartsOf(track), "-10 0 ");
    EXPECT_TRUE(track.ResolveOverlaps(0));  // nothing starts before 0
    // Overlaps are resolved in order. The stream at -1 goes to 0 and ends at 5, which pushes the
    // next stream from 0 to 5.
    EXPECT_EQ(StartsOf(track), "0 50 ");
    EXPECT_NE(script.Text(), before);
}

// Each of the three tracks gets one stream at 2.0. Only the first VIDEO track has its stream
// pulled to 0, with true returned. The second video track and the audio track return false and
// keep 2.0.
TEST(TrackEditor, OnlyTheFirstVideoTrackStartsAtZero) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { track = [ "
        "trk1 = { trackType = \"VIDEO\"; }, trk2 = { trackType = \"VIDEO\"; }, "
        "trk3 = { trackType = \"AUDIO\"; } ]; } ]; }");
    LMEditor root = script.Editor();
    for (uint32_t i = 0; i < 3; ++i) {
        TrackEditor track = TrackOf(root, "pgc1", i);
        StreamEditor stream;
        track.InsertStreamAtTime(2.0, stream).SetPgcRelativePlayTime(3.0);
        EXPECT_EQ(track.ResolveOverlaps(0), i == 0) << i;
        EXPECT_EQ(stream.GetPgcRelativeStartTime(), i == 0 ? 0.0 : 2.0) << i;
    }
}

// Tracks are grouped by logical sequence. Subpicture tracks use WIDE and PANSCAN, and the video
// track's LETTERBOX is not counted.
TEST(TrackEditorArray, SubpictureDisplayModes) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { track = [ "
        "trk1 = { trackType = \"SUBPICTURE\"; decodeType = \"WIDE\"; "
        "logicalSequence = 1; }, "
        "trk2 = { trackType = \"SUBPICTURE\"; decodeType = \"WIDE\"; "
        "logicalSequence = 2; }, "
        "trk3 = { trackType = \"SUBPICTURE\"; decodeType = \"PANSCAN\"; "
        "logicalSequence = 1; }, "
        "trk4 = { trackType = \"VIDEO\"; decodeType = \"LETTERBOX\"; "
        "logicalSequence = 1; } ]; } ]; }");
    PGCEditor chain;
    TrackEditorArray tracks;
    script.Editor().FindPGC("pgc1", chain).GetTrackArray(tracks);
    // Counts the distinct display modes among subpicture tracks only: WIDE and PANSCAN make 2.
    EXPECT_EQ(tracks.CountSubpictureDecodeTypes(), 2);
    bool pan_scan = false, wide = false, letterbox = true;
    // Sequence 1 holds trk1 (WIDE) and trk3 (PANSCAN). Letterbox starts out true and is cleared,
    // so every flag is overwritten, not OR-ed.
    tracks.GetSubpictureDecodeTypes(1, pan_scan, wide, letterbox);
    EXPECT_TRUE(pan_scan && wide && !letterbox);
    tracks.GetSubpictureDecodeTypes(3, pan_scan, wide, letterbox);
    // No subpicture track has sequence 3, so every flag comes back false.
    EXPECT_FALSE(pan_scan || wide || letterbox);
    tracks.At(1).SetDecodeType("odd");  // a text outside the table is a mode of its own
    EXPECT_EQ(tracks.CountSubpictureDecodeTypes(), 3);
    tracks.GetSubpictureDecodeTypes(2, pan_scan, wide, letterbox);
    // Sequence 2 now holds only the "odd" track, which reports pan & scan and not wide.
    EXPECT_TRUE(pan_scan && !wide);

    // FindByType returns the first track of that type, or an invalid editor when none has it. The
    // chain-level lookup likewise gives the first subpicture track, trk1.
    EXPECT_EQ(tracks.FindByType(kTrackVideo).GetName(), "trk4");
    EXPECT_FALSE(tracks.FindByType(kTrackAudio).IsValid());
    TrackEditor track;
    EXPECT_EQ(chain.FindTrackOfType(kTrackSubpicture, track).GetName(), "trk1");
    EXPECT_EQ(chain.CountTracksOfType(kTrackSubpicture), 3u);

    Script none("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    none.Editor().FindPGC("pgc1", chain).GetTrackArray(tracks);
    // A chain with no tracks counts zero modes.
    EXPECT_EQ(tracks.CountSubpictureDecodeTypes(), 0);
}

}  // namespace
}  // namespace lumora
