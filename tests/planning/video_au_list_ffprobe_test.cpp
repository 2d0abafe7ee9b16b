// Video streams made by ffmpeg and mpeg2enc, their pictures read by ffprobe and filled into a
// VideoAUList: the decode times Complete assigns must be those ffmpeg's muxer wrote, and with 3:2
// pulldown every picture must last its (2 + repeat_pict) fields.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "planning/video_au_list.h"
#include "support/ffprobe_fields.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::CompactFields;
using testing::RunCommand;

struct Picture {
    int64_t pts = 0;  // 90 kHz
    int64_t dts = 0;
    uint32_t size = 0;
    bool key = false;
    char type = '?';
    int repeat = 0;
    bool top_field_first = false;
};

std::vector<std::map<std::string, std::string>> Probe(const std::string& arguments,
                                                      const std::string& first_key) {
    int status = 0;
    const std::string output =
        RunCommand("ffprobe -v error -select_streams v " + arguments + " -of compact=p=0", status);
    EXPECT_EQ(status, 0);
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(first_key + "=", 0) == 0) rows.push_back(CompactFields(line));
    }
    return rows;
}

class VideoAUListFfprobeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = std::make_unique<testing::TempFolder>();
        folder_ = temp_->Path().string();
    }
    static void TearDownTestSuite() { temp_.reset(); }

    static std::string Path(const std::string& name) { return folder_ + "/" + name; }

    static void Run(const std::string& command) {
        int status = 0;
        RunCommand(command + " 2>&1", status);
        ASSERT_EQ(status, 0) << command;
    }

    // The pictures of a program stream in decode order, with the type and flags of the frame
    // ffprobe decodes at the same presentation time.
    static std::vector<Picture> Pictures(const std::string& path) {
        std::map<int64_t, std::map<std::string, std::string>> frames;
        for (auto& frame : Probe("-show_frames -show_entries "
                                 "frame=pts,pict_type,repeat_pict,top_field_first '" +
                                     path + "'",
                                 "pts")) {
            frames[std::stoll(frame["pts"])] = frame;
        }
        std::vector<Picture> pictures;
        for (auto& packet :
             Probe("-show_packets -show_entries packet=pts,dts,size,flags '" + path + "'", "pts")) {
            Picture picture;
            picture.pts = std::stoll(packet["pts"]);
            picture.dts = std::stoll(packet["dts"]);
            picture.size = static_cast<uint32_t>(std::stoul(packet["size"]));
            picture.key = packet["flags"].find('K') != std::string::npos;
            auto& frame = frames[picture.pts];
            picture.type = frame["pict_type"].empty() ? '?' : frame["pict_type"][0];
            picture.repeat = frame["repeat_pict"].empty() ? 0 : std::stoi(frame["repeat_pict"]);
            picture.top_field_first = frame["top_field_first"] == "1";
            pictures.push_back(picture);
        }
        return pictures;
    }

    static uint32_t CodingType(char type) { return type == 'I' ? 1 : type == 'P' ? 2 : 3; }

    // Fills a list with the pictures, presentation times counted from the earliest one, and
    // completes it at the end of the last picture shown.
    static VideoAUList Fill(const std::vector<Picture>& pictures, int32_t field, int64_t& base) {
        base = pictures.front().pts;
        for (const Picture& picture : pictures) base = std::min(base, picture.pts);
        VideoAUList list(field);
        int64_t end = 0;
        for (const Picture& picture : pictures) {
            VideoAURecord record;
            record.size = picture.size;
            record.pts = (picture.pts - base) * 300;
            record.duration = (2 + picture.repeat) * int64_t{field};
            record.gop_start = picture.key;
            record.picture_coding_type = CodingType(picture.type);
            record.picture_structure = 3;
            record.top_field_first = picture.top_field_first;
            record.repeat_first_field = picture.repeat > 0;
            list.AddAU(record);
            end = std::max(end, record.pts + record.duration);
        }
        list.Complete(end);
        return list;
    }

    void ExpectMuxerTimes(const std::string& target, int32_t field) {
        // The transport stream carries a PTS and DTS with every picture; the program stream of the
        // same encode leaves some out.
        const std::string path = Path(target + ".ts");
        Run("ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x" +
            std::string(target == "pal-dvd" ? "576:rate=25" : "480:rate=30000/1001") +
            " -t 3 -an -target " + target + " -bf 2 -threads 1 -f mpegts '" + path + "'");
        const std::vector<Picture> pictures = Pictures(path);
        ASSERT_GT(pictures.size(), 60u);
        int64_t base = 0;
        const VideoAUList list = Fill(pictures, field, base);
        ASSERT_EQ(list.Size(), pictures.size());
        size_t index = 0;
        int bs = 0;
        for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next(), ++index) {
            const Picture& picture = pictures[index];
            EXPECT_EQ(at.PTS(), (picture.pts - base) * 300) << index;
            EXPECT_EQ(at.Time(), (picture.dts - base) * 300) << index;
            EXPECT_LE(at.Time(), at.PTS()) << index;
            if (at.PictureCodingType() == 3) {
                EXPECT_EQ(at.Time(), at.PTS()) << index;
                ++bs;
            }
            EXPECT_FALSE(at.IsStill());
        }
        EXPECT_GT(bs, 0);
    }

    static inline std::unique_ptr<testing::TempFolder> temp_;
    static inline std::string folder_;
};

TEST_F(VideoAUListFfprobeTest, PALDecodeTimesAreTheMuxersOwn) {
    ExpectMuxerTimes("pal-dvd", 540000);
}

TEST_F(VideoAUListFfprobeTest, NTSCDecodeTimesAreTheMuxersOwn) {
    ExpectMuxerTimes("ntsc-dvd", 450450);
}

// mpeg2enc's 3:2 pulldown sets repeat_first_field on every other film frame; without B pictures
// decode order is display order, so each picture is shown when the one before has ended.
TEST_F(VideoAUListFfprobeTest, PulldownPicturesLastTheirFields) {
    const std::string path = Path("pulldown.m2v");
    Run("ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x480:rate=24000/1001 -t 2 "
        "-pix_fmt yuv420p -f yuv4mpegpipe - | mpeg2enc -v 0 -f 8 -p -R 0 -a 2 -o '" +
        path + "'");
    auto frames = Probe(
        "-show_frames -show_entries frame=pict_type,repeat_pict,top_field_first "
        "'" +
            path + "'",
        "pict_type");
    ASSERT_GT(frames.size(), 40u);
    constexpr int32_t kField = 450450;
    VideoAUList list(kField);
    int64_t pts = 0;
    int repeats = 0;
    for (auto& frame : frames) {
        VideoAURecord record;
        record.size = 1000;
        record.pts = pts;
        const int repeat = std::stoi(frame["repeat_pict"]);
        repeats += repeat;
        record.duration = (2 + repeat) * int64_t{kField};
        record.gop_start = frame["pict_type"] == "I";
        record.picture_coding_type = CodingType(frame["pict_type"][0]);
        record.top_field_first = frame["top_field_first"] == "1";
        record.repeat_first_field = repeat > 0;
        list.AddAU(record);
        pts += record.duration;
    }
    EXPECT_GT(repeats, 10);
    list.Complete(pts);
    int64_t previous_dts = INT64_MIN;
    int64_t previous_pts = 0;
    size_t index = 0;
    for (AUIterator at = list.Begin(); !at.AtEnd(); at.Next(), ++index) {
        EXPECT_GT(at.Time(), previous_dts) << index;
        EXPECT_LE(at.Time(), at.PTS()) << index;
        if (index > 0) EXPECT_EQ(at.Time(), previous_pts) << index;
        EXPECT_EQ(at.Duration(), (2 + std::stoi(frames[index]["repeat_pict"])) * int64_t{kField});
        previous_dts = at.Time();
        previous_pts = at.PTS();
    }
}

}  // namespace
}  // namespace lumora
