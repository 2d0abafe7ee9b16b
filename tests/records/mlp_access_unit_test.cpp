/*
 * Tests MLP_access_unit and ReadMlpStreamHead on MLP stream starts built by MlpStart from a
 * HeadSpec, and on streams made by ffmpeg whose properties ffprobe reports. MlpStart lays out a
 * 32-byte head, a 2-byte directory entry per substream from byte 32, then an 11-byte segment per
 * substream, and cuts or pads the result to the requested length. The access-unit tests check how
 * many bytes are consumed and when parsing is refused. The head-check tests compare the coding
 * mode and the exact refusal messages.
 */
#include "records/mlp_access_unit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dvd_audio_test_tools.h"
#include "records/mlp_stream_head.h"

namespace lumora {
namespace {

// The fields of a made-up MLP stream start that the tests vary.
struct HeadSpec {
    // The count goes into the high nibble of byte 20, which the access unit reads as
    // substreamCount.
    std::uint32_t substreams = 1;
    // This is the last byte of formatSync, which the tests expect to read as 0xF8726FBB, and any
    // other value makes ReadMlpStreamHead find no MLP stream.
    Byte formatSyncLast = 0xBB;
    // Written big-endian to bytes 14 and 15; clearing it makes the head check refuse the stream as
    // not DVD compliant.
    std::uint16_t flags = 0x4000;
    Byte format[4] = {0x0F, 0x0F, 0x00, 0x01};  // 16 bits, 48 kHz, stereo
    Byte segmentStart = 0xF1;                   // block and restart header flags, sync 0x31EA
    Byte segmentSecond = 0xEA;
    // The built vector is resized to this length, so a smaller value cuts the stream short and a
    // larger one pads it with zeros.
    std::size_t length = 64;
};

// The first bytes of an MLP stream: the 32-byte head, the substream directory and the segments.
std::vector<Byte> MlpStart(const HeadSpec& spec) {
    std::vector<Byte> bytes(64, 0);
    const Byte head[] = {0x80,
                         0x37,
                         0xFF,
                         0xD8,
                         0xF8,
                         0x72,
                         0x6F,
                         spec.formatSyncLast,
                         spec.format[0],
                         spec.format[1],
                         spec.format[2],
                         spec.format[3],
                         0xB7,
                         0x52,
                         static_cast<Byte>(spec.flags >> 8),
                         static_cast<Byte>(spec.flags),
                         0x00,
                         0x00,
                         0x8C,
                         0x7F,
                         static_cast<Byte>(spec.substreams << 4),
                         0x05};
    std::copy(std::begin(head), std::end(head), bytes.begin());
    // Segments start right after the directory, and at most two substreams get bytes: with two
    // substreams the directory is bytes 32 to 35 and the segments start at 36 and 47, while a
    // count of 15 writes no substream bytes.
    const std::size_t segments = 32 + 2 * std::min<std::uint32_t>(spec.substreams, 2);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(spec.substreams, 2); ++i) {
        // The test reads this directory byte back as crcPresent equal to 1.
        bytes[32 + 2 * i] = 0x20;
        bytes[segments + 11 * i] = spec.segmentStart;
        bytes[segments + 11 * i + 1] = spec.segmentSecond;
        // These bytes make each segment's outputTiming 0x1234 + i, so the last segment of a count
        // of two reads 0x1235, which is 0x1233 + 2.
        bytes[segments + 11 * i + 2] = 0x12;
        bytes[segments + 11 * i + 3] = static_cast<Byte>(0x34 + i);
    }
    bytes.resize(spec.length);
    return bytes;
}

TEST(MlpAccessUnit, SubstreamCountDecidesTheBytesRead) {
    const struct {
        std::uint32_t substreams;
        std::size_t read;
    } cases[] = {{0, 32}, {1, 45}, {2, 58}};
    for (const auto& c : cases) {
        HeadSpec spec;
        spec.substreams = c.substreams;
        const std::vector<Byte> bytes = MlpStart(spec);
        MemorySource source(bytes);
        MLP_access_unit unit;
        unit.AttachFromStream(&source, nullptr, nullptr);
        // The bytes consumed are the vector's size minus what the source still holds.
        EXPECT_EQ(bytes.size() - source.Remaining(), c.read) << c.substreams;
        EXPECT_EQ(unit.substream_directory.size(), c.substreams);
        EXPECT_EQ(unit.substream_segment.size(), c.substreams);
        EXPECT_EQ(unit.major_sync_info.formatSync.Get(), 0xF8726FBBu);
        EXPECT_EQ(unit.major_sync_info.format_info.channelAssignment.Get(), 1u);
        EXPECT_EQ(unit.major_sync_info.substreamInfo.Get(), 5u);
        if (c.substreams > 0) {
            EXPECT_EQ(unit.substream_directory[0].crcPresent.Get(), 1u);
            // 12778 is the restart sync 0x31EA that HeadSpec's segment bytes carry.
            EXPECT_EQ(unit.substream_segment.back().restartSync.Get(), 12778u);
            EXPECT_EQ(unit.substream_segment.back().outputTiming.Get(), 0x1233u + c.substreams);
        }
    }
}

TEST(MlpAccessUnit, HeadBoundAtACursorReadsOnlyTheSubstreams) {
    std::vector<Byte> bytes = MlpStart(HeadSpec{});
    // The source holds only what follows the head, while the cursor points at the head inside the
    // vector; attaching moves the cursor past 32 bytes and takes the 13 substream bytes from the
    // source.
    MemorySource source(std::span<const Byte>(bytes).subspan(32));
    MLP_access_unit unit;
    Byte* cursor = bytes.data();
    unit.AttachFromStream(&source, &cursor, nullptr);
    EXPECT_EQ(cursor, bytes.data() + 32);
    EXPECT_EQ(source.Remaining(), bytes.size() - 32 - 13);
    // Changing byte 20 after attaching changes substreamCount, so the head fields read the
    // vector's bytes, but the segment list keeps the single entry made when attaching.
    bytes[20] = 0x20;  // the head's fields are those of the given bytes
    EXPECT_EQ(unit.major_sync_info.substreamCount.Get(), 2u);
    EXPECT_EQ(unit.substream_segment.size(), 1u);
}

// A count of 15 would read 32 + 15 x 13 = 227 bytes from a 64-byte head: the count is refused
// before anything past the head is read.
TEST(MlpAccessUnit, SubstreamCountOverTwoIsRefusedBeforeReading) {
    HeadSpec spec;
    spec.substreams = 15;
    const std::vector<Byte> bytes = MlpStart(spec);
    MemorySource source(bytes);
    MLP_access_unit unit;
    try {
        unit.AttachFromStream(&source, nullptr, nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "More that two MLP substreams is not legal on DVD Audio.");
    }
    // Only the 32 head bytes were taken from the source when the count was refused.
    EXPECT_EQ(source.Remaining(), bytes.size() - 32);
    EXPECT_TRUE(unit.substream_directory.empty());
}

TEST(MlpAccessUnit, ShortStreamIsReportedAndBindsNoSubstream) {
    HeadSpec spec;
    spec.substreams = 2;
    // Length 20 ends inside the head, and 57 is one byte short of the 58 that two substreams need.
    for (std::size_t length : {std::size_t{20}, std::size_t{57}}) {
        spec.length = length;
        const std::vector<Byte> bytes = MlpStart(spec);
        MemorySource source(bytes);
        MLP_access_unit unit;
        EXPECT_THROW(unit.AttachFromStream(&source, nullptr, nullptr), std::runtime_error)
            << length;
        EXPECT_TRUE(unit.substream_segment.empty()) << length;
    }
}

TEST(MlpStreamHeadCheck, DvdStreamGivesItsCodingMode) {
    HeadSpec spec;
    spec.format[0] = 0x2F;  // 24 bits
    spec.format[1] = 0x1F;  // 96 kHz
    const std::optional<MlpStreamHead> head = ReadMlpStreamHead(MlpStart(spec));
    ASSERT_TRUE(head.has_value());
    // 96 kHz still gives the 48 kHz family type, MLP48.
    EXPECT_EQ(head->codingMode.AudioType(), kAudioTypeMLP48);
    EXPECT_EQ(head->codingMode.SamplingRate(1), 96000u);
    EXPECT_EQ(head->codingMode.BitsPerSample(1), 24u);
    EXPECT_EQ(head->codingMode.TotalChannels(), 2u);
    EXPECT_EQ(head->substreamInfo, 5);
    // substreamInfo comes from head byte 21, and outputTiming from the first segment, 0x1234.
    EXPECT_EQ(head->outputTiming, 0x1234);
}

// Each case changes one field of a valid default, and each message is compared exactly, including
// its wording.
TEST(MlpStreamHeadCheck, StreamsThatCannotGoOnADiscAreRefusedWithTheirReason) {
    const struct {
        const char* name;
        HeadSpec spec;
        const char* message;
    } cases[] = {
        {"DVD flag clear",
         [] {
             HeadSpec s;
             s.flags = 0;
             return s;
         }(),
         "MLP stream is not DVD compliant."},
        {"three substreams",
         [] {
             HeadSpec s;
             s.substreams = 3;
             return s;
         }(),
         "More that two MLP substreams is not legal on DVD Audio."},
        {"restart sync 0x31EB",
         [] {
             HeadSpec s;
             s.segmentSecond = 0xEB;
             return s;
         }(),
         "Bad restart sync word."},
        {"no restart header",
         [] {
             HeadSpec s;
             s.segmentStart = 0xB1;
             return s;
         }(),
         "MLP stream must start with a restart header."},
        {"no substream",
         [] {
             // With no substream there is no segment, so the stream fails with the same
             // restart-header message as a segment whose header flag is clear.
             HeadSpec s;
             s.substreams = 0;
             return s;
         }(),
         "MLP stream must start with a restart header."},
    };
    for (const auto& c : cases) {
        try {
            ReadMlpStreamHead(MlpStart(c.spec));
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

TEST(MlpStreamHeadCheck, BytesWithoutMlpSyncAreNotParsed) {
    HeadSpec spec;
    spec.formatSyncLast = 0xBA;
    EXPECT_FALSE(ReadMlpStreamHead(MlpStart(spec)).has_value());
    // Empty input is answered with an empty optional, not an exception.
    EXPECT_FALSE(ReadMlpStreamHead({}).has_value());
    spec.formatSyncLast = 0xBB;
    spec.length = 13;  // ends inside the signature
    EXPECT_FALSE(ReadMlpStreamHead(MlpStart(spec)).has_value());
}

// ffmpeg's MLP encoder makes the streams and ffprobe says what they hold.
TEST(MlpStreamHeadCheck, FfmpegStreamsParseToWhatFfprobeReports) {
    const struct {
        int rate;
        const char* format;
        int channels;
    } cases[] = {{48000, "s16", 2},
                 {48000, "s32", 2},
                 {96000, "s16", 2},
                 {96000, "s32", 2},
                 {48000, "s16", 1}};
    // The generated .mlp files go in the temporary folder.
    testing::TempFolder folder;
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.rate) + c.format + std::to_string(c.channels);
        const std::string file = (folder.Path() / (name + ".mlp")).string();
        int status = 0;
        // A 0.2 second sine from lavfi is encoded; stderr is merged into the output and the exit
        // status comes back through status.
        testing::RunCommand(
            "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=" +
                std::to_string(c.rate) + ":duration=0.2 -ac " + std::to_string(c.channels) +
                " -sample_fmt " + c.format + " -c:a mlp -strict experimental -threads 1 -f mlp '" +
                file + "' 2>&1",
            status);
        ASSERT_EQ(status, 0) << name;
        const std::string probe = testing::RunCommand(
            "ffprobe -v error -show_entries stream=sample_rate,bits_per_raw_sample,channels "
            "-of default=noprint_wrappers=1 '" +
                file + "'",
            status);
        ASSERT_EQ(status, 0) << name;
        // Finds "key=" in ffprobe's output and parses the number after it; an absent key gives -1
        // so the comparison fails, while a non-numeric value makes std::stoi throw.
        const auto value = [&](const std::string& key) {
            const std::size_t at = probe.find(key + "=");
            return at == std::string::npos ? -1 : std::stoi(probe.substr(at + key.size() + 1));
        };

        const std::vector<Byte> bytes = testing::ReadFile(file);
        const std::optional<MlpStreamHead> head = ReadMlpStreamHead(bytes);
        ASSERT_TRUE(head.has_value()) << name;
        EXPECT_EQ(static_cast<int>(head->codingMode.SamplingRate(1)), value("sample_rate")) << name;
        EXPECT_EQ(head->codingMode.BitsPerSample(1), value("bits_per_raw_sample")) << name;
        EXPECT_EQ(static_cast<int>(head->codingMode.TotalChannels()), value("channels")) << name;
        EXPECT_EQ(head->codingMode.AudioType(), kAudioTypeMLP48) << name;
    }
}

}  // namespace
}  // namespace lumora
