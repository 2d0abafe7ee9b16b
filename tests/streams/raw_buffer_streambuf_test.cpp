// The stream buffer over a caller's block: refused modes and sizes, seeks kept inside the data,
// and bytes written in read-write mode read back.
#include "streams/raw_buffer_streambuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace lumora {
namespace {

using std::ios_base;

// The third argument may not exceed the second. Modes 0, 4, 5 and 8 are refused, while 1 and 3 are
// accepted. A second SetBuffer while a block is attached fails until Detach, and Detach itself
// returns null when nothing is attached.
TEST(RawBufferStreamBuf, RefusesBadModesSizesAndASecondBlock) {
    char block[64] = {};
    RawBufferStreamBuf buffer;
    EXPECT_EQ(buffer.Detach(), nullptr);
    for (const int mode : {0, 4, 5, 8}) EXPECT_EQ(buffer.SetBuffer(block, 64, 64, mode), nullptr);
    EXPECT_FALSE(buffer.HasBuffer());
    EXPECT_EQ(buffer.SetBuffer(block, 64, 65, 1), nullptr);
    EXPECT_EQ(buffer.SetBuffer(block, 64, 64, 3), &buffer);
    EXPECT_TRUE(buffer.HasBuffer());
    EXPECT_EQ(buffer.SetBuffer(block, 64, 64, 3), nullptr);
    EXPECT_EQ(buffer.Detach(), &buffer);
    EXPECT_FALSE(buffer.HasBuffer());
    EXPECT_EQ(buffer.SetBuffer(block, 64, 64, 1), &buffer);
}

TEST(RawBufferStreamBuf, SeeksLandInsideTheDataAndNeverBeforeTheStart) {
    char block[64] = {};
    RawBufferStreamBuf buffer;
    ASSERT_NE(buffer.SetBuffer(block, 64, 64, 1), nullptr);
    // A result of -1 marks a refused seek. The end of data is 64 here because all 64 bytes were
    // given as used.
    const struct {
        const char* name;
        std::streamoff offset;
        ios_base::seekdir direction;
        std::streamoff expected;
    } seeks[] = {
        {"end", 0, ios_base::end, 64},           {"past end", 1, ios_base::end, -1},
        {"before start", -1, ios_base::beg, -1}, {"from start", 10, ios_base::beg, 10},
        {"current", 5, ios_base::cur, 15},       {"current before start", -20, ios_base::cur, -1},
        {"end back", -4, ios_base::end, 60},
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(std::streamoff(buffer.pubseekoff(s.offset, s.direction, ios_base::in)),
                  s.expected)
            << s.name;
    }
    // pubseekpos clamps a target past the end to 64, while pubseekoff refuses even one byte past
    // the end.
    EXPECT_EQ(std::streamoff(buffer.pubseekpos(100, ios_base::in)), 64);
    EXPECT_EQ(std::streamoff(buffer.pubseekpos(-5, ios_base::in)), -1);
    // Mode 1 attaches the block for reading only, so seeking the put position fails, as does a
    // seek that names neither side.
    EXPECT_EQ(std::streamoff(buffer.pubseekpos(3, ios_base::out)), -1) << "not attached to write";
    EXPECT_EQ(std::streamoff(buffer.pubseekoff(0, ios_base::beg, ios_base::openmode())), -1);
    // An offset too large to add to the current position lands on the data end.
    ASSERT_EQ(std::streamoff(buffer.pubseekpos(10, ios_base::in)), 10);
    EXPECT_EQ(std::streamoff(buffer.pubseekoff(std::numeric_limits<std::streamoff>::max(),
                                               ios_base::cur, ios_base::in)),
              64);
}

TEST(RawBufferStreamBuf, ByteFFIsAValueAndWrittenBytesBecomeReadableInMode3) {
    char block[64];
    std::memset(block, 0xFF, sizeof block);
    RawBufferStreamBuf reading;
    ASSERT_NE(reading.SetBuffer(block, 64, 2, 1), nullptr);
    // A 0xFF byte must come back as 255, not as the end-of-file value.
    EXPECT_EQ(reading.sbumpc(), 255);
    EXPECT_EQ(reading.sbumpc(), 255);
    EXPECT_EQ(reading.sgetc(), std::char_traits<char>::eof()) << "mode 1 ends at the used bytes";

    RawBufferStreamBuf both;
    // In mode 3 only 4 bytes are given as used, yet writing 20 bytes from the start makes all 20
    // readable, so the read end follows the written data.
    ASSERT_NE(both.SetBuffer(block, 64, 4, 3), nullptr);
    const std::string written = "0123456789abcdefghij";
    ASSERT_EQ(both.sputn(written.data(), static_cast<std::streamsize>(written.size())),
              static_cast<std::streamsize>(written.size()));
    std::string read(written.size(), '\0');
    EXPECT_EQ(both.sgetn(read.data(), static_cast<std::streamsize>(read.size())),
              static_cast<std::streamsize>(written.size()));
    EXPECT_EQ(read, written);
    // Writing past the block's length fails.
    ASSERT_EQ(std::streamoff(both.pubseekoff(0, ios_base::end, ios_base::out)), 20);
    const char more[64] = {};
    // From position 20 only 44 of the 64 block bytes remain, so the write stops there.
    EXPECT_EQ(both.sputn(more, 64), 44);
}

}  // namespace
}  // namespace lumora
