/*
 * Tests device_rt_stream over an in-memory block device built with a block size and a block count.
 * Transfers must be whole blocks at block boundaries; a transfer the device refuses as too large
 * is retried at half the size, and an accepted size is used by later calls. Device errors come
 * back as their codes along with the bytes moved before them, and the end is the device's full
 * size.
 */
#include "streams/device_rt_stream.h"

#include <gtest/gtest.h>

#include "memory_file_stream.h"
#include "streams/memory_block_device.h"

namespace lumora {
namespace {

using block_device::memory_device;
using testing::Pattern;

TEST(DeviceStreamTest, TransfersMustBeWholeBlocksAtBlockBoundaries) {
    struct Case {
        int64_t position;
        int32_t length;
        int result;
        int32_t done;
    };
    // With 2048-byte blocks, 3000 and 1000 bytes are not whole blocks and 100 is not a block
    // boundary; a zero-length transfer succeeds with nothing moved.
    const Case cases[] = {
        {0, 4096, 0, 4096},
        {2048, 2048, 0, 2048},
        {0, 0, 0, 0},
        {0, 3000, stream_code::kUnaligned, 0},
        {0, 1000, stream_code::kUnaligned, 0},
        {100, 2048, stream_code::kUnaligned, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " " << c.length);
        memory_device device(2048, 8);
        device_rt_stream stream(&device);
        const auto bytes = Pattern(c.length);
        int32_t done = -1;
        EXPECT_EQ(stream.write_to_pos(c.position, bytes.data(), c.length, &done), c.result);
        EXPECT_EQ(done, c.done);
        std::vector<uint8_t> back(c.length);
        EXPECT_EQ(stream.read_from_pos(c.position, back.data(), c.length, &done), c.result);
        EXPECT_EQ(done, c.done);
        if (c.result == 0) {
            EXPECT_EQ(back, bytes);
        } else {
            // A transfer refused for alignment never reaches the device.
            EXPECT_TRUE(device.AcceptedTransfers().empty());
        }
    }
}

TEST(DeviceStreamTest, RefusedSizeIsHalvedAndOnlyAnAcceptedSizeIsKept) {
    memory_device device(2048, 256);
    device.SetLargestTransfer(65536);
    device_rt_stream stream(&device);
    const auto bytes = Pattern(262144);
    int32_t done = 0;
    ASSERT_EQ(stream.write_to_pos(0, bytes.data(), 262144, &done), 0);
    EXPECT_EQ(done, 262144);
    // 262144 and then 131072 are refused before 65536 is accepted; only the four accepted
    // transfers are recorded.
    EXPECT_EQ(device.AcceptedTransfers(), std::vector<int32_t>(4, 65536));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), device.Bytes().begin()));

    // Later calls use the learned size straight away.
    ASSERT_EQ(stream.write_to_pos(262144, bytes.data(), 131072, &done), 0);
    EXPECT_EQ(device.AcceptedTransfers().size(), 6u);

    // A small transfer that is refused teaches nothing.
    memory_device small(2048, 64);
    small.SetLargestTransfer(8192);
    device_rt_stream small_stream(&small);
    // This 16384-byte refusal comes back as kTransferTooLarge instead of being halved, and the
    // next 65536-byte write goes through whole, so no size was kept from it.
    EXPECT_EQ(small_stream.write_to_pos(0, bytes.data(), 16384, &done),
              stream_code::kTransferTooLarge);
    small.SetLargestTransfer(0);
    EXPECT_EQ(small_stream.write_to_pos(0, bytes.data(), 65536, &done), 0);
    EXPECT_EQ(small.AcceptedTransfers(), std::vector<int32_t>{65536});
}

TEST(DeviceStreamTest, DeviceErrorsComeBackAsCodesWithTheBytesWritten) {
    memory_device device(2048, 64);
    device.SetLargestTransfer(65536);
    device.SetFailingBlock(40, -16054);
    device_rt_stream stream(&device);
    const auto bytes = Pattern(131072);
    int32_t done = 0;
    EXPECT_EQ(stream.write_to_pos(0, bytes.data(), 131072, &done), -16054);
    // Block 40 starts at byte 81920, inside the second 65536-byte transfer, so only the first
    // transfer counts as written.
    EXPECT_EQ(done, 65536);
    std::vector<uint8_t> back(4096);
    EXPECT_EQ(stream.read_from_pos(40 * 2048, back.data(), 4096, &done), -16054);
    EXPECT_EQ(done, 0);
}

TEST(DeviceStreamTest, EndIsAfterTheLastBlock) {
    memory_device device(2048, 10);
    device_rt_stream stream(&device);
    int64_t end = 0;
    EXPECT_EQ(stream.GetEndPosition(&end), 0);
    // 10 blocks of 2048 bytes end at 20480.
    EXPECT_EQ(end, 10 * 2048);
    EXPECT_EQ(stream.GetReadableBytes(), 10 * 2048);
}

}  // namespace
}  // namespace lumora
