/*
 * Tests WriteZeros, failed transfers and ReadInto on the in-memory memory_file_stream, then
 * universal_file_rt_stream on real files in a temporary folder. The copy cases cover a source that
 * runs out, a destination that takes less, and a ring filled straight from the source. The file
 * cases cover opening a missing file for reading, the size and positions each open flag gives,
 * writing, reading back and removing, opening by FileSpec, and refusing a FIFO.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "memory_file_stream.h"
#include "streams/ring_rt_stream.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(FileStreamTest, WriteZerosGoesOutInBlocksOfTheSharedZeroBlock) {
    memory_file_stream file;
    int32_t done = 0;
    EXPECT_EQ(file.WriteZeros(40000, &done), 0);
    EXPECT_EQ(done, 40000);
    // 40000 bytes go out as two full 16384-byte blocks and the remaining 7232.
    EXPECT_EQ(file.writes, (std::vector<int32_t>{16384, 16384, 7232}));
    EXPECT_EQ(file.bytes, std::vector<uint8_t>(40000, 0));
    EXPECT_EQ(file.GetWritePosition(), 40000);
}

TEST(FileStreamTest, FailedWriteLeavesThePositionAndFailedReadAdvancesByWhatArrived) {
    memory_file_stream file(Pattern(100));
    file.write_error = -16054;
    int32_t done = 0;
    uint8_t buffer[10] = {};
    EXPECT_EQ(file.Write(buffer, 10, &done), -16054);
    // The failed write leaves the write position at 0; the failed read below reports 0 bytes and
    // leaves the read position at 0.
    EXPECT_EQ(file.GetWritePosition(), 0);
    file.read_error = -16053;
    EXPECT_EQ(file.Read(buffer, 10, &done), -16053);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(file.GetReadPosition(), 0);
}

TEST(FileStreamTest, CopyBetweenFilesEndsWhenTheSourceIsExhausted) {
    memory_file_stream source(Pattern(10000));
    memory_file_stream destination;
    int32_t moved = 0;
    // Asking for more than the source holds is not an error: the copy stops at the source's 10000
    // bytes.
    EXPECT_EQ(source.ReadInto(&destination, 20000, &moved), 0);
    EXPECT_EQ(moved, 10000);
    EXPECT_EQ(destination.bytes, source.bytes);
}

TEST(FileStreamTest, CopyIntoADestinationThatTakesLessIsAnError) {
    memory_file_stream source(Pattern(10000));
    memory_file_stream destination;
    destination.write_limit = 1000;
    int32_t moved = 0;
    EXPECT_EQ(source.ReadInto(&destination, 10000, &moved), stream_code::kWriteError);
    // The 1000 bytes the destination took are still counted in moved.
    EXPECT_EQ(moved, 1000);
}

TEST(FileStreamTest, CopyIntoARingReadsStraightIntoTheRingsMemory) {
    memory_file_stream source(Pattern(10000));
    ring_rt_stream ring(8192);
    // An empty ring with both positions at 6000 has its free space in two regions: 2192 bytes from
    // 6000 to the end of its 8192, then 6000 bytes from the start.
    ring.SetWritePosition(6000);
    ring.SetReadPosition(6000);
    int32_t moved = 0;
    EXPECT_EQ(source.ReadInto(&ring, 10000, &moved), 0);
    // Only the ring's 8192 bytes of space are filled, though 10000 were asked for.
    EXPECT_EQ(moved, 8192);
    // One read per ring region, none through a 4096-byte copy buffer.
    EXPECT_EQ(source.reads, (std::vector<int32_t>{2192, 6000}));
    std::vector<uint8_t> back(8192);
    int32_t done = 0;
    ring.Read(back.data(), 8192, &done);
    // Read from 6000 around the wrap, the ring gives back the source's first 8192 bytes in order.
    EXPECT_EQ(back, Pattern(8192));
}

class UniversalFileStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder named by the process id keeps runs in separate processes apart; TearDown
        // removes it after each test.
        folder_ =
            std::filesystem::temp_directory_path() / ("streams_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string PathOf(const char* name) const { return (folder_ / name).string(); }
    // Fills a file in the folder with Pattern(size).
    void Put(const char* name, size_t size) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        const auto bytes = Pattern(size);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::filesystem::path folder_;
};

TEST_F(UniversalFileStreamTest, OpeningForReadingDoesNotCreateAMissingFile) {
    universal_file_rt_stream stream(PathOf("missing"), file_open::kRead);
    EXPECT_EQ(stream.GetStatus(), stream_code::kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));
    uint8_t byte;
    int32_t done = 0;
    // Read on a stream that failed to open returns the open error.
    EXPECT_EQ(stream.Read(&byte, 1, &done), stream_code::kFileNotFound);
}

TEST_F(UniversalFileStreamTest, OpenFlagsSetSizeAndPositions) {
    struct Case {
        const char* name;
        bool exists;
        int16_t flags;
        int64_t size, read_position, write_position;
    };
    // Append puts only the write position at the end, AtEnd puts both positions there, and
    // Truncate empties an existing 5000-byte file.
    const Case cases[] = {
        {"new for writing", false, file_open::kWrite, 0, 0, 0},
        {"truncated", true, file_open::kWrite | file_open::kTruncate, 0, 0, 0},
        {"appended", true, file_open::kWrite | file_open::kAppend, 5000, 0, 5000},
        {"at end", true, file_open::kRead | file_open::kAtEnd, 5000, 5000, 5000},
        {"read", true, file_open::kRead, 5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PathOf("file"));
        if (c.exists) Put("file", 5000);
        universal_file_rt_stream stream(PathOf("file"), c.flags);
        ASSERT_EQ(stream.GetStatus(), 0);
        int64_t end = -1;
        EXPECT_EQ(stream.GetEndPosition(&end), 0);
        EXPECT_EQ(end, c.size);
        EXPECT_EQ(stream.GetReadPosition(), c.read_position);
        EXPECT_EQ(stream.GetWritePosition(), c.write_position);
        // Readable bytes are the size less the read position, 0 when opened at the end.
        EXPECT_EQ(stream.GetReadableBytes(), c.size - c.read_position);
        uint8_t byte;
        int32_t done = -1;
        // Reading at the end succeeds with 0 bytes rather than failing.
        if ((c.flags & file_open::kRead) && c.read_position == c.size) {
            EXPECT_EQ(stream.Read(&byte, 1, &done), 0);
            EXPECT_EQ(done, 0);
        }
    }
}

TEST_F(UniversalFileStreamTest, WrittenBytesReadBackAndRemoveFileDeletesThem) {
    const auto bytes = Pattern(30000);
    {
        universal_file_rt_stream out(PathOf("data"), file_open::kWrite);
        int32_t done = 0;
        ASSERT_EQ(out.Write(bytes.data(), 30000, &done), 0);
        // The write stream is closed and leaves its scope before the file is opened for reading.
        EXPECT_EQ(out.Close(), 0);
    }
    universal_file_rt_stream in(PathOf("data"), file_open::kRead);
    std::vector<uint8_t> back(30000);
    int32_t done = 0;
    EXPECT_EQ(in.read_from_pos(0, back.data(), 30000, &done), 0);
    EXPECT_EQ(back, bytes);
    // Opened for reading only: a write is refused.
    EXPECT_NE(in.Write(bytes.data(), 1, &done), 0);
    EXPECT_EQ(in.RemoveFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("data")));
}

TEST_F(UniversalFileStreamTest, AFileSpecOpensLikeItsPath) {
    {
        universal_file_rt_stream missing(FileSpec(PathOf("spec")), file_open::kRead);
        EXPECT_EQ(missing.GetStatus(), stream_code::kFileNotFound);
        EXPECT_FALSE(std::filesystem::exists(PathOf("spec")));
    }
    const auto bytes = Pattern(5000);
    {
        universal_file_rt_stream out(FileSpec(PathOf("spec")), file_open::kWrite);
        ASSERT_EQ(out.GetStatus(), 0);
        int32_t done = 0;
        ASSERT_EQ(out.Write(bytes.data(), 5000, &done), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    universal_file_rt_stream in(FileSpec(PathOf("spec")), file_open::kRead | file_open::kAtEnd);
    ASSERT_EQ(in.GetStatus(), 0);
    // AtEnd starts the read position at the end, yet a positioned read from 0 still returns every
    // byte.
    EXPECT_EQ(in.GetReadPosition(), 5000);
    std::vector<uint8_t> back(5000);
    int32_t done = 0;
    EXPECT_EQ(in.read_from_pos(0, back.data(), 5000, &done), 0);
    EXPECT_EQ(back, bytes);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST_F(UniversalFileStreamTest, AFifoIsRefusedInsteadOfWaitingForAWriter) {
    // A plain POSIX open of a FIFO for reading blocks until a writer opens it; the stream reports
    // kNotAFile instead, whether opened by path or by FileSpec.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0666), 0);
    universal_file_rt_stream byPath(PathOf("fifo").c_str(), file_open::kRead, false, 0);
    EXPECT_EQ(byPath.GetStatus(), mofs::kNotAFile);
    universal_file_rt_stream bySpec(FileSpec(PathOf("fifo")), file_open::kRead, false, 0);
    EXPECT_EQ(bySpec.GetStatus(), mofs::kNotAFile);
}

}  // namespace
}  // namespace lumora
