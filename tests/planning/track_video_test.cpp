// MPEG video read through the track reader into a VideoAUList: ffmpeg-made PAL and NTSC streams
// (plain and DVD targets) and an mpeg2enc 3:2 pulldown stream
// judged by ffprobe's frames (picture types, sizes from packet positions, display times), with
// the decode times Complete assigns rising, never after the display time and equal to it for B
// pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "planning/track_es_accessor.h"
#include "planning/video_au_list.h"
#include "sessions/core/stream_data.h"
#include "sessions/core/stream_types.h"
#include "support/ffprobe_fields.h"
#include "support/session_media.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

struct Frame {
    uint64_t pos = 0;
    char type = '?';
    int64_t time = 0;  // display time from the first picture shown, in ticks
    int repeat = 0;
};

// ffprobe's frames of a raw stream, in decode order (by packet position). The decoder hands
// frames out in display order, each lasting 2 + repeat_pict fields, which gives their display
// times (a raw stream carries no time stamps of its own).
std::vector<Frame> ProbeFrames(const std::string& path, int64_t field) {
    std::istringstream lines(
        RunOrFail("ffprobe -v error -show_frames -show_entries "
                  "frame=pkt_pos,pict_type,repeat_pict -of compact=p=0 '" +
                  path + "'"));
    std::vector<Frame> frames;
    std::string line;
    int64_t shown = 0;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields = CompactFields(line);
        if (fields["pkt_pos"].empty() || fields["pict_type"].empty()) continue;
        Frame frame;
        frame.pos = std::stoull(fields["pkt_pos"]);
        frame.type = fields["pict_type"][0];
        frame.repeat = std::stoi(fields["repeat_pict"]);
        frame.time = shown;
        shown += (2 + frame.repeat) * field;
        frames.push_back(frame);
    }
    std::sort(frames.begin(), frames.end(),
              [](const Frame& a, const Frame& b) { return a.pos < b.pos; });
    return frames;
}

struct VideoCase {
    const char* name;
    int64_t field;
    /// Writes the stream to the path given after it.
    const char* command;
    /// ffmpeg's raw streams end without a sequence end code.
    bool addSequenceEnd;
};

const VideoCase kCases[] = {
    {"pal", 540000,
     "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x576:rate=25:duration=3 "
     "-c:v mpeg2video -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
     true},
    {"ntsc", 450450,
     "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=3 "
     "-c:v mpeg2video -g 15 -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
     true},
    {"paldvd", 540000,
     "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x576:rate=25:duration=3 "
     "-target pal-dvd -an -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
     true},
    {"ntscdvd", 450450,
     "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=3 "
     "-target ntsc-dvd -an -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg2video",
     true},
    {"pulldown", 450450,
     "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x480:rate=24000/1001 -t 2 "
     "-pix_fmt yuv420p -f yuv4mpegpipe - | mpeg2enc -v 0 -f 8 -p -R 0 -a 2 -o",
     false},
};

// A video stream made by the case's command and imported into a session file of its own.
SessionMedia MakeVideo(const std::string& folder, const VideoCase& c) {
    SessionMedia media;
    media.m2v = folder + "/" + c.name + ".m2v";
    media.ses = folder + "/" + c.name + ".ses";
    RunOrFail(std::string(c.command) + " '" + media.m2v + "' 2>&1");
    if (c.addSequenceEnd) {
        std::ofstream(media.m2v, std::ios::binary | std::ios::app) << std::string("\0\0\1\xB7", 4);
    }
    ImportSessionMedia(media);
    return media;
}

class TrackVideo : public ::testing::TestWithParam<VideoCase> {
  protected:
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->Path().string();
    }
    static void TearDownTestSuite() { temp_.reset(); }

    static inline std::unique_ptr<TempFolder> temp_;
    static inline std::string folder_;
};

TEST_P(TrackVideo, PicturesThroughTheReaderAreFFprobesFrames) {
    const SessionMedia media = MakeVideo(folder_, GetParam());
    const int64_t field = GetParam().field;
    ASSERT_NE(media.id, 0);
    SessionScript script;
    script.AddSessionFile("video", media.ses);
    CESPlan plan(false, false);
    plan.SetScriptEditor(script.Editor());
    esTRACK& track = plan.AddTrack();
    track.format = eMPEGVideoStream;
    esSEGMENT segment;
    segment.SFRef = "video";
    segment.StreamID = media.id;
    segment.duration = 10 * int64_t{27000000};
    segment.VOBOffset = 0;
    track.segments.push_back(segment);

    VideoAUList list(static_cast<int32_t>(field));
    CTrackESAccessor reader(plan, 0);
    int64_t end = 0;
    int32_t code = 0;
    do {
        const TrackAURecord& au = reader.CurrentAU();
        ASSERT_NE(au.video, nullptr);
        VideoAURecord record;
        record.size = au.size;
        record.pts = au.vobTime;
        record.duration = au.duration;
        record.gop_start = au.video->picType == 1 && au.video->headersPrecede != 0;
        record.picture_coding_type = au.video->picType;
        record.picture_structure = au.video->picStruct + 1;
        record.top_field_first = au.video->topFieldFirst != 0;
        record.repeat_first_field = au.video->repeatFirstField != 0;
        record.sequence_end = au.video->sequenceEnd != 0;
        list.AddAU(record);
        end = std::max(end, record.pts + record.duration);
    } while ((code = reader.NextAU()) == 0);
    EXPECT_EQ(code, -19901);
    list.Complete(end);

    // Entry points are the pictures that start a group of pictures, in the same VOB times.
    std::vector<int64_t> gopStarts;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) {
        if (at.IsGOPStart()) gopStarts.push_back(at.PTS());
    }
    std::vector<int64_t> entryPoints;
    CTrackESAccessor points(plan, 0);
    do {
        entryPoints.push_back(points.CurrentEntryPoint().vobTime);
    } while ((code = points.NextEntryPoint()) == 0);
    EXPECT_EQ(code, -19901);
    EXPECT_EQ(points.GetMode(), CTrackESAccessor::kPEMode);
    EXPECT_EQ(entryPoints, gopStarts);

    const std::vector<Frame> frames = ProbeFrames(media.m2v, field);
    ASSERT_EQ(list.Size(), frames.size());
    const uint64_t fileSize = std::filesystem::file_size(media.m2v);
    int64_t first = INT64_MAX;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next()) first = std::min(first, at.PTS());
    int64_t previousDTS = INT64_MIN;
    size_t index = 0;
    int bs = 0;
    int repeats = 0;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next(), ++index) {
        const Frame& frame = frames[index];
        const uint64_t next = index + 1 < frames.size() ? frames[index + 1].pos : fileSize - 4;
        EXPECT_EQ(at.Bytes(), next - frame.pos) << index;
        EXPECT_EQ(at.PictureCodingType(), frame.type == 'I'   ? 1u
                                          : frame.type == 'P' ? 2u
                                                              : 3u)
            << index;
        EXPECT_EQ(at.PTS() - first, frame.time) << index;
        EXPECT_EQ(at.Duration(), (2 + frame.repeat) * field) << index;
        repeats += frame.repeat;
        EXPECT_GT(at.Time(), previousDTS) << index;
        EXPECT_LE(at.Time(), at.PTS()) << index;
        if (frame.type == 'B') {
            EXPECT_EQ(at.Time(), at.PTS()) << index;
            ++bs;
        }
        previousDTS = at.Time();
    }
    // mpeg2enc's pulldown stream has no B pictures but repeats fields; the others the reverse.
    if (std::string(GetParam().name) == "pulldown") {
        EXPECT_GT(repeats, 10);
    } else {
        EXPECT_GT(bs, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FFmpegAndMpeg2enc, TrackVideo, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VideoCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumora::testing
