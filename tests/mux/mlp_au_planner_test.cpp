/*
 * Runs the MLP access-unit planner on tones that ffmpeg encodes while the tests run. Malformed
 * copies of one tone must fail with their exact messages. The 16-bit timing helpers must wrap. For
 * several rates and channel counts, the planned AU sizes and PTS must equal the packets ffprobe
 * reports. Each file is written into a TempFolder and read back through a buffered stream before
 * PlanMLPAUs fills an AUListMap.
 */
#include "mux/mlp_au_planner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "streams/buffered_rt_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "support/ffprobe_fields.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;
// 27 MHz ticks in one second, used as a play time that covers the one-second tones.
constexpr int64_t kSecond = 27000000;
// Two AUs of the 48 kHz family.
constexpr int64_t kTwoAUs = 45000;

// An MLP file made by ffmpeg: a one-second tone.
Bytes MakeMLP(const testing::TempFolder& folder, int rate, int channels, bool deep) {
    const std::string path =
        folder.File("tone_" + std::to_string(rate) + "_" + std::to_string(channels) +
                    (deep ? "_24" : "_16") + ".mlp");
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
        ":duration=1 -ac " + std::to_string(channels) + " -sample_fmt " + (deep ? "s32" : "s16") +
        " -c:a mlp -strict experimental -threads 1 -f mlp " + path;
    // A failed command is recorded without stopping the test; if the file is missing, the returned
    // bytes are empty.
    EXPECT_TRUE(testing::CommandSucceeds(command)) << command;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Write(const testing::TempFolder& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder.File(name);
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned and read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Plans the file's AUs through the buffered reader the zone planner uses.
AUListMap Plan(const std::string& path, int64_t play_time) {
    universal_file_rt_stream file(path, file_open::kRead);
    // An open failure is recorded without stopping, and planning still runs on the stream.
    EXPECT_EQ(file.GetStatus(), 0);
    buffered_rt_stream stream(&file, kMLPReadBuffer, 0, nullptr);
    AUListMap map;
    PlanMLPAUs(map, play_time, stream, 0, ProgressRange(), path);
    return map;
}

std::string PlanError(const std::string& path, int64_t play_time) {
    try {
        Plan(path, play_time);
    } catch (const std::exception& error) {
        return error.what();
    }
    // An empty string means planning finished without throwing.
    return "";
}

// The first AU of a file followed by a unit of the given length in words.
Bytes WithSecondUnit(const Bytes& tone, uint32_t words) {
    // The first unit's length is the low 12 bits of its first two bytes, counted in 16-bit words
    // and doubled into bytes; 160 words, for example, copy 320 bytes.
    const uint32_t first = 2 * ((tone[0] & 0x0F) << 8 | tone[1]);
    Bytes bytes(tone.begin(), tone.begin() + first);
    // The new unit's timing is the first unit's timing plus 40, wrapped to 16 bits by the cast.
    const uint16_t timing = static_cast<uint16_t>((tone[2] << 8 | tone[3]) + 40);
    // At least 8 bytes are written even when `words` declares fewer, so a 3-word unit declares 6
    // bytes while a full header is still present.
    Bytes unit(std::max<uint32_t>(2 * words, 8), 0);
    unit[0] = static_cast<uint8_t>(words >> 8);
    unit[1] = static_cast<uint8_t>(words);
    unit[2] = static_cast<uint8_t>(timing >> 8);
    unit[3] = static_cast<uint8_t>(timing);
    bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

// Where the first substream's restart sync begins: right after the substream directory.
size_t RestartSyncAt(const Bytes& tone) {
    // The substream count is the high nibble of byte 20, and each directory entry takes two bytes
    // after the first 32, so two substreams put the sync at 36.
    const uint32_t substreams = tone[20] >> 4;
    return 32 + 2 * substreams;
}

class MLPPlannerTest : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
};

TEST_F(MLPPlannerTest, MalformedFilesFailWithTheirMessages) {
    const Bytes tone = MakeMLP(folder_, 48000, 2, false);
    ASSERT_GT(tone.size(), 1000u);
    // The byte layout this table edits, as ffmpeg writes it.
    ASSERT_EQ(Bytes(tone.begin() + 4, tone.begin() + 8), (Bytes{0xF8, 0x72, 0x6F, 0xBB}));
    ASSERT_EQ(Bytes(tone.begin() + 12, tone.begin() + 14), (Bytes{0xB7, 0x52}));
    const size_t sync = RestartSyncAt(tone);
    ASSERT_EQ(((tone[sync] & 0x3F) << 8 | tone[sync + 1]), 0x31EA);
    ASSERT_EQ(tone[sync] >> 6, 3);

    struct Case {
        const char* name;
        Bytes bytes;
        int64_t play_time;
        std::string message;
    };
    std::vector<Case> cases;
    // Each case changes one field that the asserts above pinned down, so the expected failure is
    // the one its message names.
    cases.push_back(
        {"short", Bytes(tone.begin(), tone.begin() + 63), kSecond, "Empty MLP audio file???"});
    Bytes no_sync = tone;
    no_sync[5] = 0;
    cases.push_back({"no_sync", no_sync, kSecond, "MLP stream must start with a major sync."});
    Bytes not_dvd = tone;
    not_dvd[14] &= static_cast<uint8_t>(~0x40);
    cases.push_back({"not_dvd", not_dvd, kSecond, "MLP stream is not DVD compliant."});
    Bytes three = tone;
    // Keeps the low nibble and sets the substream count to 3.
    three[20] = static_cast<uint8_t>((three[20] & 0x0F) | 0x30);
    cases.push_back(
        {"three", three, kSecond, "More that two MLP substreams is not legal on DVD Audio."});
    Bytes bad_restart = tone;
    // Flipping the low bit makes the sync value differ from the 0x31EA checked above.
    bad_restart[sync + 1] ^= 0x01;
    cases.push_back({"restart", bad_restart, kSecond, "Bad restart sync word."});
    // A second unit of 1003 words (2006 bytes) is refused, while 1002 words (2004 bytes) passes in
    // the last check of this test.
    cases.push_back(
        {"large", WithSecondUnit(tone, 1003), kTwoAUs, "MLP AU larger than PACK size."});
    // Keeping half of the file stops the stream partway through.
    cases.push_back({"cut", Bytes(tone.begin(), tone.begin() + tone.size() / 2), kSecond,
                     "Early end of MLP file."});
    // The tiny unit follows the first AU directly, so the byte offset in its message equals that
    // AU's length.
    const uint32_t first = 2 * ((tone[0] & 0x0F) << 8 | tone[1]);
    cases.push_back({"tiny", WithSecondUnit(tone, 3), kTwoAUs,
                     "MLP access unit of 6 bytes at byte " + std::to_string(first) + " of "});
    for (const Case& c : cases) {
        const std::string path = Write(folder_, c.name, c.bytes);
        const std::string error = PlanError(path, c.play_time);
        // The tiny message ends with the written path, which is only known here.
        if (std::string(c.name) == "tiny") {
            EXPECT_EQ(error, c.message + path + " is shorter than its 8-byte header.");
        } else {
            EXPECT_EQ(error, c.message) << c.name;
        }
    }
    EXPECT_EQ(PlanError(Write(folder_, "fits", WithSecondUnit(tone, 1002)), kTwoAUs), "");
}

TEST(MLPTimingTest, TimingsWrapAt16Bits) {
    // Steps are differences modulo 65536: 10 − 65530 + 65536 = 16, and 140 − 100 = 40.
    EXPECT_EQ(MLPTimingStep(65530, 10), 16u);
    EXPECT_EQ(MLPTimingStep(100, 140), 40u);
    // The delay wraps the same way: 999 − 1000 becomes 65535, and equal values give 0.
    EXPECT_EQ(MLPDelaySamples(999, 1000), 65535u);
    EXPECT_EQ(MLPDelaySamples(1000, 1000), 0u);
    const MLPAURecord late{100, 0, 14700};
    EXPECT_THROW(CheckMLPAU(late), std::runtime_error);
    const MLPAURecord early{100, 1323000001, 0};
    EXPECT_THROW(CheckMLPAU(early), std::runtime_error);
}

// The AUs an independent demuxer finds in ffmpeg's MLP files are the ones we plan.
TEST_F(MLPPlannerTest, AUsMatchTheDemuxersPackets) {
    struct Case {
        int rate;
        int channels;
        bool deep;
    };
    // Covers both rate families, stereo and six channels, and both sample depths.
    for (const Case& c : {Case{48000, 2, false}, Case{44100, 2, true}, Case{48000, 6, true},
                          Case{44100, 6, false}}) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.channels));
        const Bytes tone = MakeMLP(folder_, c.rate, c.channels, c.deep);
        // The same file name is reused on every pass, overwriting the previous tone.
        const std::string path = Write(folder_, "probe.mlp", tone);
        int status = 0;
        std::istringstream lines(testing::RunCommand(
            "ffprobe -v error -show_entries packet=size,pos,pts -of compact=p=0 " + path, status));
        ASSERT_EQ(status, 0);
        std::vector<uint32_t> sizes;
        std::vector<int64_t> pts;
        for (std::string line; std::getline(lines, line);) {
            auto fields = testing::CompactFields(line);
            sizes.push_back(static_cast<uint32_t>(std::stoul(fields["size"])));
            // ffprobe's pts is taken as a sample count at c.rate. Multiplying by 1323000000 (49 ×
            // kSecond), dividing by the rate and then by 49 gives 27 MHz ticks, rounded down to a
            // multiple of 300. For pts 1 at 48000 Hz: 1323000000 / 48000 = 27562, then / 49 = 562,
            // which rounds down to 300.
            const int64_t grid = std::stoll(fields["pts"]) * 1323000000 / c.rate;
            pts.push_back(grid / 49 - (grid / 49) % 300);
        }
        AUListMap map;
        try {
            // A planning exception is recorded as a failure, and the next case still runs.
            map = Plan(path, kSecond);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_EQ(map.size(), 1u);
        const AUList& list = *map.begin()->second;
        // A 48000 Hz tone must plan as kMLP48 and a 44100 Hz tone as kMLP441.
        EXPECT_EQ(list.StreamType(),
                  c.rate == 48000 ? PlanStreamType::kMLP48 : PlanStreamType::kMLP441);
        std::vector<uint32_t> our_sizes;
        std::vector<int64_t> our_pts;
        // Sizes and PTS are collected in AU order so they compare element by element with
        // ffprobe's packets. No AU's DTS may come after its PTS.
        for (AUIterator au = list.Begin(); !au.AtEnd(); au.Next()) {
            our_sizes.push_back(au.Bytes());
            our_pts.push_back(au.PTS());
            EXPECT_LE(au.DTS(), au.PTS());
        }
        EXPECT_EQ(our_sizes, sizes);
        EXPECT_EQ(our_pts, pts);
    }
}

}  // namespace
}  // namespace lumora
