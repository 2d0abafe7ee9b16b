// The track reader over session files of ffmpeg-made AC-3 and MPEG audio streams: bytes against
// the packets ffprobe finds, access units across segments, modes, copies, seeking, and the
// highlight records of a highlight track.
#include "planning/track_es_accessor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "build/debug_log.h"
#include "build/preferences.h"
#include "editors/pgc_editor.h"
#include "editors/track_editor.h"
#include "editors/track_types.h"
#include "planning/audio_au_list.h"
#include "records/hli.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_stream_classes.h"
#include "support/session_media.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

// 864000 ticks is 32 ms of the 27 MHz clock, so frame n of a stream starts at n times this.
constexpr int64_t kAC3Frame = 864000;  // 1536 samples at 48 kHz
// NextAU and NextSegment return this once the track's last segment is used up.
constexpr int32_t kEnd = session_code::kEndOfStream;

// Where one packet lies in the audio file, as a byte offset and a length.
struct Packet {
    uint64_t pos = 0;
    uint32_t size = 0;
};

/// An audio file made by ffmpeg, its packets as ffprobe lists them, and its session file.
struct AudioMedia {
    std::string path;
    std::string ses;
    // Unique ID of the stream the import made. It stays 0 when the import yields no stream, and
    // SetUp refuses that.
    int32_t id = 0;
    std::vector<Packet> packets;
    // The whole file, so that expected track bytes can be cut out at the packet positions.
    std::string bytes;
};

// Makes a two-channel 48 kHz sine of the given frequency and length, lists its packets and keeps
// its bytes. It then imports the file into a new session file, which is saved and closed so
// readers open it later by path. Checks use EXPECT because gtest's fatal assertions need a
// function returning void.
AudioMedia MakeAudio(const std::string& folder, const std::string& name, const std::string& codec,
                     int32_t importType, double seconds, int frequency) {
    AudioMedia media;
    media.path = folder + "/" + name;
    media.ses = media.path + ".ses";
    RunOrFail("ffmpeg -v error -y -threads 1 -f lavfi -i 'sine=frequency=" +
              std::to_string(frequency) + ":duration=" + std::to_string(seconds) +
              "' -ac 2 -ar 48000 -b:a 192k -c:a " + codec + " '" + media.path + "' 2>&1");
    std::istringstream lines(
        RunOrFail("ffprobe -v error -show_packets -show_entries "
                  "packet=pos,size -of csv=p=0 '" +
                  media.path + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        Packet packet;
        // ffprobe writes "size,pos" in its own field order.
        if (std::sscanf(line.c_str(), "%u,%lu", &packet.size, &packet.pos) == 2) {
            // Lines that do not parse as two numbers are skipped.
            media.packets.push_back(packet);
        }
    }
    std::ifstream in(media.path, std::ios::binary);
    media.bytes.assign(std::istreambuf_iterator<char>(in), {});

    DVDSession session;
    EXPECT_EQ(session.Create(media.ses), 0);
    std::vector<DVDStream> list;
    EXPECT_EQ(session.Import(media.path, importType, list), 0);
    EXPECT_EQ(list.size(), 1u);
    if (!list.empty()) media.id = list.front().GetUniqueID();
    list.clear();
    EXPECT_EQ(session.Save(), 0);
    EXPECT_EQ(session.Close(), 0);
    return media;
}

// The three media files are made once for the whole suite and shared. Each test gets a fresh
// script and plan, in which the session files are known as sfA, sfB and sfC.
class TrackReader : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Stream classes are registered before any session is created or imported.
        RegisterAudioStreamClasses();
        RegisterMenuStreamClasses();
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->Path().string();
        a_ = MakeAudio(folder_, "a.ac3", "ac3", 4, 3.0, 440);
        b_ = MakeAudio(folder_, "b.ac3", "ac3", 4, 2.0, 880);
        mp2_ = MakeAudio(folder_, "c.mp2", "mp2", 3, 2.0, 660);
    }
    static void TearDownTestSuite() { temp_.reset(); }
    void SetUp() override {
        ASSERT_NE(a_.id, 0);
        ASSERT_NE(b_.id, 0);
        // 3 s of 32 ms frames is about 93 packets and 2 s is about 62. Tests index up to a_ frame
        // 54 and b_ frame 29, so a shorter list fails here instead of being read past its end.
        ASSERT_GE(a_.packets.size(), 90u);
        ASSERT_GE(b_.packets.size(), 60u);
        script_.AddSessionFile("sfA", a_.ses);
        script_.AddSessionFile("sfB", b_.ses);
        script_.AddSessionFile("sfC", mp2_.ses);
        // Segments name their session files by these keys, so the keys are added before any test
        // builds tracks.
        plan_.SetScriptEditor(script_.Editor());
    }

    // Appends a segment of frames [first, first + count) of the media at the VOB offset, with
    // the bytes ffprobe gives those packets.
    static void AddSegment(esTRACK& track, const std::string& key, const AudioMedia& media,
                           int64_t first, int64_t count, int64_t vobOffset,
                           int64_t frameTicks = kAC3Frame) {
        esSEGMENT segment;
        segment.SFRef = key;
        segment.StreamID = media.id;
        // Source times are the frame index times the frame length: frames 10 to 29 of b_ start at
        // 8640000 and last 17280000.
        segment.startTime = first * frameTicks;
        segment.duration = count * frameTicks;
        segment.VOBOffset = vobOffset;
        // Only packets that exist are summed, so a segment longer than its stream counts just the
        // stream's bytes.
        for (int64_t i = first; i < first + count && i < int64_t(media.packets.size()); ++i) {
            segment.totalBytes += media.packets[i].size;
        }
        track.segments.push_back(segment);
    }
    // In the tests that use plan_ and index 0, this is the first track added, so it is the one
    // those readers open.
    esTRACK& AudioTrack(int32_t format = eAC3AudioStream) {
        esTRACK& track = plan_.AddTrack();
        track.format = format;
        track.decodeNumber = 1;
        return track;
    }
    // The packet bytes ffprobe places for frames [first, first + count).
    static std::string PacketBytes(const AudioMedia& media, size_t first, size_t count) {
        std::string bytes;
        for (size_t i = first; i < first + count; ++i) {
            bytes += media.bytes.substr(media.packets[i].pos, media.packets[i].size);
        }
        return bytes;
    }
    // Reads total bytes in step-sized chunks, the last one shorter: 5000 bytes at 2048 are read as
    // 2048, 2048 and 904. Every ReadBytes must return 0.
    static std::string ReadAll(CTrackESAccessor& reader, uint64_t total, uint32_t step) {
        std::string bytes(total, '\0');
        for (uint64_t done = 0; done < total; done += step) {
            const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(step, total - done));
            EXPECT_EQ(reader.ReadBytes(reinterpret_cast<uint8_t*>(&bytes[done]), count), 0);
        }
        return bytes;
    }
    // The exact byte count a reader of the track yields, from the sizes AddSegment summed.
    static uint64_t TotalBytes(const esTRACK& track) {
        uint64_t total = 0;
        for (const esSEGMENT& segment : track.segments) total += segment.totalBytes;
        return total;
    }

    static inline std::unique_ptr<TempFolder> temp_;
    static std::string folder_;
    static AudioMedia a_;
    static AudioMedia b_;
    static AudioMedia mp2_;
    SessionScript script_;
    CESPlan plan_{false, false};
};

std::string TrackReader::folder_;
AudioMedia TrackReader::a_;
AudioMedia TrackReader::b_;
AudioMedia TrackReader::mp2_;

// Returns the message of any std::exception the call throws, or an empty string when nothing is
// thrown, so tests can compare exact error text.
std::string RuntimeErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// 25 frames of a_ are followed by frames 10 to 29 of b_. Read in 2048-byte chunks across the
// boundary, the bytes must equal the ffprobe packets in order, with nothing between them.
TEST_F(TrackReader, BytesOfATrackOverTwoFilesAreThePacketsFFprobePlaces) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 25, 0);
    AddSegment(track, "sfB", b_, 10, 20, 25 * kAC3Frame);
    CTrackESAccessor reader(plan_, 0);
    const uint64_t total = TotalBytes(track);
    EXPECT_EQ(ReadAll(reader, total, 2048), PacketBytes(a_, 0, 25) + PacketBytes(b_, 10, 20));

    // With every byte read, one more byte lies past the last segment and throws.
    uint8_t byte = 0;
    EXPECT_EQ(RuntimeErrorOf([&] { reader.ReadBytes(&byte, 1); }),
              "ERROR: Tried to read beyond number of segments available (notHLI).\n"
              "  Probable error in Lumora\n");
}

// Frames 5 to 49 of a_ lie between the two sfA pieces, so the bytes must jump from a_ frame 4
// straight to frame 50.
TEST_F(TrackReader, TwoPiecesOfOneStreamAreReadBySeeking) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 5, 0);
    AddSegment(track, "sfA", a_, 50, 5, 5 * kAC3Frame);
    AddSegment(track, "sfB", b_, 0, 3, 10 * kAC3Frame);
    CTrackESAccessor reader(plan_, 0);
    EXPECT_EQ(ReadAll(reader, TotalBytes(track), 1000),
              PacketBytes(a_, 0, 5) + PacketBytes(a_, 50, 5) + PacketBytes(b_, 0, 3));
}

// The 5000-tick gap before the second segment shows that AU times follow each segment's VOBOffset,
// not the source start at frame 10.
TEST_F(TrackReader, AccessUnitsRunAcrossSegmentsInVOBTime) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 25, 0);
    AddSegment(track, "sfB", b_, 10, 20, 25 * kAC3Frame + 5000);
    CTrackESAccessor reader(plan_, 0);
    std::vector<int64_t> times;
    int32_t code = 0;
    do {
        // The first AU is current before any NextAU, so the loop records it before advancing.
        const TrackAURecord& au = reader.CurrentAU();
        EXPECT_EQ(au.streamType, eAC3AudioStream);
        EXPECT_EQ(au.duration, kAC3Frame);
        // At 192 kbit/s each 32 ms AC-3 frame is 768 bytes, so a_'s first packet size fits every
        // AU of both files.
        EXPECT_EQ(au.size, a_.packets[0].size);
        EXPECT_EQ(au.video, nullptr);
        times.push_back(au.vobTime);
    } while ((code = reader.NextAU()) == 0);
    EXPECT_EQ(code, kEnd);
    // 25 AUs come from a_ and 20 from b_.
    ASSERT_EQ(times.size(), 45u);
    for (size_t i = 0; i < 25; ++i) EXPECT_EQ(times[i], int64_t(i) * kAC3Frame) << i;
    for (size_t j = 0; j < 20; ++j) {
        // Worked: b_'s first AU is at 25 × 864000 + 5000 = 21605000.
        EXPECT_EQ(times[25 + j], 25 * kAC3Frame + 5000 + int64_t(j) * kAC3Frame) << j;
    }
    // After the end no stream is held.
    EXPECT_THROW(reader.CurrentAU(), NullPtrReferenceError);
    EXPECT_EQ(reader.NextSegment(), kEnd);
}

// The first segment claims 40 frames more than b_ holds. The reader must move on when the stream
// runs out, not wait out the segment's duration.
TEST_F(TrackReader, AStreamEndingBeforeItsSegmentGoesOnWithTheNextSegment) {
    esTRACK& track = AudioTrack();
    const int64_t frames = int64_t(b_.packets.size());
    AddSegment(track, "sfB", b_, 0, frames + 40, 0);  // longer than the stream
    AddSegment(track, "sfA", a_, 0, 4, 200 * kAC3Frame);
    CTrackESAccessor reader(plan_, 0);
    // Starts at 1 for the AU that is current before the first NextAU, so the total is b_'s frames
    // plus the 4 of a_.
    int64_t count = 1;
    int32_t code = 0;
    std::vector<int64_t> times;
    while ((code = reader.NextAU()) == 0) {
        ++count;
        times.push_back(reader.CurrentAU().vobTime);
    }
    EXPECT_EQ(code, kEnd);
    EXPECT_EQ(count, frames + 4);
    ASSERT_GE(times.size(), 4u);
    // The last four times are a_'s frames, starting at the second segment's VOBOffset of 200
    // frames.
    EXPECT_EQ(times[times.size() - 4], 200 * kAC3Frame);
}

// Three segments give both kinds of change: sfA to sfA keeps the stream, and sfA to sfB opens
// another.
TEST_F(TrackReader, SegmentChangesAndReadsAreTracedInTheDebugLog) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 2, 0);
    AddSegment(track, "sfA", a_, 10, 2, 2 * kAC3Frame);
    AddSegment(track, "sfB", b_, 0, 2, 4 * kAC3Frame);
    FormatServerPrefs prefs;
    for (size_t category : {64u, 65u, 67u}) prefs.SetDebugChoice(category, true);
    // Categories are taken from the preferences object before the log is opened in the test
    // folder.
    DebugLog::LoadCategories(prefs);
    DebugLog::Open(folder_ + "/");
    {
        // The reader lives in its own scope, so it is destroyed before the log is closed and read
        // back.
        CTrackESAccessor reader(plan_, 0);
        ReadAll(reader, TotalBytes(track), 4096);
    }
    EXPECT_TRUE(DebugLog::Close());
    DebugLog::LoadCategories();
    std::ifstream in(folder_ + "/debug.log");
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("Changing segments...\n  Current segment:\n    esSEGMENT:\n"
                       "      SFRef:     \tsfA\n"),
              std::string::npos);
    EXPECT_NE(log.find(" different segment but same stream\n"), std::string::npos);
    EXPECT_NE(log.find(" different segment and different stream\n"), std::string::npos);
    EXPECT_NE(log.find("Segment changed\n"), std::string::npos);
    EXPECT_NE(log.find("No further segments\n"), std::string::npos);
    // The read trace holds, tab-separated, the requested 4096, 0 and segment 0's byte count.
    EXPECT_NE(log.find("before read \t4096\t0\t" + std::to_string(track.segments[0].totalBytes)),
              std::string::npos);
    EXPECT_NE(log.find("    Last Mode:            \tByteMode\n"), std::string::npos);
}

// A reader's first call fixes its mode: it is kUnused before and in AU mode after NextAU, and byte
// reads and entry-point calls then throw. A reader first used for bytes refuses CurrentAU in the
// same way.
TEST_F(TrackReader, ModesAreNotMixed) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 5, 0);
    CTrackESAccessor reader(plan_, 0);
    EXPECT_EQ(reader.GetMode(), CTrackESAccessor::kUnused);
    ASSERT_EQ(reader.NextAU(), 0);
    uint8_t buffer[16];
    EXPECT_EQ(RuntimeErrorOf([&] { reader.ReadBytes(buffer, 16); }),
              "Attempted to use CTrackESAccessor in a mixed mode");
    EXPECT_THROW(reader.NextEntryPoint(), std::runtime_error);

    CTrackESAccessor bytes(plan_, 0);
    ASSERT_EQ(bytes.ReadBytes(buffer, 16), 0);
    EXPECT_THROW(bytes.CurrentAU(), std::runtime_error);
}

// Each constructed reader gets its own ID, while copying and assigning carry the source's ID over.
TEST_F(TrackReader, CopiesShareTheIDAndStandAtTheSegmentStart) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 5, 0);
    AddSegment(track, "sfB", b_, 0, 5, 5 * kAC3Frame);
    CTrackESAccessor first(plan_, 0);
    CTrackESAccessor second(plan_, 0);
    EXPECT_NE(first.GetUniqueID(), second.GetUniqueID());
    // Seven steps over segments of five frames put first on AU 2 of the second segment, at VOB
    // time 7 × 864000.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(first.NextAU(), 0);
    CTrackESAccessor copy(first);
    EXPECT_EQ(copy.GetUniqueID(), first.GetUniqueID());
    // The copy's stream stands at the start of the current segment.
    EXPECT_EQ(copy.CurrentAU().vobTime, 5 * kAC3Frame);
    second = first;
    EXPECT_EQ(second.GetUniqueID(), first.GetUniqueID());
    std::ostringstream dump;
    DumpTrackESAccessor(dump, copy);
    // The dump keeps the copied VOB time of 7 frames even though the copy's stream restarted at
    // the segment start; its byte and duration positions are 0.
    EXPECT_EQ(dump.str(),
              "TrackESAccessor\n    Last Mode:            \tAUMode\n"
              "    Unique ID:            \t" +
                  std::to_string(first.GetUniqueID()) +
                  "\n    Format:               \teAC3AudioStream\n"
                  "    Current VOB Time:     \t" +
                  std::to_string(7 * kAC3Frame) +
                  "\n    Current byte position:\t0\n"
                  "    Current dur position: \t0\n");
    std::string label;
    EXPECT_EQ(copy.StreamLabel(label).empty(), false);
    // A default-constructed reader has no stream open.
    EXPECT_EQ(CTrackESAccessor().StreamLabel(label), "Unopened stream");
}

// 27 frames is 2 frames into the second segment, which starts at 25. Since that segment starts at
// b_ frame 10, this is frame 12, and the offset skips 100 bytes into it. Worked: 20 frames of 768
// bytes, less 2 frames, less 100 leaves 13724 bytes.
TEST_F(TrackReader, SeekingToAVOBTimeReadsFromThatUnitAndOffset) {
    esTRACK& track = AudioTrack();
    AddSegment(track, "sfA", a_, 0, 25, 0);
    AddSegment(track, "sfB", b_, 10, 20, 25 * kAC3Frame);
    CTrackESAccessor reader(plan_, 0);
    reader.SeekToVOBTime(27 * kAC3Frame, 100);
    const uint64_t rest = track.segments[1].totalBytes - 2 * b_.packets[0].size - 100;
    EXPECT_EQ(ReadAll(reader, rest, 2048), PacketBytes(b_, 12, 18).substr(100));
    uint8_t byte = 0;
    // Everything up to the track's end has been read, so one more byte throws.
    EXPECT_THROW(reader.ReadBytes(&byte, 1), std::runtime_error);

    reader.SeekToVOBTime(100 * kAC3Frame, 0);  // past every segment
    // The track ends at 45 frames. After this seek, IsPastSegmentEnd reports false even for 200
    // frames and NextSegment returns -1; a copy behaves the same and has no stream open.
    EXPECT_FALSE(reader.IsPastSegmentEnd(200 * kAC3Frame));
    EXPECT_EQ(reader.NextSegment(), -1);
    CTrackESAccessor copy(reader);
    EXPECT_EQ(copy.NextSegment(), -1);
    std::string label;
    EXPECT_EQ(copy.StreamLabel(label), "Unopened stream");
}

// A track with no segments throws at construction, and index 1 lies outside a plan that holds only
// track 0.
TEST_F(TrackReader, EmptyTracksAndIndexesOutsideThePlanAreRefused) {
    plan_.AddTrack();
    EXPECT_EQ(RuntimeErrorOf([&] { CTrackESAccessor reader(plan_, 0); }),
              "ERROR: Empty segment list accessed by track accessor.\n"
              "  Probable error in Lumora\n");
    EXPECT_EQ(RuntimeErrorOf([&] { CTrackESAccessor reader(plan_, 1); }), "Invalid Track Index");
}

// The audio lists the planners build of these tracks hold what ffprobe counts.
TEST_F(TrackReader, AudioListsThroughTheReaderMatchFFprobe) {
    // MP2 frames are 1152 samples, which is 648000 ticks (24 ms) at 48 kHz, against AC-3's 864000.
    struct Case {
        const char* key;
        const AudioMedia* media;
        int32_t format;
        PlanStreamType kind;
        int64_t frameTicks;
    } cases[] = {{"sfA", &a_, eAC3AudioStream, PlanStreamType::kAC3, kAC3Frame},
                 {"sfC", &mp2_, eMPEGAudioStream, PlanStreamType::kMPA, 648000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        esTRACK& track = AudioTrack(c.format);
        const int64_t frames = int64_t(c.media->packets.size());
        AddSegment(track, c.key, *c.media, 0, frames, 0, c.frameTicks);
        // Opened from the track itself rather than from the plan and an index.
        CTrackESAccessor reader(&track);
        AudioAUList list(c.kind);
        int32_t code = 0;
        do {
            const TrackAURecord& au = reader.CurrentAU();
            list.AddAU({au.size, MultiplyBy49(au.vobTime)});
        } while ((code = reader.NextAU()) == 0);
        EXPECT_EQ(code, kEnd);
        EXPECT_EQ(list.Size(), c.media->packets.size());
        // Frame sizes are constant, so the one BytesPerAU must equal each packet's size, and the
        // list's grid holds a single run.
        for (const Packet& packet : c.media->packets) EXPECT_EQ(list.BytesPerAU(), packet.size);
        EXPECT_EQ(list.TotalBytes(), track.segments[0].totalBytes);
        EXPECT_EQ(list.Grid().Runs().size(), 1u);
    }
}

// A menu program chain whose video stream carries two button actions, "Mov GPRM(j) = j".
constexpr const char* kMenuScript = R"(DVDTitle = {
  VTS = [ vts1 = { VTSTT = [ tt1 = { } ];
      VTSM = { VTSM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
          srp1 = { bpIDReference = "pgc1"; MenuID = 3; } ]; } ]; }; } ];
  PGC = [ pgc1 = { domain = "VTSM"; vtsIDReference = "vts1"; srpIDReference = "srp1";
      track = [ { trackType = "VIDEO"; logicalSequence = 1;
                  stream = [ { sfReference = "sf1"; streamID = 1; buttons = [
      b1 = { Command = [ c1 = { components = { commandType = 4; specificCommand = 1;
             directSet = 1; setArgOne = 1; setArgTwo = 1; }; } ]; },
      b2 = { Command = [ c1 = { components = { commandType = 4; specificCommand = 1;
             directSet = 1; setArgOne = 2; setArgTwo = 2; }; } ]; } ]; } ]; } ]; } ];
})";

// The highlight record is stored as a raw file in a new HLI stream and attached to pgc1 through a
// segment that carries the script's two buttons. It is then read in 500000-tick steps: zeros
// before the segment, then the record with each button's command compiled in.
TEST_F(TrackReader, HighlightRecordsAreDeliveredCompiledFromTheSegmentStart) {
    // A record of one group of two buttons, with presentation times and colours set.
    std::string content(694, '\0');
    // Bytes 2 to 45, outside 14 to 21, get distinct non-zero values, so a record not copied
    // through from the source would differ.
    for (size_t i = 2; i < 46; ++i) {
        if (i < 14 || i >= 22) content[i] = static_cast<char>(i * 7 + 1);
    }
    {
        HLI hli;
        Byte* cursor = reinterpret_cast<Byte*>(content.data());
        // Attach binds the HLI fields to content, so the two Set calls write the group and button
        // counts into those bytes.
        hli.Attach(&cursor);
        hli.HL_GI.BTN_MD.BTNGR_Ns.Set(1);
        hli.HL_GI.BTN_Ns.Set(2);
    }
    // The compiled record: button j's command (at byte 10 of its 18) is "Mov GPRM(j) = j".
    std::string compiled = content;
    for (uint32_t j = 1; j <= 2; ++j) {
        // Worked: for j = 2 the eight bytes are 71 00 00 02 00 02 00 00, written most significant
        // first at offset 46 + 18 + 10 = 74.
        const uint64_t word = 0x7100000000000000ull | uint64_t{j} << 32 | uint64_t{j} << 16;
        for (int k = 0; k < 8; ++k) {
            compiled[46 + (j - 1) * 18 + 10 + k] = static_cast<char>(word >> (56 - 8 * k));
        }
    }
    const std::string ses = folder_ + "/menu.ses";
    int32_t id = 0;
    {
        DVDSession session;
        ASSERT_EQ(session.Create(ses), 0);
        DVDStream highlight;
        ASSERT_EQ(session.NewStream(eHLIStream, highlight, false), 0);
        const std::string path = folder_ + "/menu.hli";
        std::ofstream(path, std::ios::binary) << content;
        ASSERT_EQ(highlight.SetRawFile(path), 0);
        // The AU info size matches the 694-byte record length.
        ASSERT_EQ(highlight.SetAUInfoSize(694), 0);
        AVTree info("HLI");
        CHighlightAccessor(&info).SetDefaults();
        auto* manager = dynamic_cast<HLIParamManager*>(highlight.GetParamManager());
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->SetParamTreeById(0, &info, nullptr), 0);
        id = highlight.GetUniqueID();
        ASSERT_EQ(session.Save(), 0);
    }
    SessionScript menu(kMenuScript);
    menu.AddSessionFile("menu", ses);
    CESPlan plan(false, false);
    plan.SetScriptEditor(menu.Editor());
    esTRACK& track = plan.AddTrack();
    track.format = eHLIStream;
    esSEGMENT segment;
    segment.SFRef = "menu";
    segment.StreamID = id;
    // The segment spans VOB times 1000000 to 4000000 and holds one 694-byte record.
    segment.VOBOffset = 1000000;
    segment.duration = 3000000;
    segment.totalBytes = 694;
    segment.PGCName = "pgc1";
    PGCEditor pgc;
    TrackEditor video;
    StreamEditor stream;
    menu.Editor().FindPGC("pgc1", pgc).FindTrackOfType(kTrackVideo, video).GetStream(0, stream);
    // The buttons come from pgc1's video stream in the script and carry the two commands the
    // expected record compiles.
    stream.GetButtonArray(segment.buttons);
    track.segments.push_back(segment);

    CTrackESAccessor reader(plan, 0);
    const std::string zeros(694, '\0');
    std::string buffer(694, 'x');
    auto read = [&] { return reader.ReadHLI(reinterpret_cast<uint8_t*>(buffer.data()), 500000); };
    ASSERT_EQ(read(), 0);  // [0, 500000)
    EXPECT_EQ(buffer, zeros);
    ASSERT_EQ(read(), 0);  // [500000, 1000000) ends at the segment start
    EXPECT_EQ(buffer, zeros);
    ASSERT_EQ(read(), 0);  // starts at the segment: a freshly read and compiled record
    EXPECT_EQ(buffer, compiled);
    // These reads cover [1500000, 3500000). Each is refilled with 'x' first, so a read that wrote
    // nothing would show.
    for (int i = 0; i < 4; ++i) {
        buffer.assign(694, 'x');
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(buffer, compiled);
    }
    EXPECT_EQ(read(), kEnd);  // reaches the segment end, the track's last
    EXPECT_EQ(buffer, compiled);
    // After highlight reads, the reader refuses CurrentAU.
    EXPECT_THROW(reader.CurrentAU(), std::runtime_error);

    // A reader on an audio track refuses to read highlight records.
    esTRACK& audio = AudioTrack();
    AddSegment(audio, "sfA", a_, 0, 2, 0);
    CTrackESAccessor notHighlight(&audio);
    EXPECT_THROW(notHighlight.ReadHLI(reinterpret_cast<uint8_t*>(buffer.data()), 1),
                 AssertionException);
}

}  // namespace
}  // namespace lumora::testing
