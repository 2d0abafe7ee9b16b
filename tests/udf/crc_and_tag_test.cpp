/*
 * Tests the 16-bit CRC and the descriptor tag. It covers the checksum over the 16 tag bytes
 * without byte 4 and the fields a write fills in. It also covers the status a read reports when
 * one byte is damaged, the buffer is cut short or the block holds another kind of descriptor.
 * Finally, a write is refused after a wrong-kind read and does not fit into a short buffer; in
 * both cases the target bytes stay untouched.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "block.h"
#include "udf/crc16.h"
#include "udf/descriptor_tag.h"
#include "udf/partition_desc.h"
#include "udf/status.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::udf {
namespace {

using testing::Block;
using testing::Le16;
using testing::Written;

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Crc16, KnownValues) {
    const uint8_t ecmaExample[] = {0x70, 0x6A, 0x77};
    EXPECT_EQ(Crc16(ecmaExample), 0x3299);
    EXPECT_EQ(Crc16(Bytes("123456789")), 0x31C3);
    // Empty input gives 0, so the CRC starts from zero.
    EXPECT_EQ(Crc16({}), 0);
}

TEST(DescriptorTag, ChecksumSumsTagBytesWithoutByteFour) {
    std::vector<uint8_t> block = Block();
    for (size_t i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(0x10 + i);
    // 0x10 + ... + 0x1F = 376, less byte 4 (0x14) = 356 = 0x164.
    EXPECT_EQ(DescriptorTag::ComputeChecksum(block), 0x64);
}

TEST(DescriptorTag, WriteFillsTag) {
    TerminatingDesc terminator;
    // The tag is written at location 37. The test checks the kind's identifier at offset 0,
    // version 2 at 2 and the checksum at 4. The CRC at 8 covers the 496 bytes after the 16-byte
    // tag, the CRC length is at 10 and the location at 12.
    std::vector<uint8_t> block = Written(terminator, 37);
    EXPECT_EQ(Le16(block, 0), 8);
    EXPECT_EQ(Le16(block, 2), 2);
    EXPECT_EQ(block[4], DescriptorTag::ComputeChecksum(block));
    EXPECT_EQ(Le16(block, 8), Crc16(std::span(block).subspan(16, 496)));
    EXPECT_EQ(Le16(block, 10), 496);
    EXPECT_EQ(testing::Le32(block, 12), 37u);
}

TEST(DescriptorTag, CrcLengthZeroWritesCrcZeroAndReadsBack) {
    UnallocatedSpaceDesc space;
    // A descriptor length of 10 leaves no bytes after the tag for the CRC. So the CRC length and
    // the CRC are both written as 0, and the read still reports good.
    space.SetDescriptorLength(10);
    std::vector<uint8_t> block = Written(space);
    EXPECT_EQ(Le16(block, 8), 0);
    EXPECT_EQ(Le16(block, 10), 0);
    UnallocatedSpaceDesc back;
    back.Read(block);
    EXPECT_EQ(back.GetStatus(), kStatusGood);
}

// A good partition descriptor, then one byte changed; what reading it into a partition
// descriptor answers.
struct DamageCase {
    const char* name;
    size_t offset;
    uint32_t status;
};

class TagDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TagDamage, ReadReportsStatus) {
    PartitionDesc written;
    written.partitionNo = 7;
    std::vector<uint8_t> block = Written(written, 34);
    // Bit 0x40 is flipped in one byte. Offset 2 lies in the tag, giving a bad checksum. Offset 300
    // lies inside bytes 16..511, which the CRC covers, giving a bad CRC. Offset 600 lies past them
    // and goes unnoticed.
    block[GetParam().offset] ^= 0x40;
    PartitionDesc back;
    back.Read(block);
    EXPECT_EQ(back.GetStatus(), GetParam().status);
    // The identifier is read back even from a damaged block, but the body fields stay 0.
    EXPECT_EQ(back.Tag().identifier, PartitionDesc::kTagIdentifier);
    if (GetParam().status != kStatusGood) {
        EXPECT_EQ(back.partitionNo, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, TagDamage,
                         ::testing::Values(DamageCase{"TagByte", 2, kStatusBadChecksum},
                                           DamageCase{"BodyInsideCrc", 300, kStatusBadCrc},
                                           DamageCase{"AfterCrcLength", 600, kStatusGood}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TaggedDescriptor, TagLocationChangeWithFixedChecksumIsAccepted) {
    PartitionDesc written;
    std::vector<uint8_t> block = Written(written, 34);
    // Changing the location and recomputing the checksum is enough: the read accepts location 99
    // as written.
    block[12] = 99;
    block[4] = DescriptorTag::ComputeChecksum(block);
    PartitionDesc back;
    back.Read(block);
    EXPECT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(back.Tag().location, 99u);
}

TEST(TaggedDescriptor, OtherKnownKindReadsAsWrongIdentifierAndIsNotWritten) {
    TerminatingDesc terminator;
    std::vector<uint8_t> block = Written(terminator);
    PartitionDesc partition;
    partition.partitionNo = 5;
    partition.Read(block);
    EXPECT_EQ(partition.GetStatus(), kStatusWrongIdentifier);
    // A wrong-identifier read leaves the fields as they were. After it, Write changes none of the
    // 0xAA bytes.
    EXPECT_EQ(partition.partitionNo, 5);

    std::vector<uint8_t> target(2048, 0xAA);
    partition.Write(target, 0);
    EXPECT_EQ(target, std::vector<uint8_t>(2048, 0xAA));
}

TEST(TaggedDescriptor, CrcLengthPastTheBufferIsRefused) {
    PartitionDesc written;
    std::vector<uint8_t> block = Written(written);
    // A truncated copy of the block: the tag still claims 496 bytes behind it.
    std::vector<uint8_t> truncated(block.begin(), block.begin() + 100);
    PartitionDesc back;
    back.Read(truncated);
    EXPECT_EQ(back.GetStatus(), kStatusBadCrc);

    std::vector<uint8_t> tagOnly(block.begin(), block.begin() + 8);
    back.Read(tagOnly);
    EXPECT_EQ(back.GetStatus(), kStatusBadChecksum);
}

TEST(TaggedDescriptor, ShortBufferIsNotWritten) {
    PartitionDesc partition;
    std::vector<uint8_t> small(100, 0);
    partition.Write(small, 0);
    EXPECT_EQ(partition.GetStatus(), kStatusDoesNotFit);
    EXPECT_EQ(small, std::vector<uint8_t>(100, 0));
}

}  // namespace
}  // namespace lumora::udf
