// Streams made by ffmpeg and mpeg2enc, scanned through a session and judged by ffprobe: every
// access unit must be a packet ffprobe finds at the same offset, with the same picture type,
// field order and repeat flag.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/debug_output.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/param_info/stream_param_info.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video/video_stream_classes.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "tree/multi_node.h"

namespace lumora::testing {
namespace {

using testing::RunCommand;

// One picture, taken either from ffprobe or from a scan. A position of -1 and a type of '?' mean
// the field was never filled. Ordering by position lets a sort put frames in byte order.
struct Frame {
    int64_t position = -1;
    char type = '?';
    int topFieldFirst = 0;
    int repeat = 0;
    bool operator<(const Frame& other) const { return position < other.position; }
};

class FfmpegVideo : public ::testing::Test {
  protected:
    // One folder serves the whole suite, so every generated file needs a name unique across all
    // tests.
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->Path().string();
    }
    static void TearDownTestSuite() { temp_.reset(); }
    void SetUp() override { RegisterVideoStreamClasses(); }

    static std::string Path(const std::string& name) { return folder_ + "/" + name; }

    // An MPEG-2 elementary stream from ffmpeg's test pattern; ffmpeg ends it without a sequence
    // end code, which the test appends when asked.
    static std::string Make(const std::string& name, const std::string& arguments,
                            bool endCode = true) {
        int status = 0;
        // arguments must close the quote opened by 'testsrc= after the lavfi options. For example,
        // "size=720x576:rate=25:duration=2' -c:v ..." ends the filter text and then adds encoder
        // flags.
        RunCommand("ffmpeg -v error -y -f lavfi -i 'testsrc=" + arguments +
                       " -threads 1 -f mpeg2video '" + Path(name) + "' 2>&1",
                   status);
        // EXPECT rather than ASSERT, because a static helper returning a path cannot stop the
        // test.
        EXPECT_EQ(status, 0) << name;
        if (endCode)
            std::ofstream(Path(name), std::ios::binary | std::ios::app)
                << std::string("\0\0\1\xB7", 4);
        return Path(name);
    }

    static std::vector<Frame> Probe(const std::string& path) {
        int status = 0;
        const std::string output = RunCommand(
            "ffprobe -v error -show_frames -show_entries "
            "frame=pkt_pos,pict_type,top_field_first,repeat_pict -of compact=p=0 '" +
                path + "'",
            status);
        EXPECT_EQ(status, 0);
        std::vector<Frame> frames;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            // Skips every line that does not begin with pkt_pos=, since only frame records start
            // that way in compact output with p=0.
            if (line.rfind("pkt_pos=", 0) != 0) continue;
            Frame frame;
            std::istringstream fields(line);
            std::string field;
            while (std::getline(fields, field, '|')) {
                const size_t equals = field.find('=');
                const std::string key = field.substr(0, equals);
                // Each field is split at its first '='. A non-numeric value such as N/A makes
                // stoll or stoi throw, which fails the test.
                const std::string value = field.substr(equals + 1);
                if (key == "pkt_pos") frame.position = std::stoll(value);
                if (key == "pict_type") frame.type = value.empty() ? '?' : value[0];
                if (key == "top_field_first") frame.topFieldFirst = std::stoi(value);
                if (key == "repeat_pict") frame.repeat = std::stoi(value);
            }
            frames.push_back(frame);
        }
        // Sorting by packet position puts ffprobe's frames in byte order, the order Scan produces,
        // so ExpectSame can compare them index by index.
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    // The access units of the stream in byte order, as absolute positions in the raw file.
    static std::vector<Frame> Scan(const std::string& media, DVDSession& session,
                                   DVDStream& stream) {
        std::vector<Frame> units;
        EXPECT_EQ(session.Create(media + ".ses"), 0);
        std::vector<DVDStream> list;
        EXPECT_EQ(session.Import(media, 2, list), 0);
        if (list.empty()) return units;
        // Moved into the caller's handle, so the stream outlives Scan and the caller can then
        // query its duration, size and param manager.
        stream = std::move(list.front());
        EXPECT_EQ(stream.Reparse(nullptr, nullptr), 0);
        DVDBaseStream& video = *stream.Get();
        // Checks that a first entry point exists before walking units from time 0 with NextAU
        // until it stops returning 0.
        EXPECT_EQ(video.SeekToEntryPoint(0), 0);
        const AUInfo* entry = video.GetEntryPointInfo();
        if (entry == nullptr) return units;
        EXPECT_EQ(video.SeekToTime(0), 0);
        do {
            const AUInfo* unit = video.GetCurrentAU();
            if (unit == nullptr) break;
            // Indexed by the MPEG picture coding type: 1 is I, 2 is P and 3 is B, and the mask
            // turns 4 into index 0, 'D'.
            const char types[] = {'D', 'I', 'P', 'B'};
            units.push_back({static_cast<int64_t>(unit->offset), types[unit->picType & 3],
                             unit->topFieldFirst, unit->repeatFirstField});
        } while (video.NextAU() == 0);
        return units;
    }

    // Our units (offsets from the first sequence header, which ffmpeg puts at 0) against
    // ffprobe's frames.
    static void ExpectSame(const std::vector<Frame>& units, const std::vector<Frame>& frames,
                           bool compareTopFieldFirst) {
        ASSERT_EQ(units.size(), frames.size());
        for (size_t index = 0; index < units.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(units[index].position, frames[index].position);
            EXPECT_EQ(units[index].type, frames[index].type);
            // Compared only as zero or nonzero, since ffprobe reports a count of repeats while the
            // scan keeps the first-field flag.
            EXPECT_EQ(units[index].repeat != 0, frames[index].repeat != 0);
            if (compareTopFieldFirst) {
                EXPECT_EQ(units[index].topFieldFirst, frames[index].topFieldFirst);
            }
        }
    }

    DebugOutputCapture capture_;
    static inline std::unique_ptr<TempFolder> temp_;
    static std::string folder_;
};

// A non-inline static member needs this one out-of-class definition.
std::string FfmpegVideo::folder_;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The byte positions of the sequence header start codes.
std::vector<size_t> SequenceHeaders(const std::string& bytes) {
    const std::string code("\0\0\1\xB3", 4);
    std::vector<size_t> positions;
    for (size_t at = bytes.find(code); at != std::string::npos; at = bytes.find(code, at + 1))
        positions.push_back(at);
    return positions;
}

// The bytes at the current unit or entry's offset, read through the stream.
std::string ReadHere(DVDBaseStream& video, uint32_t count, int64_t offset = 0) {
    std::string bytes(count, '\0');
    // offset is relative to the current unit or entry, as ReadAt takes it.
    EXPECT_EQ(video.ReadAt(bytes.data(), count, offset), 0);
    return bytes;
}

// Entry points in time order: every one holds bytes, and together they make the stream's size.
std::vector<AUInfo> EntryPoints(DVDBaseStream& video) {
    std::vector<AUInfo> entries;
    EXPECT_EQ(video.SeekToEntryPoint(0), 0);
    do {
        const AUInfo* entry = video.GetEntryPointInfo();
        if (entry == nullptr) {
            ADD_FAILURE() << "no entry point info";
            break;
        }
        // Copied by value, so the list does not depend on how long the returned pointer stays
        // valid.
        entries.push_back(*entry);
    } while (video.NextEntryPoint() == 0);
    return entries;
}

TEST_F(FfmpegVideo, OpenAndClosedGOPsInPALAndNTSCMatchFfprobe) {
    struct Case {
        const char* name;
        const char* arguments;
        int videoFormat;
        int aspect;
        double period;
        int frames;
    };
    const Case cases[] = {
        {"pal_open.m2v",
         "size=720x576:rate=25:duration=2' -c:v mpeg2video -bf 2 -g 12 -aspect 16:9", 1, 2, 0.02,
         50},
        {"pal_closed.m2v",
         "size=720x576:rate=25:duration=2' -c:v mpeg2video -bf 2 -g 12 -flags +cgop "
         "-sc_threshold 1000000000 -aspect 4:3",
         1, 1, 0.02, 50},
        {"ntsc_open.m2v",
         "size=720x480:rate=30000/1001:duration=2' -c:v mpeg2video -bf 2 -g 15 -aspect 4:3", 2, 1,
         0.01668333333333333, 60},
        {"ntsc_interlaced.m2v",
         "size=720x480:rate=30000/1001:duration=1' -c:v mpeg2video -flags +ildct+ilme "
         "-top 1 -bf 2 -g 15 -aspect 4:3",
         2, 1, 0.01668333333333333, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string media = Make(c.name, c.arguments);
        DVDSession session;
        DVDStream stream;
        const std::vector<Frame> units = Scan(media, session, stream);
        ExpectSame(units, Probe(media), true);
        // At 25 fps for 2 s that is 50 frames. The duration counts two fields per frame, so PAL
        // gives 50 × 2 × 0.02 = 2.0 s.
        EXPECT_EQ(static_cast<int>(units.size()), c.frames);
        auto* manager = dynamic_cast<MPEGVideoParamManager*>(stream.GetParamManager());
        ASSERT_NE(manager, nullptr);
        int32_t value = 0;
        ASSERT_EQ(manager->GetParam(1, value), 0);
        EXPECT_EQ(value, c.videoFormat);
        ASSERT_EQ(manager->GetParam(4, value), 0);
        EXPECT_EQ(value, c.aspect);
        EXPECT_NEAR(stream.Get()->GetDuration(), c.frames * 2 * c.period, 1e-9);
        // The four bytes of the appended sequence end code are not counted in the stream's size.
        EXPECT_EQ(stream.Get()->GetSize(false),
                  static_cast<int64_t>(std::filesystem::file_size(media)) - 4);
    }
}

TEST_F(FfmpegVideo, WithoutEndCodeTheLastGOPIsTrimmed) {
    const std::string media =
        Make("trimmed.m2v", "size=352x288:rate=25:duration=2' -c:v mpeg2video -g 12 -bf 0", false);
    DVDSession session;
    DVDStream stream;
    const std::vector<Frame> units = Scan(media, session, stream);
    const std::vector<Frame> frames = Probe(media);
    // 50 frames in GOPs of 12: the last GOP (2 frames) is dropped.
    ASSERT_EQ(units.size(), 48u);
    // This works because Probe sorted ffprobe's frames by position, so the first 48 are the same
    // pictures in the same order.
    ExpectSame(units, std::vector<Frame>(frames.begin(), frames.begin() + 48), true);
}

// Streams cut short as a trimming tool or an interrupted copy leaves them: the scan drops the
// unfinished entry, and every seek, however late, lands on a picture of the stream.
TEST_F(FfmpegVideo, TrimmedStreamsSeekOntoTheirPicturesOnly) {
    const std::string whole =
        Make("whole.m2v", "size=352x288:rate=25:duration=3' -c:v mpeg2video -bf 2 -g 12", false);
    const std::string bytes = Slurp(whole);
    const std::vector<size_t> headers = SequenceHeaders(bytes);
    // At least five headers are needed so that headers[4] exists for the mid-GOP cut.
    ASSERT_GE(headers.size(), 5u);
    struct Cut {
        const char* what;
        size_t length;
    };
    const Cut cuts[] = {
        {"cut just before a sequence header", headers[3]},
        {"cut after a whole sequence header", headers[3] + 12},
        {"cut mid-GOP", (headers[3] + headers[4]) / 2},
        {"no sequence end code", bytes.size()},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        // The length goes into the name, so each cut gets its own file and session in the shared
        // folder.
        const std::string media = Path(std::string("cut") + std::to_string(cut.length) + ".m2v");
        std::ofstream(media, std::ios::binary) << bytes.substr(0, cut.length);
        DVDSession session;
        ASSERT_EQ(session.Create(media + ".ses"), 0);
        std::vector<DVDStream> list;
        ASSERT_EQ(session.Import(media, 2, list), 0);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list.front().Reparse(nullptr, nullptr), 0);
        DVDBaseStream& video = *list.front().Get();
        const int64_t size = video.GetSize(false);
        const double duration = video.GetDuration();
        ASSERT_GT(size, 0);

        const std::vector<AUInfo> entries = EntryPoints(video);
        ASSERT_FALSE(entries.empty());
        int64_t entryBytes = 0;
        for (const AUInfo& entry : entries) {
            EXPECT_GT(entry.size, 0u) << "entry at " << entry.offset;
            entryBytes += entry.size;
        }
        EXPECT_EQ(entryBytes, size);
        // The size may be below the cut length, since the unfinished last entry is dropped.
        EXPECT_LE(size, static_cast<int64_t>(cut.length));

        // The three times are the start, exactly the reported end, and a time far beyond it.
        for (const double seconds : {0.0, duration, 1e6}) {
            SCOPED_TRACE(seconds);
            ASSERT_EQ(video.SeekToTime(seconds), 0);
            const AUInfo* unit = video.GetCurrentAU();
            ASSERT_NE(unit, nullptr);
            // A time past the last entry point positions on the last entry's first picture.
            EXPECT_EQ(unit->offset, seconds == 0.0 ? 0u : entries.back().offset);
            // Every unit from there on is a picture inside the stream, the last ending with it.
            uint64_t end = unit->offset;
            int32_t step = 0;
            do {
                unit = video.GetCurrentAU();
                ASSERT_NE(unit, nullptr);
                ASSERT_GT(unit->size, 0u);
                EXPECT_EQ(unit->offset, end);
                // picPosition is passed as the read offset and must land on the picture start
                // code, 00 00 01 00.
                EXPECT_EQ(ReadHere(video, 4, unit->picPosition), std::string("\0\0\1\0", 4));
                end = unit->offset + unit->size;
            } while ((step = video.NextAU()) == 0);
            // The walk must end with end of stream, not with some other error.
            EXPECT_EQ(step, session_code::kEndOfStream);
            EXPECT_EQ(end, static_cast<uint64_t>(size));
        }
    }
}

TEST_F(FfmpegVideo, Mpeg2encPulldownRepeatsFieldsAsFfprobeReports) {
    int status = 0;
    const std::string media = Path("pulldown.m2v");
    // ffmpeg's raw frames are piped into mpeg2enc, and ffmpeg's stderr is discarded so that only
    // the encoder's output is captured.
    RunCommand(
        "ffmpeg -v error -y -f lavfi -i testsrc=size=720x480:rate=24000/1001:duration=2 "
        "-f yuv4mpegpipe -pix_fmt yuv420p - 2>/dev/null | mpeg2enc -v 0 -f 8 -p -a 2 -o '" +
            media + "' 2>&1",
        status);
    ASSERT_EQ(status, 0);
    DVDSession session;
    DVDStream stream;
    const std::vector<Frame> units = Scan(media, session, stream);
    const std::vector<Frame> frames = Probe(media);
    ExpectSame(units, frames, true);
    const auto repeated = std::count_if(units.begin(), units.end(),
                                        [](const Frame& frame) { return frame.repeat != 0; });
    // Half the units repeat a field: 24 frames of three fields and 24 of two make 72 + 48 = 120
    // fields.
    EXPECT_EQ(repeated * 2, static_cast<long>(units.size()));
    // 48 frames of 2 or 3 fields at 29.97: 120 fields.
    EXPECT_NEAR(stream.Get()->GetDuration(), 120 * 0.01668333333333333, 1e-9);
}

TEST_F(FfmpegVideo, TheSameStreamInsideAnAVIGivesTheSameAccessUnits) {
    const std::string media =
        Make("inner.m2v", "size=720x576:rate=25:duration=2' -c:v mpeg2video -bf 2 -g 12");
    int status = 0;
    RunCommand("ffmpeg -v error -y -i '" + media + "' -c copy -threads 1 -f avi '" +
                   Path("inner.avi") + "' 2>&1",
               status);
    ASSERT_EQ(status, 0);
    DVDSession plain;
    DVDStream plainStream;
    const std::vector<Frame> expected = Scan(media, plain, plainStream);
    DVDSession wrapped;
    DVDStream wrappedStream;
    const std::vector<Frame> units = Scan(Path("inner.avi"), wrapped, wrappedStream);
    ASSERT_FALSE(units.empty());
    // The AVI's units must have the same offsets as the plain stream's, so offsets count bytes of
    // the video data, not bytes of the AVI file.
    ExpectSame(units, expected, true);
    EXPECT_DOUBLE_EQ(wrappedStream.Get()->GetDuration(), plainStream.Get()->GetDuration());
    ASSERT_EQ(wrappedStream.Get()->SeekToEntryPoint(0), 0);
    uint8_t start[4] = {};
    ASSERT_EQ(wrappedStream.Get()->ReadAt(start, 4, 0), 0);
    // A read at the first entry goes through the container and must start with the sequence header
    // code.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(start), 4), std::string("\0\0\1\xB3", 4));
}

// The AVI stream moves back as well as forward: an earlier entry point reads as it did the
// first time, and as the same entry of the elementary stream.
TEST_F(FfmpegVideo, AVIWrappedVideoReadsEarlierEntriesAgain) {
    const std::string media =
        Make("backward.m2v", "size=352x288:rate=25:duration=2' -c:v mpeg2video -bf 2 -g 12");
    int status = 0;
    RunCommand("ffmpeg -v error -y -i '" + media + "' -threads 1 -c copy -f avi '" +
                   Path("backward.avi") + "' 2>&1",
               status);
    ASSERT_EQ(status, 0);
    std::vector<std::vector<std::string>> reads;
    for (const std::string& path : {media, Path("backward.avi")}) {
        SCOPED_TRACE(path);
        DVDSession session;
        ASSERT_EQ(session.Create(path + ".ses"), 0);
        std::vector<DVDStream> list;
        ASSERT_EQ(session.Import(path, 2, list), 0);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list.front().Reparse(nullptr, nullptr), 0);
        DVDBaseStream& video = *list.front().Get();
        std::vector<std::string>& entries = reads.emplace_back();
        // The seek goes forward to 1 s and then back to 0, so the third read checks that moving
        // backwards works.
        for (const double seconds : {0.0, 1.0, 0.0}) {
            SCOPED_TRACE(seconds);
            ASSERT_EQ(video.SeekToEntryPoint(seconds), 0);
            const AUInfo* entry = video.GetEntryPointInfo();
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->offset == 0, seconds == 0.0);
            entries.push_back(ReadHere(video, entry->size));
            EXPECT_EQ(entries.back().substr(0, 4), std::string("\0\0\1\xB3", 4));
        }
        EXPECT_EQ(entries[2], entries[0]);
    }
    ASSERT_EQ(reads.size(), 2u);
    // The AVI reads must match the elementary stream's byte for byte.
    EXPECT_EQ(reads[1], reads[0]);
}

TEST_F(FfmpegVideo, OneFrameStillsImportAsStills) {
    for (const auto& [name, arguments, period] :
         {std::tuple{"still_pal.m2v", "size=720x576:rate=25' -frames:v 1 -c:v mpeg2video", 0.02},
          std::tuple{"still_ntsc.m2v", "size=720x480:rate=30000/1001' -frames:v 1 -c:v mpeg2video",
                     0.01668333333333333}}) {
        SCOPED_TRACE(name);
        const std::string media = Make(name, arguments);
        DVDSession session;
        ASSERT_EQ(session.Create(media + ".ses"), 0);
        std::vector<DVDStream> list;
        // Imported with type 9 instead of 2, and no Reparse is done here before the checks.
        ASSERT_EQ(session.Import(media, 9, list), 0);
        ASSERT_EQ(list.size(), 1u);
        DVDBaseStream& still = *list.front().Get();
        EXPECT_EQ(still.GetStreamType(), 7);
        // Unlike the moving streams, the still's size includes the appended four-byte end code.
        EXPECT_EQ(still.GetSize(false), static_cast<int64_t>(std::filesystem::file_size(media)));
        // The duration is one frame of two fields.
        EXPECT_DOUBLE_EQ(still.GetDuration(), 2 * period);
        const std::vector<Frame> frames = Probe(media);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].type, 'I');
    }
}

TEST_F(FfmpegVideo, ParamInfoGivesPictureParametersAndFieldPeriods) {
    struct Case {
        const char* name;
        const char* arguments;
        int32_t importType, format, width, height;
        int64_t period;
    };
    const Case cases[] = {
        {"info_ntsc.m2v", "size=720x480:rate=30000/1001:duration=1' -aspect 4:3 -c:v mpeg2video", 2,
         2, 720, 480, 450450},
        {"info_pal.m2v", "size=720x576:rate=25:duration=1' -aspect 16:9 -c:v mpeg2video", 2, 1, 720,
         576, 540000},
        {"info_still.m2v", "size=720x576:rate=25' -frames:v 1 -c:v mpeg2video", 9, 1, 720, 576,
         540000},
    };
    std::vector<int32_t> aspects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string media = Make(c.name, c.arguments);
        DVDSession session;
        ASSERT_EQ(session.Create(media + ".ses"), 0);
        std::vector<DVDStream> list;
        ASSERT_EQ(session.Import(media, c.importType, list), 0);
        ASSERT_EQ(list.size(), 1u);
        if (c.importType == 2) {
            ASSERT_EQ(list.front().Reparse(nullptr, nullptr), 0);
        }
        CStreamParamVideo info(&list.front(), 0);
        EXPECT_EQ(info.Video_Format, c.format);
        EXPECT_EQ(info.H_Size, c.width);
        EXPECT_EQ(info.V_Size, c.height);
        EXPECT_EQ(info.MPEG_Type, 1);  // MPEG-2
        // period is in 27 MHz ticks per field: 0.02 s × 27,000,000 = 540000, and 1001/60000 s ×
        // 27,000,000 = 450450.
        EXPECT_EQ(info.period, c.period);
        if (c.importType == 9) {
            EXPECT_EQ(info.TimeCodeFormat, 0);
        }
        aspects.push_back(info.Aspect);
        // Asking for audio parameters of a video stream must throw std::runtime_error.
        EXPECT_THROW(CStreamParamAudio(&list.front(), 0), std::runtime_error);
    }
    // The 4:3 NTSC case and the 16:9 PAL case must report different aspect values.
    EXPECT_NE(aspects[0], aspects[1]);
}

}  // namespace
}  // namespace lumora::testing
