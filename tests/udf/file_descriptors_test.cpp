/*
 * Checks the tagged descriptors that describe files and folders (file identifier, file entry, file
 * set and indirect entry), plus a write check over every tagged descriptor type. Most tests write
 * a descriptor to a block with Written, patch its recorded lengths, Reseal it so the tag checks
 * still pass, and read it back to see which status Read reports. Length limits come from two
 * places: the buffer handed in, and the 16-bit CRC length in the tag, which can record at most
 * 65535 bytes after the 16-byte tag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "block.h"
#include "udf/anchor_volume_desc.h"
#include "udf/extended_attr_header_desc.h"
#include "udf/file_entry.h"
#include "udf/file_identifier_desc.h"
#include "udf/file_set_desc.h"
#include "udf/implement_use_volume_desc.h"
#include "udf/indirect_entry.h"
#include "udf/logical_volume_desc.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/primary_volume_desc.h"
#include "udf/status.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::udf {
namespace {

using testing::kBlockSize;
using testing::Le16;
using testing::Le32;
using testing::Written;

// Rewrites the tag's CRC and checksum after a test has patched a block.
void Reseal(std::vector<uint8_t>& block) {
    // The CRC length at 10 says how many bytes the CRC covers. The CRC must be stored before the
    // checksum is computed, because the checksum covers the tag bytes that hold it.
    uint16_t length = Le16(block, 10);
    uint16_t crc = DescriptorTag::ComputeCRC(block, length);
    block[8] = static_cast<uint8_t>(crc);
    block[9] = static_cast<uint8_t>(crc >> 8);
    block[4] = DescriptorTag::ComputeChecksum(block);
}

void Put32(std::vector<uint8_t>& block, size_t at, uint32_t value) {
    // Stores the value low byte first.
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(FileIdentifierDesc, LengthsFollowTheIdentifier) {
    // The descriptor is 38 bytes plus the identifier, padded to a multiple of four: 38 + 9 = 47
    // gives 48, and 38 + 255 = 293 gives 296. The recorded identifier length is the name's bytes
    // plus the compression byte, or 0 for no name.
    const struct {
        std::string name;
        uint8_t lenFileID;
        uint32_t length;
    } cases[] = {{"", 0, 40},
                 {"VIDEO_TS", 9, 48},
                 {"VIDEO_TS.IFO", 13, 52},
                 {std::string(254, 'n'), 255, 296}};
    for (const auto& c : cases) {
        FileIdentifierDesc fid{UdfString(c.name)};
        EXPECT_EQ(fid.LenFileID(), c.lenFileID) << c.name.size();
        EXPECT_EQ(fid.DescriptorLength(), c.length) << c.name.size();
    }
    FileIdentifierDesc parent;
    // A default entry has an empty name, so it is 40 bytes long and its CRC covers 40 - 16 = 24.
    EXPECT_EQ(parent.Tag().crcLength, 24);
}

TEST(FileIdentifierDesc, OverlongIdentifierIsRefusedNotCut) {
    // Cut to 254 bytes these two would be the same name in one folder.
    std::string first = std::string(254, 'n') + "1";
    FileIdentifierDesc fid;
    // 255 name bytes plus the compression byte would need a length of 256, which the one-byte
    // field cannot hold.
    EXPECT_EQ(fid.SetFileIdentifier(UdfString(first)), kStatusIdentifierTooLong);
    std::vector<uint8_t> block = testing::Block();
    // After a refused identifier, Write leaves the block untouched and keeps the status.
    fid.Write(block, 0);
    EXPECT_EQ(fid.GetStatus(), kStatusIdentifierTooLong);
    EXPECT_EQ(block, testing::Block());

    // The directory writer reuses the object: a reset makes it usable again.
    fid.Reset();
    EXPECT_EQ(fid.SetFileIdentifier(UdfString("VIDEO_TS")), kStatusGood);
    Written(fid);
    EXPECT_EQ(fid.GetStatus(), kStatusGood);
}

TEST(FileIdentifierDesc, WritesAndReadsBackEntry) {
    UdfString wide;
    wide.Assign(u"\u0101b");
    FileIdentifierDesc fid(wide);
    fid.directory.Set(true);
    fid.icb.length.Set(2048);
    fid.icb.location.logicalBlockNo = 4;
    // Byte 18 is 2 with the directory flag set. Byte 19 is the identifier length, 2 wide
    // characters × 2 + 1 = 5. The identifier starts at 38 with compression ID 16, then the high
    // byte 0x01 of U+0101.
    std::vector<uint8_t> block = Written(fid, 3);
    EXPECT_EQ(block[18], 2);
    EXPECT_EQ(block[19], 5);
    EXPECT_EQ(block[38], 16);
    EXPECT_EQ(block[39], 0x01);

    FileIdentifierDesc back;
    back.Read(block);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(back.Identifier(), wide);
    EXPECT_TRUE(back.directory.IsSet());
    EXPECT_EQ(static_cast<const FileIdentifierFields&>(back),
              static_cast<const FileIdentifierFields&>(fid));
    // Writing the read copy reproduces the block, so no field is lost in a round trip.
    EXPECT_EQ(Written(back, 3), block);
}

TEST(FileIdentifierDesc, LengthsPastTheBufferAreRefused) {
    FileIdentifierDesc fid{UdfString("VIDEO_TS")};
    std::vector<uint8_t> block = Written(fid);
    // The implementation use claims 2016 bytes, reaching past the end of the block.
    block[36] = 0xE0;
    block[37] = 0x07;
    // Resealing keeps the tag checks passing, so the refusal can only come from the length.
    Reseal(block);
    FileIdentifierDesc back;
    back.Read(block);
    EXPECT_EQ(back.GetStatus(), kStatusDoesNotFit);

    // An identifier that crosses the end of the directory data handed in.
    std::vector<uint8_t> good = Written(fid);
    // The entry needs 48 bytes, but only 44 are handed in.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 44);
    cut[10] = 28;  // CRC length of what is left
    Reseal(cut);
    back.Read(cut);
    EXPECT_EQ(back.GetStatus(), kStatusDoesNotFit);
}

// Directory data handed in as one large buffer: a folder entry whose padded length the 16-bit
// CRC length cannot record is refused, not read with a cut length.
TEST(FileIdentifierDesc, LengthBeyondWhatTheTagRecordsIsRefused) {
    // A one-byte name is recorded as length 2, so 38 + 65508 + 2 = 65548 needs no padding and
    // leaves a CRC length of 65532. One more byte pads to 65552, which leaves 65536, one past the
    // 16-bit limit.
    const struct {
        uint16_t lenImplementUse;
        uint32_t status;
    } cases[] = {{65508, kStatusGood}, {65509, kStatusDoesNotFit}, {65535, kStatusDoesNotFit}};
    for (const auto& c : cases) {
        FileIdentifierDesc fid{UdfString("A")};
        std::vector<uint8_t> data = Written(fid);
        // The buffer is larger than the entry, so only the tag's limit, not the buffer, can refuse
        // it.
        data.resize(70000, 0);
        data[36] = static_cast<uint8_t>(c.lenImplementUse);
        data[37] = static_cast<uint8_t>(c.lenImplementUse >> 8);
        Reseal(data);
        FileIdentifierDesc back;
        back.Read(data);
        EXPECT_EQ(back.GetStatus(), c.status) << c.lenImplementUse;
        if (c.status == kStatusGood) {
            EXPECT_EQ(back.DescriptorLength(), 65548u);
        }
    }

    // Written, such an entry is refused and the buffer left as it was.
    FileIdentifierDesc big;
    big.implementLength = 65535;
    big.SetFileIdentifier(UdfString("A"));
    std::vector<uint8_t> buffer(70000, 0xAA);
    big.Write(buffer, 0);
    // The writer checks the same limit and refuses before touching the buffer.
    EXPECT_EQ(big.GetStatus(), kStatusValueTooWide);
    EXPECT_EQ(buffer, std::vector<uint8_t>(70000, 0xAA));
}

TEST(FileEntry, ExtendedAttributeArea) {
    FileEntry fe(1, ADTable::kShort);
    // 184 is the 176-byte fixed part plus one 8-byte short descriptor; the attribute area goes
    // between them.
    EXPECT_EQ(fe.DescriptorLength(), 184u);
    EXPECT_EQ(fe.PrepareBuffer(kBlockSize, 104), kStatusGood);
    EXPECT_EQ(fe.LenExtendedAttr(), 104u);
    EXPECT_EQ(fe.DescriptorLength(), 288u);
    fe.ShortADs()[0].length.Set(2048);
    fe.ShortADs()[0].position = 7;
    std::vector<uint8_t> block = Written(fe);
    // L_EA is at 168 and L_AD at 172; the descriptors follow the area, at 176 + 104 = 280.
    EXPECT_EQ(Le32(block, 168), 104u);
    EXPECT_EQ(Le32(block, 172), 8u);
    EXPECT_EQ(Le32(block, 280), 2048u);
    EXPECT_EQ(Le32(block, 284), 7u);

    // A refused size resets the area to zero instead of keeping the earlier 104.
    EXPECT_EQ(fe.PrepareBuffer(kBlockSize, 102), kStatusBadAttributeLength);
    EXPECT_EQ(fe.LenExtendedAttr(), 0u);
    // The largest area that fits is 2048 - 184 = 1864, which is accepted at the end; 1900 exceeds
    // it.
    EXPECT_EQ(fe.PrepareBuffer(kBlockSize, 1900), kStatusDoesNotFit);
    EXPECT_EQ(fe.LenExtendedAttr(), 0u);
    EXPECT_EQ(fe.PrepareBuffer(kBlockSize, 1864), kStatusGood);
}

TEST(FileEntry, AllocationMustFitTheBlock) {
    FileEntry fe(1, ADTable::kShort);
    // 300 short descriptors take 2400 bytes, more than the block has left after the 176-byte fixed
    // part; a refusal leaves no descriptors.
    EXPECT_EQ(fe.SetAllocation(kBlockSize, 300, ADTable::kShort), kStatusDoesNotFit);
    EXPECT_EQ(fe.LenAllocDesc(), 0u);
    EXPECT_EQ(fe.DescriptorLength(), 176u);
    // 233 × 8 = 1864, so the entry is 176 + 1864 = 2040 bytes.
    EXPECT_EQ(fe.SetAllocation(kBlockSize, 233, ADTable::kShort), kStatusGood);
    EXPECT_EQ(fe.DescriptorLength(), 2040u);
    // A count whose table could never be allocated is refused before any allocation.
    EXPECT_EQ(fe.SetAllocation(kBlockSize, size_t{1} << 40, ADTable::kLong), kStatusDoesNotFit);
    // Two 16-byte long descriptors make 176 + 32 = 208 and set the allocation type in the ICB tag
    // flags to 1.
    EXPECT_EQ(fe.SetAllocation(kBlockSize, 2, ADTable::kLong), kStatusGood);
    EXPECT_EQ(fe.icbTag.flags_adType.value, 1u);
    EXPECT_EQ(fe.DescriptorLength(), 208u);
}

TEST(FileEntry, ExtentLengthWiderThanItsFieldIsRefused) {
    FileEntry fe(1, ADTable::kShort);
    // A short descriptor's extent length has 30 bits, so 1 << 30 is one too wide and nothing of
    // the entry is written.
    fe.ShortADs()[0].length.Set(uint32_t{1} << 30);
    std::vector<uint8_t> block(kBlockSize, 0xAA);
    fe.Write(block, 0);
    EXPECT_EQ(fe.GetStatus(), kStatusValueTooWide);
    EXPECT_EQ(block, std::vector<uint8_t>(kBlockSize, 0xAA));

    FileEntry largest(1, ADTable::kShort);
    largest.ShortADs()[0].length.Set((uint32_t{1} << 30) - 1);
    Written(largest);
    EXPECT_EQ(largest.GetStatus(), kStatusGood);
}

// A written file entry whose L_EA, L_AD and allocation type are patched.
std::vector<uint8_t> PatchedEntry(uint32_t lenEA, uint32_t lenAD, uint16_t adType) {
    // Two long descriptors give a real 32-byte allocation area before the lengths are patched.
    FileEntry fe(2, ADTable::kLong);
    std::vector<uint8_t> block = Written(fe);
    Put32(block, 168, lenEA);
    Put32(block, 172, lenAD);
    // The low three bits of byte 34 hold the allocation type; the other bits are kept.
    block[34] = static_cast<uint8_t>((block[34] & ~7) | adType);
    Reseal(block);
    return block;
}

TEST(FileEntry, ReadBoundsRecordedLengths) {
    // Long descriptors are 16 bytes, short 8 and extended 20, so 20 and 10 leave remainders while
    // 40 and 32 divide evenly. Embedded data is counted in bytes. 176 + 1856 + 16 = 2048 fills the
    // block, and one byte more is refused. 0xFFFFFFF0 + 32 wraps past 32 bits and must still be
    // refused.
    const struct {
        const char* name;
        uint32_t lenEA;
        uint32_t lenAD;
        uint16_t adType;
        uint32_t status;
        size_t count;
    } cases[] = {
        {"long descriptor and a remainder", 0, 20, 1, kStatusPartialAllocationDescriptor, 0},
        {"short descriptor and a remainder", 0, 10, 0, kStatusPartialAllocationDescriptor, 0},
        {"extended descriptors", 0, 40, 2, kStatusGood, 2},
        {"short descriptors", 0, 32, 0, kStatusGood, 4},
        {"embedded data", 8, 24, 3, kStatusGood, 24},
        {"fills the block", 1856, 16, 1, kStatusGood, 1},
        {"one byte past the block", 1857, 16, 1, kStatusDoesNotFit, 0},
        {"lengths that wrap", 0xFFFFFFF0u, 32, 1, kStatusDoesNotFit, 0},
        {"reserved type", 0, 16, 5, kStatusReservedAllocationType, 0},
    };
    for (const auto& c : cases) {
        // Built as kShort, so a good read must take the allocation type from the block.
        FileEntry back(0, ADTable::kShort);
        back.Read(PatchedEntry(c.lenEA, c.lenAD, c.adType));
        EXPECT_EQ(back.GetStatus(), c.status) << c.name;
        if (c.status == kStatusGood) {
            EXPECT_EQ(back.AllocDescs().Count(), c.count) << c.name;
            EXPECT_EQ(back.LenExtendedAttr(), c.lenEA) << c.name;
        }
    }
}

// What a descriptor writes does not depend on what the buffer held before: every byte the CRC
// covers is written.
TEST(TaggedDescriptorWrite, EveryByteOfTheDescriptorIsWritten) {
    // The file entry gets an 8-byte attribute area so that area is covered too.
    FileEntry fe(3, ADTable::kShort);
    ASSERT_EQ(fe.PrepareBuffer(kBlockSize, 8), kStatusGood);
    FileIdentifierDesc fid{UdfString("VIDEO_TS.IFO")};
    FileSetDesc fsd;
    PrimaryVolumeDesc pvd;
    LogicalVolumeDesc lvd(1);
    LogicalVolumeIntegrityDesc lvid(1);
    AnchorVolumeDesc avdp;
    ImplementUseVolumeDesc iuvd;
    OSTAVolumeDesc osta;
    PartitionDesc pd;
    UnallocatedSpaceDesc usd;
    TerminatingDesc td;
    IndirectEntry ie;
    ExtendedAttrHeaderDesc eahd;
    TaggedDescriptor* const descriptors[] = {&fe,   &fid,  &fsd, &pvd, &lvd, &lvid, &avdp,
                                             &iuvd, &osta, &pd,  &usd, &td,  &ie,   &eahd};
    for (TaggedDescriptor* descriptor : descriptors) {
        SCOPED_TRACE(descriptor->Tag().identifier);
        // The write over zeros is the reference. The same descriptor written over 0xAA must match
        // it up to DescriptorLength and leave the next byte alone.
        std::vector<uint8_t> over_zeros = Written(*descriptor, 3);
        std::vector<uint8_t> over_old(kBlockSize, 0xAA);
        descriptor->Write(over_old, 3);
        ASSERT_EQ(descriptor->GetStatus(), kStatusGood);
        const size_t length = descriptor->DescriptorLength();
        EXPECT_TRUE(std::equal(over_zeros.begin(), over_zeros.begin() + length, over_old.begin()));
        EXPECT_EQ(over_old[length], 0xAA);
    }
}

// An entry read from a buffer larger than a block: its areas must leave a length that the
// 16-bit CRC length can record.
TEST(FileEntry, LengthBeyondWhatTheTagRecordsIsRefused) {
    // With no descriptors the entry is 176 + L_EA. 65372 gives 65548 and a CRC length of 65532,
    // while 65376 gives 65552 and a CRC length of 65536, past 16 bits.
    const struct {
        uint32_t lenEA;
        uint32_t status;
    } cases[] = {{65372, kStatusGood}, {65376, kStatusDoesNotFit}};
    for (const auto& c : cases) {
        std::vector<uint8_t> data = PatchedEntry(0, 0, 1);
        data.resize(70000, 0);
        Put32(data, 168, c.lenEA);
        Reseal(data);
        FileEntry back(0, ADTable::kShort);
        back.Read(data);
        EXPECT_EQ(back.GetStatus(), c.status) << c.lenEA;
    }

    FileEntry big(0, ADTable::kShort);
    // A limit of 1 << 20 lets PrepareBuffer accept the area, so only Write refuses it.
    EXPECT_EQ(big.PrepareBuffer(1u << 20, 65376), kStatusGood);
    std::vector<uint8_t> buffer(70000, 0xAA);
    big.Write(buffer, 0);
    EXPECT_EQ(big.GetStatus(), kStatusValueTooWide);
    EXPECT_EQ(buffer, std::vector<uint8_t>(70000, 0xAA));
}

TEST(FileEntry, RoundTripsFieldsAndAreas) {
    FileEntry fe(1, ADTable::kLong);
    fe.icbTag.fileType = IcbTag::kFileTypeFile;
    fe.icbTag.parentICB.logicalBlockNo = 2;
    fe.permissions_all.value = 0x14A5;
    fe.fileLinkCount = 1;
    // An information length above 32 bits checks that all 64 bits are kept.
    fe.infoLength = 0x1'0000'0010ull;
    fe.logicalBlocksRecorded = 3;
    fe.modifyTime.year = 2026;
    fe.uniqueID = 16;
    ASSERT_EQ(fe.PrepareBuffer(kBlockSize, 24), kStatusGood);
    // One marked byte in the attribute area shows the area's contents survive the round trip.
    fe.ExtendedAttrs()[3] = 0x5A;
    fe.LongADs()[0].length.Set(6144);
    fe.LongADs()[0].location.logicalBlockNo = 9;
    std::vector<uint8_t> block = Written(fe, 6);

    // Built with other values, so equality shows that Read replaced them.
    FileEntry back(0, ADTable::kShort);
    back.Read(block);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(static_cast<const FileEntryFields&>(back), static_cast<const FileEntryFields&>(fe));
    EXPECT_EQ(back.AllocDescs(), fe.AllocDescs());
    EXPECT_EQ(Written(back, 6), block);
}

TEST(FileSetDesc, RoundTrip) {
    FileSetDesc fsd;
    fsd.logicalVolumeID.SetText("LUMORA");
    fsd.fileSetID.SetText("LUMORA");
    fsd.rootDirICB.length.Set(2048);
    fsd.rootDirICB.location.logicalBlockNo = 2;
    fsd.domainID.SetWriteProtect(1);
    std::vector<uint8_t> block = Written(fsd);
    // 256 is the tag identifier; the domain identifier text starts at 417.
    EXPECT_EQ(Le16(block, 0), 256);
    EXPECT_EQ(std::string(block.begin() + 417, block.begin() + 436), "*OSTA UDF Compliant");

    FileSetDesc back;
    back.Read(block);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(static_cast<const FileSetFields&>(back), static_cast<const FileSetFields&>(fsd));
}

TEST(IndirectEntry, RoundTrip) {
    IndirectEntry ie;
    ie.indirectICB.location.logicalBlockNo = 12;
    std::vector<uint8_t> block = Written(ie);
    // Byte 27 holds the file type, and the 16-bit value at 20 must read 4.
    EXPECT_EQ(block[27], IcbTag::kFileTypeIndirect);
    EXPECT_EQ(Le16(block, 20), 4);
    IndirectEntry back;
    back.Read(block);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    EXPECT_EQ(back.indirectICB.location.logicalBlockNo, 12u);
}

}  // namespace
}  // namespace lumora::udf
