// Streams made by ffmpeg, judged by ffprobe: every frame the parser places by arithmetic must be
// a packet ffprobe finds at the same offset with the same size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../streams/memory_file_stream.h"
#include "sessions/audio_parsers/ac3_stream.h"
#include "sessions/audio_parsers/dts_stream.h"
#include "sessions/audio_parsers/mpeg_audio_stream.h"
#include "sessions/audio_parsers/pcm_stream.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::RunCommand;

struct Packet {
    int64_t pos = -1;
    int64_t size = 0;
};

class FfmpegAudio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = std::make_unique<testing::TempFolder>();
        folder_ = temp_->Path().string();
    }
    static void TearDownTestSuite() { temp_.reset(); }

    // Makes a file with ffmpeg from a few seconds of a tone; the arguments pick the codec.
    static std::string Make(const std::string& name, const std::string& arguments) {
        const std::string path = folder_ + "/" + name;
        int status = 0;
        RunCommand("ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:duration=3' " + arguments +
                       " -threads 1 '" + path + "' 2>&1",
                   status);
        EXPECT_EQ(status, 0) << name;
        return path;
    }

    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<Packet> Probe(const std::string& path, const std::string& format = "") {
        int status = 0;
        const std::string out = RunCommand("ffprobe -v error " + format +
                                               " -show_packets -show_entries packet=pos,size "
                                               "-of compact=p=0 '" +
                                               path + "'",
                                           status);
        EXPECT_EQ(status, 0);
        std::vector<Packet> packets;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            Packet packet;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '|');) {
                const auto eq = field.find('=');
                if (eq == std::string::npos) continue;
                const std::string key = field.substr(0, eq);
                const int64_t value = std::strtoll(field.c_str() + eq + 1, nullptr, 10);
                if (key == "pos") packet.pos = value;
                if (key == "size") packet.size = value;
            }
            packets.push_back(packet);
        }
        return packets;
    }

    // Checks that the parser's frame n lies where ffprobe's packet n lies, for every packet,
    // and that the file holds exactly as many whole frame units.
    static void ExpectFramesMatch(dvd_audio_stream& parser, const std::vector<Packet>& packets,
                                  size_t file_size) {
        ASSERT_FALSE(packets.empty());
        for (size_t n = 0; n < packets.size(); ++n) {
            int64_t position = 0;
            parser.FrameToClock(&position, static_cast<int32_t>(n));
            ASSERT_EQ(position + parser.GetFramePrefixSize(), packets[n].pos) << "frame " << n;
            ASSERT_EQ(parser.GetFrameSize(), packets[n].size) << "frame " << n;
        }
        const int64_t units = (static_cast<int64_t>(file_size) - parser.GetStartPosition()) /
                              parser.GetBytesPerFrameUnit();
        EXPECT_EQ(units, static_cast<int64_t>(packets.size()));
    }

    static inline std::unique_ptr<testing::TempFolder> temp_;
    static inline std::string folder_;
};

TEST_F(FfmpegAudio, Ac3AtSeveralRatesAndLayouts) {
    const struct {
        const char* name;
        const char* arguments;
        int channels;
        int bit_rate;
    } cases[] = {
        {"stereo192.ac3", "-ac 2 -ar 48000 -c:a ac3 -b:a 192k", 2, 192000},
        {"stereo448.ac3", "-ac 2 -ar 48000 -c:a ac3 -b:a 448k", 2, 448000},
        {"surround384.ac3", "-ac 6 -ar 48000 -c:a ac3 -b:a 384k", 6, 384000},
        {"mono96.ac3", "-ac 1 -ar 48000 -c:a ac3 -b:a 96k", 1, 96000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, c.arguments);
        const auto bytes = Read(path);
        memory_file_stream raw(bytes);
        ac3_stream ac3(&raw);
        ASSERT_EQ(ac3.ParseHeader(), 0);
        EXPECT_EQ(ac3.GetChannels(), c.channels);
        EXPECT_EQ(ac3.GetBitRate(), c.bit_rate);
        EXPECT_DOUBLE_EQ(ac3.GetFrameDuration(), 0.032);
        ExpectFramesMatch(ac3, Probe(path), bytes.size());
    }
}

TEST_F(FfmpegAudio, ByteSwappedAc3GivesTheSameValues) {
    const std::string path = Make("swap.ac3", "-ac 6 -ar 48000 -c:a ac3 -b:a 448k");
    int status = 0;
    RunCommand("dd if='" + path + "' of='" + path + ".swab' conv=swab status=none", status);
    ASSERT_EQ(status, 0);
    memory_file_stream normal_raw(Read(path)), swapped_raw(Read(path + ".swab"));
    ac3_stream normal(&normal_raw), swapped(&swapped_raw);
    ASSERT_EQ(normal.ParseHeader(), 0);
    ASSERT_EQ(swapped.ParseHeader(), 0);
    EXPECT_EQ(swapped.GetByteOrder(), 0);
    EXPECT_EQ(swapped.GetChannels(), normal.GetChannels());
    EXPECT_EQ(swapped.GetBytesPerFrameUnit(), normal.GetBytesPerFrameUnit());
    for (int index = 0; index < 22; ++index) {
        int32_t a = -1, b = -1;
        EXPECT_EQ(normal.GetParams().GetValue(index, &a), swapped.GetParams().GetValue(index, &b));
        EXPECT_EQ(a, b) << index;
    }
}

TEST_F(FfmpegAudio, Ac3At44kHzIsRefused) {
    const std::string path = Make("cd.ac3", "-ac 2 -ar 44100 -c:a ac3 -b:a 192k");
    memory_file_stream raw(Read(path));
    ac3_stream ac3(&raw);
    EXPECT_NE(ac3.ParseHeader(), 0);
}

TEST_F(FfmpegAudio, MpegLayer2) {
    const std::string path = Make("a.mp2", "-ac 2 -ar 48000 -c:a mp2 -b:a 384k");
    const auto bytes = Read(path);
    memory_file_stream raw(bytes);
    mpeg_audio_stream mpeg(&raw);
    ASSERT_EQ(mpeg.ParseHeader(), 0);
    EXPECT_DOUBLE_EQ(mpeg.GetFrameDuration(), 0.024);
    ExpectFramesMatch(mpeg, Probe(path), bytes.size());
}

TEST_F(FfmpegAudio, DtsCore) {
    const std::string path = Make("a.dts", "-ac 2 -ar 48000 -c:a dca -strict -2");
    const auto bytes = Read(path);
    memory_file_stream raw(bytes);
    dts_stream dts(&raw);
    ASSERT_EQ(dts.ParseHeader(), 0);
    EXPECT_DOUBLE_EQ(dts.GetFrameDuration(), 512.0 / 48000);
    // The frame payload is the whole unit in a core-only stream.
    ExpectFramesMatch(dts, Probe(path), bytes.size());
}

TEST_F(FfmpegAudio, RawPcmFramesTileTheFile) {
    const std::string path = Make("a.pcm", "-ac 2 -ar 96000 -f s24be -c:a pcm_s24be");
    const auto bytes = Read(path);
    memory_file_stream raw(bytes);
    pcm_stream pcm(&raw, 0);
    ASSERT_EQ(pcm.SetSamplingRate(96000), 0);
    ASSERT_EQ(pcm.SetBitsPerSample(24), 0);
    // Three seconds at 96 kHz: 1800 frames of 960 bytes, nothing left over.
    EXPECT_EQ(bytes.size(), 1800u * 960);
    double time = 3.0;
    int32_t frame = 0;
    pcm.TimeToFrame(&frame, &time, kRoundNearest);
    EXPECT_EQ(frame, 1800);
}

}  // namespace
}  // namespace lumora
