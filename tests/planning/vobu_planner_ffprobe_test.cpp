// VOBU planning over MPEG video made by ffmpeg, judged by ffprobe's key frames: every VOBU must
// start at a key frame, hold whole GOPs and last 0.4 to 1.0 s (the cell's last up to 1.2 s).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "planning/au_list_map.h"
#include "planning/block_node.h"
#include "planning/gop_grouper.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/vobu_planner.h"
#include "support/ffprobe_fields.h"
#include "support/run_command.h"

namespace lumora {
namespace {

using lumora::testing::CompactFields;
using lumora::testing::RunCommand;

// One video packet from ffprobe, joined with the frame shown at the same pts.
struct Picture {
    int64_t pts = 0;  // 90 kHz
    uint32_t size = 0;
    bool key = false;
    // First letter of pict_type, or '?' when no frame matched the packet's pts.
    char type = '?';
    // repeat_pict of the matched frame; each repeat adds one field to the picture's duration
    // below.
    int repeat = 0;
};

// Runs ffprobe on the video stream in compact form without section names and keeps one field map
// per line that begins with pts=. Callers must therefore list pts first in -show_entries, and
// other lines are skipped. A non-zero exit status is a non-fatal failure, and the parsed rows are
// still returned.
std::vector<std::map<std::string, std::string>> Probe(const std::string& arguments) {
    int status = 0;
    const std::string output =
        RunCommand("ffprobe -v error -select_streams v " + arguments + " -of compact=p=0", status);
    EXPECT_EQ(status, 0);
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("pts=", 0) == 0) rows.push_back(CompactFields(line));
    }
    return rows;
}

class VOBUPlannerFfprobeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // mkdtemp replaces the X's in place, so the array must be writable; one folder serves the
        // whole suite.
        char pattern[] = "/tmp/lumora-vobu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        // Errors are ignored so cleanup never fails the suite.
        std::filesystem::remove_all(folder_, ignored);
    }

    // The pictures in decode order with the type of the frame shown at the same time.
    static std::vector<Picture> Pictures(const std::string& path) {
        std::map<int64_t, std::map<std::string, std::string>> frames;
        for (auto& frame :
             Probe("-show_frames -show_entries frame=pts,pict_type,repeat_pict '" + path + "'")) {
            // Frames are keyed by pts so each packet, read in decode order below, can find the
            // frame displayed at its time.
            frames[std::stoll(frame["pts"])] = frame;
        }
        std::vector<Picture> pictures;
        for (auto& packet :
             Probe("-show_packets -show_entries packet=pts,size,flags '" + path + "'")) {
            Picture picture;
            picture.pts = std::stoll(packet["pts"]);
            picture.size = static_cast<uint32_t>(std::stoul(packet["size"]));
            picture.key = packet["flags"].find('K') != std::string::npos;
            // operator[] inserts an empty row for a pts with no frame, which yields type '?' and
            // repeat 0.
            auto& frame = frames[picture.pts];
            picture.type = frame["pict_type"].empty() ? '?' : frame["pict_type"][0];
            picture.repeat = frame["repeat_pict"].empty() ? 0 : std::stoi(frame["repeat_pict"]);
            pictures.push_back(picture);
        }
        return pictures;
    }

    // grouped: the GOPs are short enough that every VOBU must hold more than one.
    void ExpectWholeGOPVOBUs(const std::string& name, const std::string& options, int32_t field,
                             bool grouped) {
        const std::string path = folder_ + "/" + name + ".ts";
        int status = 0;
        // field 540000 selects 576 lines at 25 frames/s and any other value selects 480 lines at
        // 30000/1001. The source is five seconds of test pattern without audio.
        const std::string command =
            "ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x" +
            std::string(field == 540000 ? "576:rate=25" : "480:rate=30000/1001") + " -t 5 -an " +
            options + " -threads 1 -f mpegts '" + path + "' 2>&1";
        RunCommand(command, status);
        ASSERT_EQ(status, 0) << command;
        const std::vector<Picture> pictures = Pictures(path);
        ASSERT_GT(pictures.size(), 100u);

        // The first packet in decode order need not have the smallest pts, so the minimum is
        // searched for and used as time zero.
        int64_t base = pictures.front().pts;
        for (const Picture& picture : pictures) base = std::min(base, picture.pts);
        VOBSNode vobs;
        CVNode& vob = vobs.AppendBlock(CBlockNode()).AppendVNode();
        auto* list = static_cast<VideoAUList*>(
            Insert(vob.AULists(), std::make_unique<VideoAUList>(field), 0));
        std::set<int64_t> keys;
        int64_t end = 0;
        for (const Picture& picture : pictures) {
            VideoAURecord record;
            record.size = picture.size;
            // Times move from 90 kHz to 27 MHz by the factor 300. A picture lasts two fields plus
            // one per repeat, so with field 450450 a repeat of 1 gives 1351350.
            record.pts = (picture.pts - base) * 300;
            record.duration = (2 + picture.repeat) * int64_t{field};
            record.gop_start = picture.key;
            record.picture_coding_type = picture.type == 'I' ? 1 : picture.type == 'P' ? 2 : 3;
            record.top_field_first = true;
            list->AddAU(record);
            if (picture.key) keys.insert(record.pts);
            // end is the latest stop of any displayed picture, not the stop of the last packet in
            // decode order.
            end = std::max(end, record.pts + record.duration);
        }
        list->Complete(end);
        // The VOB and its single cell span all the video, so no null video is expected and
        // VidPlayTime must equal PlayTime.
        vob.SetPlayTime(end);
        CCellNode& cell = vob.AppendCell();
        cell.SetPlayTime(end);

        PlanVOBUs(vobs);

        size_t gops = 0;
        for (size_t i = 0; i < cell.VOBUs().size(); ++i) {
            const CVobuNode& vobu = cell.VOBUs()[i];
            const bool last = i + 1 == cell.VOBUs().size();
            EXPECT_TRUE(keys.count(vobu.StartTime())) << i << " at " << vobu.StartTime();
            EXPECT_GE(vobu.PlayTime(), CGOPGrouper::kMinimum) << i;
            EXPECT_LE(vobu.PlayTime(), last ? CGOPGrouper::kLastMaximum : CGOPGrouper::kMaximum)
                << i;
            EXPECT_EQ(vobu.VidPlayTime(), vobu.PlayTime()) << i;
            // Counting the key frames inside each VOBU's [start, stop) and comparing the total
            // with all key frames shows that no GOP is split or lost.
            gops += std::count_if(keys.begin(), keys.end(), [&](int64_t key) {
                return key >= vobu.StartTime() && key < vobu.StopTime();
            });
        }
        EXPECT_EQ(gops, keys.size());
        // With -g 6 at 30000/1001 a GOP lasts about 0.2 s, so each VOBU must hold at least two on
        // average.
        if (grouped) EXPECT_LE(2 * cell.VOBUs().size(), keys.size());
        EXPECT_EQ(cell.VOBUs().back().StopTime(), end);
        // With no null video after it, the last VOBU does not end the sequence.
        EXPECT_EQ(cell.VOBUs().back().SeqEnd(), 0);
    }

    static inline std::string folder_;
};

TEST_F(VOBUPlannerFfprobeTest, NTSCDVDStream) {
    ExpectWholeGOPVOBUs("ntsc", "-target ntsc-dvd", 450450, false);
}

TEST_F(VOBUPlannerFfprobeTest, PALDVDStream) {
    ExpectWholeGOPVOBUs("pal", "-target pal-dvd", 540000, false);
}

TEST_F(VOBUPlannerFfprobeTest, ShortGOPsAreGroupedSeveralToAVOBU) {
    ExpectWholeGOPVOBUs("short", "-target ntsc-dvd -g 6", 450450, true);
}

}  // namespace
}  // namespace lumora
