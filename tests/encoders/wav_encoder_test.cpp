/*
 * Tests WAVEncoder::Encode on WAV files built byte by byte in a temporary folder. FakeStream
 * stands in for the encoder's target and records the path, format and save calls the encoder
 * makes. The helpers lay out little-endian RIFF chunks, Convert writes them to in.wav and encodes,
 * and Raw reads back the in.wav.pcm output that the stream reported. The tests check that 16-bit
 * samples come out big-endian and 24-bit stereo is rearranged. They also check that only the data
 * chunk is converted and oversized lengths are clipped. Refusals and cancels must delete the raw
 * file and clear the stream's record.
 */
#include "encoders/audio/wav_encoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "encoder_test_support.h"
#include "encoders/audio/audio_errors.h"

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;

// A stream that records what the encoder asks of it.
class FakeStream : public AudioStreamTarget {
  public:
    // GetRawFilePath hands the encoder the output path, and the tests read that same path back
    // through Raw.
    explicit FakeStream(std::string raw) : raw_(std::move(raw)) {}
    std::string GetRawFilePath() override { return raw_; }
    // Starts as "unset", so a test can tell an explicit SetRawFile("") from no call at all; the
    // refusal tests expect "".
    int SetRawFile(const std::string& path) override {
        recorded = path;
        return 0;
    }
    // Keeps only rate, bits and channels; the three unnamed arguments are accepted and ignored.
    int SetupAudio(uint32_t rate, uint16_t bits_, uint16_t channels_, int64_t, int32_t,
                   int64_t) override {
        sample_rate = rate;
        bits = bits_;
        channels = channels_;
        return 0;
    }
    // Counts calls so a test can check how many saves one conversion makes; the sox test expects
    // two.
    int Save() override {
        ++saves;
        return 0;
    }

    std::string recorded = "unset";
    uint32_t sample_rate = 0;
    int bits = 0, channels = 0, saves = 0;

  private:
    std::string raw_;
};

// Writes v lowest byte first, so 48000 (0x0000BB80) appends 0x80, 0xBB, 0x00, 0x00.
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The default UINT32_MAX means "use the body's size"; any other value is written as given, so a
// chunk can claim more bytes than follow. The pad byte for an odd body is added after the body and
// is not counted in the size.
void AppendChunk(Bytes& b, const char* id, const Bytes& body, uint32_t declared = UINT32_MAX) {
    b.insert(b.end(), id, id + 4);
    Append32(b, declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) b.push_back(0);  // chunks are padded to an even size
}

// Builds the 16-byte PCM format body: tag, channels, rate, byte rate, block align, bits. Channels
// and bits get a zero high byte, so they must fit in one byte. For 2 channels at 48000 Hz and 16
// bits, the byte rate is 192000 and the block align is 4.
Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes body{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
               static_cast<uint8_t>(channels), 0};
    Append32(body, rate);
    Append32(body, rate * channels * bits / 8);
    body.push_back(static_cast<uint8_t>(channels * bits / 8));
    body.push_back(0);
    body.push_back(static_cast<uint8_t>(bits));
    body.push_back(0);
    return body;
}

// The RIFF size counts everything after the size field: "WAVE" plus every chunk with its padding.
Bytes Wav(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const auto& [id, data] : chunks) AppendChunk(body, id, data);
    Bytes file{'R', 'I', 'F', 'F'};
    Append32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

class WavEncoderTest : public ::testing::Test {
  protected:
    // The temporary ofstream is destroyed at the end of the statement, so the file is flushed and
    // closed before Encode opens it.
    int Convert(const Bytes& wav, FakeStream& stream, StreamProgressProc progress = nullptr,
                void* context = nullptr) {
        std::ofstream(wav_path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
        return WAVEncoder().Encode(stream, wav_path_.string(), progress, context);
    }
    Bytes Raw() const { return testing::ReadFileBytes(raw_path_); }

    testing::TempFolder folder_;
    std::filesystem::path wav_path_ = folder_ / "in.wav";
    // The raw output sits next to the input under the name the FakeStream reports.
    std::filesystem::path raw_path_ = folder_ / "in.wav.pcm";
};

TEST_F(WavEncoderTest, SixteenBitSamplesComeOutAsSoxWritesThemBigEndian) {
    // sox makes the reference: it synthesizes a 16-bit 48 kHz tone, then converts it to signed
    // big-endian raw, which the encoder's output must match byte for byte.
    if (!testing::CommandSucceeds("sox --version >/dev/null 2>&1")) GTEST_SKIP() << "no sox";
    // Each pass overwrites in.wav and the raw output, so mono and stereo are compared separately.
    for (int channels : {1, 2}) {
        const std::string c = std::to_string(channels);
        ASSERT_TRUE(testing::CommandSucceeds("sox -n -r 48000 -c " + c + " -b 16 '" +
                                             wav_path_.string() +
                                             "' synth 0.25 sine 440 sine 1234 2>/dev/null"));
        const auto expected = folder_ / "sox.raw";
        ASSERT_TRUE(testing::CommandSucceeds("sox '" + wav_path_.string() +
                                             "' -t raw -e signed -b 16 -B '" + expected.string() +
                                             "'"));
        FakeStream stream(raw_path_.string());
        ASSERT_EQ(WAVEncoder().Encode(stream, wav_path_.string(), nullptr, nullptr), 0);
        EXPECT_EQ(Raw(), testing::ReadFileBytes(expected)) << channels << " channels";
        EXPECT_EQ(stream.recorded, raw_path_.string());
        EXPECT_EQ(stream.sample_rate, 48000u);
        EXPECT_EQ(stream.bits, 16);
        EXPECT_EQ(stream.channels, channels);
        EXPECT_EQ(stream.saves, 2);
    }
}

// The expected output starts with the top two bytes of each of the four samples, high byte first.
// The four lowest bytes follow in sample order, so 12 bytes in give 12 bytes out.
TEST_F(WavEncoderTest, TwentyFourBitPairsTakeTheDvdArrangement) {
    // Samples left 1, right 1, left 2, right 2 = A, B, C, D; each stored lowest byte first.
    const Bytes samples{0xA0, 0xA1, 0xA2, 0xB0, 0xB1, 0xB2, 0xC0, 0xC1, 0xC2, 0xD0, 0xD1, 0xD2};
    FakeStream stream(raw_path_.string());
    ASSERT_EQ(Convert(Wav({{"fmt ", FormatBody(1, 2, 48000, 24)}, {"data", samples}}), stream), 0);
    EXPECT_EQ(Raw(),
              (Bytes{0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1, 0xD2, 0xD1, 0xA0, 0xB0, 0xC0, 0xD0}));
}

// Uses the extensible format (tag 0xFFFE): extra size 22, 16 valid bits, channel mask 3, a
// subformat whose first field is 1, padded to 40 bytes. It is surrounded by an odd-length LIST
// chunk that needs a pad byte, an empty chunk, and a LIST chunk after the data.
TEST_F(WavEncoderTest, OnlyTheDataChunkIsConvertedAndOddChunksArePadded) {
    const Bytes samples{1, 2, 3, 4, 5,
                        6, 7, 8, 9, 10};  // one pair of 16-bit stereo and 2 more bytes
    Bytes extensible = FormatBody(0xFFFE, 2, 48000, 16);
    extensible.insert(extensible.end(), {22, 0, 16, 0, 3, 0, 0, 0, 1, 0});
    extensible.resize(40, 0x11);
    FakeStream stream(raw_path_.string());
    ASSERT_EQ(Convert(Wav({{"fmt ", extensible},
                           {"LIST", Bytes{'o', 'd', 'd', 0, 'x'}},
                           {"\0pad", {}},
                           {"data", samples},
                           {"LIST", Bytes(64, 0x55)}}),
                      stream),
              0);
    // Ten data bytes of 16-bit stereo hold two whole 4-byte frames plus 2 bytes; only the 8 frame
    // bytes appear, each sample byte-swapped, and the trailing bytes 9 and 10 are dropped.
    EXPECT_EQ(Raw(), (Bytes{2, 1, 4, 3, 6, 5, 8, 7}));
}

TEST_F(WavEncoderTest, DataSizeIsCutToTheBytesInTheFile) {
    // The data chunk is appended outside Wav, so it claims 1000000 bytes while only 6 follow and
    // the RIFF size does not cover it.
    Bytes file = Wav({{"fmt ", FormatBody(1, 1, 48000, 16)}});
    AppendChunk(file, "data", Bytes{1, 2, 3, 4, 5, 6}, 1000000);
    FakeStream stream(raw_path_.string());
    ASSERT_EQ(Convert(file, stream), 0);
    // Of the three mono samples present, only the first two appear, byte-swapped.
    EXPECT_EQ(Raw(), (Bytes{2, 1, 4, 3}));
}

TEST_F(WavEncoderTest, RefusalsRemoveTheRawFileAndItsRecord) {
    struct Case {
        const char* name;
        Bytes wav;
        int code;
    };
    const Bytes pcm(48, 0);
    // Three stray bytes after the format chunk: too short for a chunk header, and no data chunk
    // follows.
    Bytes truncated = Wav({{"fmt ", FormatBody(1, 2, 48000, 16)}});
    truncated.insert(truncated.end(), {'L', 'I', 'S'});
    Bytes short_format = FormatBody(1, 2, 48000, 16);
    // Cut to 14 bytes, short of the 16 the PCM fields fill.
    short_format.resize(14);
    Bytes extensible_float = FormatBody(0xFFFE, 2, 48000, 16);
    // The same extensible layout as the accepted case, but the subformat's first field is 3
    // instead of 1.
    extensible_float.insert(extensible_float.end(), {22, 0, 16, 0, 3, 0, 0, 0, 3, 0});
    extensible_float.resize(40, 0x11);
    // The 24-bit mono case expects a bare -1 rather than one of the named codes.
    const Case cases[] = {
        {"44.1 kHz", Wav({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", pcm}}), kWavBadRate},
        {"8 bits", Wav({{"fmt ", FormatBody(1, 2, 48000, 8)}, {"data", pcm}}), kWavBadBits},
        {"24-bit mono", Wav({{"fmt ", FormatBody(1, 1, 48000, 24)}, {"data", pcm}}), -1},
        {"6 channels", Wav({{"fmt ", FormatBody(1, 6, 48000, 16)}, {"data", pcm}}),
         kWavBadChannels},
        {"float samples", Wav({{"fmt ", FormatBody(3, 2, 48000, 16)}, {"data", pcm}}),
         kWavBadHeader},
        {"extensible float samples", Wav({{"fmt ", extensible_float}, {"data", pcm}}),
         kWavBadHeader},
        {"format chunk under 16 bytes", Wav({{"fmt ", short_format}, {"data", pcm}}),
         kWavBadHeader},
        {"data before fmt", Wav({{"data", pcm}, {"fmt ", FormatBody(1, 2, 48000, 16)}}),
         kWavBadHeader},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, kWavBadHeader},
        {"ends in chunk list", truncated, kWavReadError},
    };
    for (const Case& c : cases) {
        // A stale raw file is written before each case, so the existence check proves the refusal
        // removed it.
        std::ofstream(raw_path_) << "left over from an earlier conversion";
        FakeStream stream(raw_path_.string());
        EXPECT_EQ(Convert(c.wav, stream), c.code) << c.name;
        EXPECT_FALSE(std::filesystem::exists(raw_path_)) << c.name;
        EXPECT_EQ(stream.recorded, "") << c.name;
    }
}

TEST_F(WavEncoderTest, AStoppedConversionReportsTheCancelAndKeepsNothing) {
    FakeStream stream(raw_path_.string());
    int calls = 0;
    // Counts calls through the context pointer and returns 1 from the second call on; the large
    // sample body lets progress be reported more than once.
    const auto stop_on_second = [](uint32_t, uint32_t, void* context) {
        return ++*static_cast<int*>(context) >= 2 ? 1 : 0;
    };
    const Bytes samples(100000, 0x42);
    EXPECT_EQ(Convert(Wav({{"fmt ", FormatBody(1, 2, 48000, 16)}, {"data", samples}}), stream,
                      stop_on_second, &calls),
              kEncoderCancelled);
    // Exactly two calls: the encoder stops asking once the callback answers nonzero.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(std::filesystem::exists(raw_path_));
    EXPECT_EQ(stream.recorded, "");
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST_F(WavEncoderTest, AFifoAsTheSourceIsRefusedInsteadOfWaitingForAWriter) {
    // Opening a FIFO for reading blocks until a writer appears, so the encoder must refuse it with
    // kWavBadHeader rather than open it.
    ASSERT_EQ(::mkfifo(wav_path_.c_str(), 0666), 0);
    FakeStream stream(raw_path_.string());
    EXPECT_EQ(WAVEncoder().Encode(stream, wav_path_.string(), nullptr, nullptr), kWavBadHeader);
    EXPECT_FALSE(std::filesystem::exists(raw_path_));
}

}  // namespace
}  // namespace lumora
