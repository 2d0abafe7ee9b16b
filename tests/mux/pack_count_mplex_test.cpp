// Pack counts of ffmpeg-made streams against those of an independent DVD multiplexer (mplex in
// its DVD-with-navigation mode) on the same elementary streams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mux/pack_list_map.h"
#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/video_au_list.h"
#include "support/ffprobe_fields.h"
#include "support/run_command.h"

namespace lumora {
namespace {

using lumora::testing::CompactFields;
using lumora::testing::RunCommand;

// Field period handed to VideoAUList. Each picture record below lasts two of these, so one picture
// is one frame of two fields.
constexpr int32_t kPALField = 540000;
// 192,000 bits/s over a 32 ms frame is 6,144 bits, or 768 bytes. The audio frame count is taken as
// the file size divided by this, so it only holds for a constant-rate AC3 file.
constexpr uint32_t kAC3FrameBytes = 768;     // 192 kbit/s at 48 kHz
// Frame i of the audio list starts at i times this value.
constexpr int64_t kAC3FrameGrid = 42336000;  // 32 ms in audio grid units

class PackCountMplexTest : public ::testing::Test {
  protected:
    // Skips the whole test when mplex is absent, so machines without it report a skip rather than
    // a failure. Only after that does it make a fresh temporary folder.
    void SetUp() override {
        int status = 0;
        // `command -v` exits non-zero when the program cannot be found on the path.
        RunCommand("command -v mplex >/dev/null 2>&1", status);
        if (status != 0) GTEST_SKIP() << "mplex (mjpegtools) is not installed";
        // mkdtemp rewrites the trailing XXXXXX of this writable array in place, so afterwards the
        // array holds the real folder path.
        char pattern[] = "/tmp/lumora-mux-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    // folder_ stays empty when SetUp skipped or failed before mkdtemp, and then there is nothing
    // to remove. Removal errors are swallowed so that cleanup cannot fail the test.
    void TearDown() override {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Stderr is merged into the captured output so a failing command's messages appear in the
    // assertion text. ASSERT_EQ returns from Run itself, not from the calling test.
    static void Run(const std::string& command) {
        int status = 0;
        const std::string output = RunCommand(command + " 2>&1", status);
        ASSERT_EQ(status, 0) << command << "\n" << output;
    }

    // The pictures of the video in decode order, times counted from the earliest.
    VideoAUList VideoList(const std::string& ts, std::vector<int64_t>& gop_starts) {
        // Picture types keyed by pts, because ffprobe lists frames in presentation order and
        // packets in decode order; the two are joined by pts below.
        std::map<int64_t, char> types;
        int status = 0;
        std::istringstream frames(
            RunCommand("ffprobe -v error -select_streams v -show_frames "
                       "-show_entries frame=pts,pict_type -of compact=p=0 '" +
                           ts + "'",
                       status));
        std::string line;
        while (std::getline(frames, line)) {
            auto fields = CompactFields(line);
            // Rows without a pts are skipped, and only the first character of pict_type is kept.
            if (!fields["pts"].empty()) types[std::stoll(fields["pts"])] = fields["pict_type"][0];
        }
        std::istringstream packets(
            RunCommand("ffprobe -v error -select_streams v -show_packets "
                       "-show_entries packet=pts,size,flags "
                       "-of compact=p=0 '" +
                           ts + "'",
                       status));
        // Packets are buffered first because the smallest pts, which becomes time zero, need not
        // belong to the first packet in decode order.
        std::vector<std::map<std::string, std::string>> rows;
        int64_t base = INT64_MAX;
        while (std::getline(packets, line)) {
            auto fields = CompactFields(line);
            if (fields["pts"].empty()) continue;
            base = std::min<int64_t>(base, std::stoll(fields["pts"]));
            rows.push_back(fields);
        }
        VideoAUList list(kPALField);
        int64_t end = 0;
        for (auto& row : rows) {
            const int64_t pts = std::stoll(row["pts"]);
            // A pts with no matching frame row makes the map insert a '\0', which the mapping
            // below turns into type 3.
            const char type = types[pts];
            VideoAURecord record;
            record.size = static_cast<uint32_t>(std::stoul(row["size"]));
            // Pts is in 90 kHz units, and times 300 it is in 27 MHz units. At 25 frames/s
            // consecutive pts differ by 3,600, which becomes 1,080,000, exactly the 2 * kPALField
            // duration.
            record.pts = (pts - base) * 300;
            record.duration = 2 * kPALField;
            // A 'K' in ffprobe's packet flags marks a key frame. Its time becomes a GOP start and
            // so a leaf boundary in the test.
            record.gop_start = row["flags"].find('K') != std::string::npos;
            record.picture_coding_type = type == 'I' ? 1 : type == 'P' ? 2 : 3;
            record.picture_structure = 3;
            record.top_field_first = true;
            if (record.gop_start) gop_starts.push_back(record.pts);
            list.AddAU(record);
            // end is the latest presentation end over all pictures, not the end of the last
            // picture in decode order.
            end = std::max(end, record.pts + record.duration);
        }
        list.Complete(end);
        // The closing time is appended so that every GOP start has a successor, and the
        // differences of neighbours give one play time per GOP.
        gop_starts.push_back(end);
        return list;
    }

    // Packs of the multiplexed file by the stream of their first packet.
    std::map<int, uint32_t> CountPacks(const std::string& vob) {
        std::ifstream file(vob, std::ios::binary);
        std::vector<unsigned char> pack(2048);
        std::map<int, uint32_t> counts;
        // Only whole 2048-byte packs are read; a short tail fails the read and ends the loop.
        while (file.read(reinterpret_cast<char*>(pack.data()), 2048)) {
            // The low three bits of byte 13 are the pack stuffing length, so the first packet
            // starts after the 14-byte pack header plus that stuffing. With no stuffing, at is 14
            // and the stream id is byte 17.
            const size_t at = 14 + (pack[13] & 7);
            if (at + 4 <= pack.size()) ++counts[pack[at + 3]];
        }
        return counts;
    }

    // Empty until mkdtemp succeeds in SetUp.
    std::string folder_;
};

TEST_F(PackCountMplexTest, VideoAndAC3PackCountsAgreeWithinAFewPercent) {
    const std::string m2v = Path("video.m2v");
    const std::string ts = Path("video.ts");
    const std::string ac3 = Path("audio.ac3");
    const std::string vob = Path("mplex.vob");
    // The transport stream carries every picture's times; the elementary stream is its copy.
    Run("ffmpeg -v error -y -threads 1 -f lavfi -i testsrc=size=720x576:rate=25 -t 8 -an "
        "-target pal-dvd -bf 2 -threads 1 -f mpegts '" +
        ts + "'");
    // mplex is given elementary streams, so the video is copied out of the transport stream
    // without re-encoding, and both describe the same pictures.
    Run("ffmpeg -v error -y -threads 1 -i '" + ts + "' -c copy -f mpeg2video '" + m2v + "'");
    Run("ffmpeg -v error -y -threads 1 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 8 "
        "-ac 2 -c:a ac3 -b:a 192k -f ac3 '" +
        ac3 + "'");
    // The same elementary streams feed mplex here and, through VideoList and the AC3 list, the
    // planner below.
    Run("mplex -v 0 -f 8 -o '" + vob + "' '" + m2v + "' '" + ac3 + "'");

    std::vector<int64_t> gop_starts;
    const VideoAUList video = VideoList(ts, gop_starts);
    // Eight seconds at 25 frames/s gives about 200 pictures, so fewer than 150 means the probe
    // lost pictures.
    ASSERT_GT(video.Size(), 150u);
    AudioAUList audio(PlanStreamType::kAC3);
    // Eight seconds at 192 kbit/s is 192,000 bytes, and divided by 768 that gives 250 frames.
    const auto audio_frames = std::filesystem::file_size(ac3) / kAC3FrameBytes;
    for (uint32_t i = 0; i < audio_frames; ++i) {
        audio.AddAU({kAC3FrameBytes, int64_t{i} * kAC3FrameGrid});
    }
    std::vector<int64_t> plays;
    for (size_t i = 0; i + 1 < gop_starts.size(); ++i) {
        plays.push_back(gop_starts[i + 1] - gop_starts[i]);
    }
    // One leaf per GOP, laid end to end from time 0, so planned units follow the video's GOP
    // boundaries.
    const testing::Leaves leaves(plays);

    PackListMap map;
    // Video and AC3 are planned into the same map but counted separately, one pack list per stream
    // key.
    PlanVideoPacks(map, nullptr, &video, leaves.Begin());
    PlanAC3Packs(map, nullptr, &audio, leaves.Begin(), 0);
    const uint32_t ours_video = FindPackList(map, {PlanStreamType::kVideo, 0})->PackCount();
    const uint32_t ours_audio = FindPackList(map, {PlanStreamType::kAC3, 0})->PackCount();

    std::map<int, uint32_t> theirs = CountPacks(vob);
    // 0xE0 is the first MPEG video stream id and 0xBD is private stream 1, which carries the AC3.
    // Packs whose first packet has another id, such as navigation packs, are not compared.
    const double video_packs = theirs[0xE0];
    const double audio_packs = theirs[0xBD];
    ASSERT_GT(video_packs, 0);
    ASSERT_GT(audio_packs, 0);
    // A ratio within 3% passes. For example, 400 against 410 gives about 0.976, which is inside
    // the band.
    EXPECT_NEAR(ours_video / video_packs, 1.0, 0.03) << ours_video << " vs " << video_packs;
    EXPECT_NEAR(ours_audio / audio_packs, 1.0, 0.03) << ours_audio << " vs " << audio_packs;
}

}  // namespace
}  // namespace lumora
