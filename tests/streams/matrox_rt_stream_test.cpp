/*
 * Checks that matrox_rt_stream, opened on an AVI path, exposes only the bytes of the video
 * stream's data chunks as one continuous readable stream. Real clips come from the ffmpeg command
 * line, and a raw MPEG-2 elementary stream copied out of the same AVI serves as the expected
 * bytes. RiffWriter builds layouts by hand where exact chunk placement matters. Every test works
 * in a per-process temporary folder that SetUp creates and TearDown removes, and checks GetStatus
 * right after construction before reading.
 */
#include "streams/matrox_rt_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "memory_file_stream.h"

namespace lumora {
namespace {

using testing::Pattern;

// A path that cannot be opened leaves the ifstream failed, so the two iterators meet at once and
// the result is empty.
std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads until a Read reports zero bytes, which marks the end of data, and expects every call to
// return 0. A piece size that does not divide the chunk sizes makes reads end inside chunks.
std::vector<uint8_t> ReadAll(matrox_rt_stream& stream, int32_t piece) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
        int32_t done = 0;
        EXPECT_EQ(stream.Read(buffer.data(), piece, &done), 0);
        if (done == 0) return bytes;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + done);
    }
}

// Writes RIFF chunks by hand, for layouts the encoder does not make on small inputs.
class RiffWriter {
  public:
    // The size field counts only the data. A pad byte follows an odd-sized chunk to keep the next
    // chunk on an even offset, as RIFF requires, so a 1001-byte chunk takes 8 + 1001 + 1 bytes.
    void Chunk(const char* id, const std::vector<uint8_t>& data) {
        Id(id);
        Le32(static_cast<uint32_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        if (data.size() % 2) bytes_.push_back(0);
    }
    // Returns the offset of the zero size placeholder for Close to fill. Lists must be closed
    // innermost first, after all their contents are written.
    size_t Open(const char* id, const char* type) {
        Id(id);
        const size_t at = bytes_.size();
        Le32(0);
        Id(type);
        return at;
    }
    void Close(size_t at) {
        // The size covers everything after the size field, including the four-byte type: a list
        // holding only a 64-byte strh chunk (8 + 56) gets 4 + 64 = 68.
        const uint32_t size = static_cast<uint32_t>(bytes_.size() - at - 4);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    void Save(const std::string& path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    }

  private:
    void Id(const char* id) { bytes_.insert(bytes_.end(), id, id + 4); }
    void Le32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

// The first four bytes of this 56-byte stream header name the stream type, and the rest stays
// zero.
std::vector<uint8_t> StreamHeader(const char* type) {
    std::vector<uint8_t> header(56, 0);
    std::copy(type, type + 4, header.begin());
    return header;
}

class AviStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps concurrent test processes out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("avi_stream_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string PathOf(const char* name) const { return (folder_ / name).string(); }

    // Makes an AVI of MPEG-2 video and its reference elementary stream with the encoder.
    void MakeWithEncoder(bool audio_first) {
        const std::string quiet = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
        const std::string video = "-f lavfi -i testsrc=size=320x240:rate=25 ";
        const std::string audio = "-f lavfi -i sine=frequency=440:sample_rate=48000 ";
        // With audio first, audio is stream 0 and video is stream 1, so the video data sits in
        // chunks with a different stream number than in the video-only clip.
        const std::string inputs =
            audio_first ? audio + video + "-map 0:a -map 1:v -c:a pcm_s16le " : video;
        ASSERT_EQ(
            std::system((quiet + inputs + "-t 3 -c:v mpeg2video -b:v 2M -threads 1 -f avi \"" +
                         PathOf("clip.avi") + "\"")
                            .c_str()),
            0);
        // Copying the video stream unchanged into a raw mpeg2video file gives the exact bytes the
        // AVI stream must deliver.
        ASSERT_EQ(std::system((quiet + "-i \"" + PathOf("clip.avi") +
                               "\" -map 0:v -c:v copy -f mpeg2video \"" + PathOf("clip.m2v") + "\"")
                                  .c_str()),
                  0);
    }

    std::filesystem::path folder_;
};

TEST_F(AviStreamTest, DeliversExactlyTheElementaryStreamOfTheVideo) {
    for (const bool audio_first : {false, true}) {
        SCOPED_TRACE(audio_first ? "video is the second stream" : "video only");
        MakeWithEncoder(audio_first);
        const auto reference = Slurp(PathOf("clip.m2v"));
        ASSERT_FALSE(reference.empty());
        matrox_rt_stream stream(PathOf("clip.avi"));
        ASSERT_EQ(stream.GetStatus(), 0);
        // The readable size is known before any read, and it stays the same after all data is
        // read.
        EXPECT_EQ(stream.GetReadableBytes(), static_cast<int64_t>(reference.size()));
        EXPECT_EQ(ReadAll(stream, 3001), reference);
        EXPECT_EQ(stream.GetReadableBytes(), static_cast<int64_t>(reference.size()));
        EXPECT_EQ(stream.GetReadPosition(), static_cast<int64_t>(reference.size()));
    }
}

TEST_F(AviStreamTest, ReadsRecordListsOddChunksAndExtensionRiffs) {
    // Different start values make each piece a distinct shifted copy of the pattern, so bytes
    // taken from the wrong chunk would not compare equal.
    const auto a = Pattern(1001, 0), b = Pattern(500, 7), c = Pattern(2048, 50);
    RiffWriter riff;
    // Stream 0 is audio and stream 1 is video, so only the 01dc and 01db chunks carry expected
    // bytes: a (1001, odd so padded), b (500) and c (2048) add up to 3549. The audio chunks, the
    // 00dc chunk, the empty chunk, the ix01 and idx1 chunks and JUNK must all be skipped. c lies
    // in a second RIFF of type AVIX.
    const size_t avi = riff.Open("RIFF", "AVI ");
    const size_t hdrl = riff.Open("LIST", "hdrl");
    riff.Chunk("avih", std::vector<uint8_t>(56, 0));
    const size_t audio = riff.Open("LIST", "strl");
    riff.Chunk("strh", StreamHeader("auds"));
    riff.Close(audio);
    const size_t video = riff.Open("LIST", "strl");
    riff.Chunk("strh", StreamHeader("vids"));
    riff.Close(video);
    riff.Close(hdrl);
    riff.Chunk("JUNK", std::vector<uint8_t>(30, 0));
    const size_t movi = riff.Open("LIST", "movi");
    const size_t rec = riff.Open("LIST", "rec ");
    riff.Chunk("01dc", a);
    riff.Chunk("00wb", Pattern(99));
    riff.Chunk("00dc", Pattern(64));  // the audio stream's number: not video
    riff.Close(rec);
    riff.Chunk("01db", b);
    riff.Chunk("01dc", {});
    riff.Chunk("ix01", Pattern(24));
    riff.Close(movi);
    riff.Chunk("idx1", Pattern(32));
    riff.Close(avi);
    const size_t avix = riff.Open("RIFF", "AVIX");
    const size_t movi2 = riff.Open("LIST", "movi");
    riff.Chunk("01dc", c);
    riff.Close(movi2);
    riff.Close(avix);
    riff.Save(PathOf("built.avi"));

    matrox_rt_stream stream(PathOf("built.avi"));
    ASSERT_EQ(stream.GetStatus(), 0);
    std::vector<uint8_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(stream.GetReadableBytes(), 3549);
    EXPECT_EQ(ReadAll(stream, 700), expected);

    // Moves land inside the right chunk, back or forth, across chunk and list boundaries.
    for (const int64_t position : {1000, 0, 1501, 1500, 1001, 3540}) {
        SCOPED_TRACE(position);
        std::vector<uint8_t> piece(9);
        int32_t done = 0;
        // a ends at 1000 and b ends at 1500, so reads at 1000 and 1500 cross a chunk boundary.
        // Reads at 1001 and 1501 start exactly at b and c, and 3540 reads the last 9 of the 3549
        // bytes.
        ASSERT_EQ(stream.read_from_pos(position, piece.data(), 9, &done), 0);
        ASSERT_EQ(done, 9);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), expected.begin() + position));
    }
}

TEST_F(AviStreamTest, MovesToAnyPositionOfTheVideoData) {
    MakeWithEncoder(false);
    const auto reference = Slurp(PathOf("clip.m2v"));
    matrox_rt_stream stream(PathOf("clip.avi"));
    ASSERT_EQ(stream.GetStatus(), 0);
    std::vector<uint8_t> buffer(100);
    // After each positioned read, the read position must sit just past the 100 bytes read. The
    // list repeats 0 to read the same place twice in a row.
    const auto expect_read_at = [&](int64_t position) {
        SCOPED_TRACE(position);
        int32_t done = 0;
        ASSERT_EQ(stream.read_from_pos(position, buffer.data(), 100, &done), 0);
        EXPECT_EQ(done, 100);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), reference.begin() + position));
        EXPECT_EQ(stream.GetReadPosition(), position + 100);
    };
    // Forward, back inside the data, back to the start, and forward again.
    for (const int64_t position : {10000, 50, 0, 0, 20000, 9999}) expect_read_at(position);

    int32_t done = 0;
    // SetReadPosition followed by Read must give the same bytes as read_from_pos at that position.
    EXPECT_EQ(stream.SetReadPosition(5000), 0);
    ASSERT_EQ(stream.Read(buffer.data(), 100, &done), 0);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), reference.begin() + 5000));
    EXPECT_EQ(stream.SetReadPosition(-1), stream_code::kBadParameter);
    EXPECT_EQ(stream.SetReadPosition(0), 0);
    EXPECT_EQ(stream.GetReadPosition(), 0);
    ASSERT_EQ(stream.Read(buffer.data(), 100, &done), 0);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), reference.begin()));

    // A skip that reaches the end of the data stops there.
    const int64_t size = static_cast<int64_t>(reference.size());
    // AdvanceReadPosition clamps instead of failing: the position stops at the data size and the
    // call still returns 0.
    EXPECT_EQ(stream.AdvanceReadPosition(static_cast<int32_t>(size + 100000)), 0);
    EXPECT_EQ(stream.GetReadPosition(), size);
    // A positioned read past the end succeeds with zero bytes and leaves the position at the end.
    EXPECT_EQ(stream.read_from_pos(size + 5000, buffer.data(), 100, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(stream.GetReadPosition(), size);
    // The last bytes, read from behind the end.
    ASSERT_EQ(stream.read_from_pos(size - 100, buffer.data(), 100, &done), 0);
    EXPECT_EQ(done, 100);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), reference.end() - 100));
}

TEST_F(AviStreamTest, FileCutShortYieldsTheWholeChunksBeforeTheCut) {
    MakeWithEncoder(false);
    const auto reference = Slurp(PathOf("clip.m2v"));
    const auto size = std::filesystem::file_size(PathOf("clip.avi"));
    // Cutting the file in half removes part of the video chunks. The stream must still open,
    // report as readable exactly what it delivers, and deliver a prefix of the reference.
    std::filesystem::resize_file(PathOf("clip.avi"), size / 2);
    matrox_rt_stream stream(PathOf("clip.avi"));
    ASSERT_EQ(stream.GetStatus(), 0);
    const auto bytes = ReadAll(stream, 4096);
    EXPECT_EQ(stream.GetReadableBytes(), static_cast<int64_t>(bytes.size()));
    // Getting more than a quarter shows the stream kept the chunks before the cut instead of
    // giving up.
    EXPECT_GT(bytes.size(), reference.size() / 4);
    EXPECT_LT(bytes.size(), reference.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reference.begin()));
}

TEST_F(AviStreamTest, FilesThatAreNotAviVideoLeaveTheStreamFailed) {
    std::ofstream(PathOf("text.avi")) << "this is not a RIFF file at all";
    RiffWriter no_video;
    const size_t avi = no_video.Open("RIFF", "AVI ");
    const size_t hdrl = no_video.Open("LIST", "hdrl");
    const size_t strl = no_video.Open("LIST", "strl");
    no_video.Chunk("strh", StreamHeader("auds"));
    no_video.Close(strl);
    no_video.Close(hdrl);
    no_video.Close(avi);
    no_video.Save(PathOf("audio.avi"));
    RiffWriter oversized;
    const size_t riff = oversized.Open("RIFF", "AVI ");
    oversized.Chunk("LIST", std::vector<uint8_t>(8, 0));
    oversized.Close(riff);
    oversized.Save(PathOf("oversized.avi"));
    {
        // Claim a list far larger than the file.
        std::fstream patch(PathOf("oversized.avi"),
                           std::ios::in | std::ios::out | std::ios::binary);
        // Offset 16 is the size field of the LIST chunk, after the 12-byte RIFF header and the
        // 4-byte LIST id.
        patch.seekp(16);
        patch.write("\xff\xff\xff\x7f", 4);
    }

    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(PathOf("fifo.avi").c_str(), 0666), 0);

    // missing.avi is never created, so opening it fails. Each case must leave the status at -1,
    // and a later Read returns -1 with no bytes.
    for (const char* name : {"missing.avi", "text.avi", "audio.avi", "oversized.avi", "fifo.avi"}) {
        SCOPED_TRACE(name);
        matrox_rt_stream stream(PathOf(name));
        EXPECT_EQ(stream.GetStatus(), -1);
        uint8_t byte;
        int32_t done = 0;
        EXPECT_EQ(stream.Read(&byte, 1, &done), -1);
        EXPECT_EQ(done, 0);
    }
}

}  // namespace
}  // namespace lumora
