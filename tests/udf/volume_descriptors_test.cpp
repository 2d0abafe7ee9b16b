/*
 * Checks the toolkit's volume descriptors against fixed byte offsets and in round trips. Single
 * tests read fields from a written block with Le16 and Le32. LvdWithMapCount patches a logical
 * volume descriptor's map count and repairs the CRC and checksum so Read sees an otherwise valid
 * tag, which lets the map-count limits be probed. The parameterized VolumeRoundTrip fills each
 * kind of descriptor, writes it, reads it into a fresh object and requires the second write to
 * give the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "block.h"
#include "udf/anchor_volume_desc.h"
#include "udf/implement_use_volume_desc.h"
#include "udf/logical_volume_desc.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/primary_volume_desc.h"
#include "udf/status.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::udf {
namespace {

using testing::Block;
using testing::Le16;
using testing::Le32;
using testing::Written;

TEST(PrimaryVolumeDesc, EmptyVolumeBytes) {
    PrimaryVolumeDesc pvd;
    // Written with tag location 32, which the test then finds as a 32-bit value at offset 12.
    std::vector<uint8_t> block = Written(pvd, 32);
    EXPECT_EQ(pvd.GetStatus(), kStatusGood);
    EXPECT_EQ(Le16(block, 0), 1);
    // The CRC length at offset 10 is 496, which is 512 minus the 16-byte tag.
    EXPECT_EQ(Le16(block, 10), 496);
    EXPECT_EQ(Le32(block, 12), 32u);
    // The identifier field starts at 24 with the 0x08 byte followed by "empty". It is zero-padded
    // through byte 54, and its last byte, 55, records the used length 6: one byte plus five
    // characters.
    const uint8_t identifier[] = {0x08, 'e', 'm', 'p', 't', 'y'};
    EXPECT_TRUE(std::equal(std::begin(identifier), std::end(identifier), block.begin() + 24));
    EXPECT_TRUE(
        std::all_of(block.begin() + 30, block.begin() + 55, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(block[55], 6);
    EXPECT_EQ(Le16(block, 60), 3);
    EXPECT_EQ(Le16(block, 62), 3);
    EXPECT_EQ(Le32(block, 64), 1u);
    EXPECT_EQ(Le32(block, 68), 1u);
    EXPECT_EQ(std::string(block.begin() + 201, block.begin() + 224),
              std::string("OSTA Compressed Unicode"));
    EXPECT_EQ(std::string(block.begin() + 389, block.begin() + 406), "*Kestrelcraft 1.0");
    EXPECT_EQ(Le16(block, 376) >> 12, 1);
    EXPECT_EQ(Le16(block, 488), 1);
}

TEST(LogicalVolumeDesc, LengthFollowsPartitionMaps) {
    LogicalVolumeDesc one(1);
    // With one 6-byte map the length is 440 + 6 = 446, and the CRC covers 446 - 16 = 430 bytes.
    EXPECT_EQ(one.DescriptorLength(), 446u);
    EXPECT_EQ(one.Tag().crcLength, 430);
    std::vector<uint8_t> block = Written(one);
    // The map table length is at 264 and the map count at 268; the single map starts at 440 with
    // its type 1 and length 6.
    EXPECT_EQ(Le32(block, 264), 6u);
    EXPECT_EQ(Le32(block, 268), 1u);
    EXPECT_EQ(block[440], 1);
    EXPECT_EQ(block[441], 6);
    EXPECT_EQ(std::string(block.begin() + 217, block.begin() + 236), "*OSTA UDF Compliant");

    LogicalVolumeDesc none(0);
    EXPECT_EQ(none.DescriptorLength(), 440u);
    Written(none);
    EXPECT_EQ(none.GetStatus(), kStatusGood);
}

// A logical volume descriptor block whose map count is patched (checksum and CRC fixed).
std::vector<uint8_t> LvdWithMapCount(uint32_t count, uint16_t crcLength) {
    LogicalVolumeDesc lvd(1);
    // Sets the length to 16 + crcLength so the tag's CRC length comes out as crcLength.
    lvd.SetDescriptorLength(16u + crcLength);
    std::vector<uint8_t> block = Written(lvd);
    // Overwrites the count at 268 in little-endian order; the recorded length still covers just
    // the original map.
    for (int i = 0; i < 4; ++i) block[268 + i] = static_cast<uint8_t>(count >> (8 * i));
    // The CRC is stored first, then the checksum is recomputed, because the checksum sums the tag
    // bytes and those include the CRC field.
    uint16_t crc = DescriptorTag::ComputeCRC(block, crcLength);
    block[8] = static_cast<uint8_t>(crc);
    block[9] = static_cast<uint8_t>(crc >> 8);
    block[4] = DescriptorTag::ComputeChecksum(block);
    return block;
}

TEST(LogicalVolumeDesc, ReadSizesMapsFromCountWithinTheBlock) {
    LogicalVolumeDesc back(1);
    // Count 2 is read as two maps even though the recorded map table length stays at 6.
    back.Read(LvdWithMapCount(2, 430));
    EXPECT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(back.partitionMapTable.Count(), 2u);
    EXPECT_EQ(back.mapTableLength, 6u);

    // 440 + 268 × 6 = 2048 fills the block exactly, while 269 needs 2054 and is refused. A count
    // of 0xFFFFFFFF is refused too, not wrapped round to a small size.
    back.Read(LvdWithMapCount(268, 430));
    EXPECT_EQ(back.GetStatus(), kStatusGood);
    back.Read(LvdWithMapCount(269, 430));
    EXPECT_EQ(back.GetStatus(), kStatusDoesNotFit);
    back.Read(LvdWithMapCount(0xFFFFFFFF, 430));
    EXPECT_EQ(back.GetStatus(), kStatusDoesNotFit);
}

// Maps read from a buffer larger than a block must still leave a length the tag can record.
TEST(LogicalVolumeDesc, MapCountBeyondWhatTheTagRecordsIsRefused) {
    const struct {
        uint32_t count;
        uint32_t status;
    } cases[] = {{10851, kStatusGood}, {10852, kStatusDoesNotFit}};
    for (const auto& c : cases) {
        std::vector<uint8_t> data = LvdWithMapCount(c.count, 430);
        data.resize(70000, 0);
        LogicalVolumeDesc back(1);
        back.Read(data);
        EXPECT_EQ(back.GetStatus(), c.status) << c.count;
        if (c.status == kStatusGood) {
            EXPECT_EQ(back.DescriptorLength(), 65546u);
        }
    }
}

// A block whose recorded length does not cover the maps its count gives: what was read is
// written again whole, with a length that covers every map.
TEST(LogicalVolumeDesc, ReadMapsAreCoveredByTheLengthWrittenAgain) {
    LogicalVolumeDesc back(1);
    // The block records a length for one map but a count of 3, so Read takes three maps.
    back.Read(LvdWithMapCount(3, 430));
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    back.partitionMapTable.At(2).partitionNo = 7;
    std::vector<uint8_t> block = Block();
    back.Write(block, 0);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    // Written again, the length grows to 440 + 3 × 6 = 458 with CRC length 442. The third map
    // starts at 440 + 12, and its partition number is 4 bytes in.
    EXPECT_EQ(back.DescriptorLength(), 458u);
    EXPECT_EQ(Le16(block, 10), 442);
    EXPECT_EQ(Le16(block, 440 + 12 + 4), 7);

    LogicalVolumeDesc again(1);
    again.Read(block);
    EXPECT_EQ(again.GetStatus(), kStatusGood);
    EXPECT_EQ(again.partitionMapTable.At(2).partitionNo, 7);
}

TEST(LogicalVolumeIntegrityDesc, OnePartitionLayout) {
    LogicalVolumeIntegrityDesc lvid(1);
    // 80 bytes before the tables, one free-space and one size entry of 4 bytes each, and 46 bytes
    // of implementation use: 134.
    EXPECT_EQ(lvid.DescriptorLength(), 134u);
    lvid.integrityType_ = LogicalVolumeIntegrityDesc::kClose;
    lvid.freeSpaceTable.At(0) = 11;
    lvid.sizeTable.At(0) = 22;
    lvid.numFiles = 3;
    lvid.MinimumUDFReadRevision = 0x0102;
    std::vector<uint8_t> block = Written(lvid);
    // The partition count at 72 and implementation-use length at 76 come first, then the two
    // tables at 80 and 84. Implementation use begins at 88, with the file count at 120 and the
    // read revision at 128.
    EXPECT_EQ(Le32(block, 72), 1u);
    EXPECT_EQ(Le32(block, 76), 46u);
    EXPECT_EQ(Le32(block, 80), 11u);
    EXPECT_EQ(Le32(block, 84), 22u);
    EXPECT_EQ(std::string(block.begin() + 89, block.begin() + 106), "*Kestrelcraft 1.0");
    EXPECT_EQ(Le32(block, 120), 3u);
    EXPECT_EQ(Le16(block, 128), 0x0102);
}

TEST(UnallocatedSpaceDesc, LengthIsTheCallers) {
    UnallocatedSpaceDesc space;
    EXPECT_EQ(space.Tag().crcLength, 496);
    // 24 bytes is the 16-byte tag plus two 32-bit fields, so the CRC length at offset 10 becomes
    // 8.
    space.SetDescriptorLength(24);
    std::vector<uint8_t> block = Written(space);
    EXPECT_EQ(Le16(block, 10), 8);
}

// Each descriptor, filled with values of its own, written, read back and written again.
struct RoundTripCase {
    // name becomes the instantiated test's suffix, so it must be a valid test name.
    const char* name;
    std::function<std::unique_ptr<TaggedDescriptor>()> make;
    std::function<void(TaggedDescriptor&)> fill;
};

template <class D>
std::function<std::unique_ptr<TaggedDescriptor>()> Make() {
    // Only for descriptors whose constructors take no arguments; the logical volume and integrity
    // cases use their own lambdas to pass a map count of 1.
    return [] { return std::make_unique<D>(); };
}

const RoundTripCase kRoundTrips[] = {
    {"Primary", Make<PrimaryVolumeDesc>(),
     [](TaggedDescriptor& d) {
         auto& pvd = static_cast<PrimaryVolumeDesc&>(d);
         pvd.volDescSeqNo = 1;
         pvd.volumeIdentifier.SetText("LUMORA_DISC");
         pvd.volumeSetID.SetText("0123456789abcdefLUMORA");
         pvd.volAbstract.Set(10, 20);
         pvd.applicationID.SetIdentifier("*Lumora");
     }},
    {"Anchor", Make<AnchorVolumeDesc>(),
     [](TaggedDescriptor& d) {
         auto& avdp = static_cast<AnchorVolumeDesc&>(d);
         avdp.mainVolDescSeqExtent.Set(16 * 2048, 32);
         avdp.reserveVolDescSeqExtent.Set(16 * 2048, 48);
     }},
    {"LogicalVolumeInfo", Make<OSTAVolumeDesc>(),
     [](TaggedDescriptor& d) {
         auto& iuvd = static_cast<OSTAVolumeDesc&>(d);
         iuvd.logicalVolumeID.SetText("LUMORA");
         iuvd.logicalVolumeInfo2.SetText("info");
         iuvd.implementUse[5] = 9;
     }},
    {"ImplementationUse", Make<ImplementUseVolumeDesc>(),
     [](TaggedDescriptor& d) { static_cast<ImplementUseVolumeDesc&>(d).implementUse[459] = 1; }},
    {"Partition", Make<PartitionDesc>(),
     [](TaggedDescriptor& d) {
         auto& pd = static_cast<PartitionDesc&>(d);
         pd.partitionNo = 0;
         pd.accessType = 1;
         pd.partStartLoc = 257;
         pd.partLength = 4000;
         pd.partitionHdrDesc.unallocatedSpaceBitmap.length.Set(2048);
     }},
    {"LogicalVolume", [] { return std::make_unique<LogicalVolumeDesc>(1); },
     [](TaggedDescriptor& d) {
         auto& lvd = static_cast<LogicalVolumeDesc&>(d);
         lvd.logicalBlockSize = 2048;
         lvd.logicalVolContentsUse.length.Set(4096);
         lvd.partitionMapTable.At(0).partitionNo = 3;
         lvd.integritySeqExtent.Set(4096, 64);
         lvd.domainID.SetWriteProtect(3);
     }},
    {"UnallocatedSpace", Make<UnallocatedSpaceDesc>(),
     [](TaggedDescriptor& d) { static_cast<UnallocatedSpaceDesc&>(d).volDescSeqNo = 4; }},
    {"Terminating", Make<TerminatingDesc>(), [](TaggedDescriptor&) {}},
    {"Integrity", [] { return std::make_unique<LogicalVolumeIntegrityDesc>(1); },
     [](TaggedDescriptor& d) {
         auto& lvid = static_cast<LogicalVolumeIntegrityDesc&>(d);
         lvid.integrityType_ = 1;
         lvid.uniqueID = 0x1234567890ull;
         lvid.numDirectories = 2;
         lvid.MaximumUDFWriteRevision = 0x0102;
     }},
};

class VolumeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(VolumeRoundTrip, ReadBackWritesTheSameBytes) {
    auto written = GetParam().make();
    GetParam().fill(*written);
    // Tag location 40 is used for both writes, so the comparison also covers the tag.
    std::vector<uint8_t> block = Written(*written, 40);
    ASSERT_EQ(written->GetStatus(), kStatusGood);

    auto back = GetParam().make();
    back->Read(block);
    ASSERT_EQ(back->GetStatus(), kStatusGood);
    // The second write must match byte for byte, so any field that Read drops or rewrites shows up
    // here.
    EXPECT_EQ(Written(*back, 40), block);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, VolumeRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionDesc, ResetRestoresDefaultsAndLength) {
    PartitionDesc pd;
    pd.accessType = 1;
    pd.partitionContents.SetIdentifier("+NSR03");
    // Reset undoes both changes and also restores the 512-byte length.
    pd.Reset();
    EXPECT_EQ(pd.accessType, 3u);
    EXPECT_EQ(pd.partitionContents.IdentifierText().substr(0, 6), "+NSR02");
    EXPECT_EQ(pd.DescriptorLength(), 512u);
}

}  // namespace
}  // namespace lumora::udf
