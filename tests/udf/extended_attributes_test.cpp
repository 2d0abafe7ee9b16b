/*
 * Checks the extended-attribute code in three layers. The attribute kinds (FreeEASpaceEA,
 * CgmsInfoEA and the Mac kinds) lay out their own header and data. The UdfEA Init/Write pairs must
 * write byte for byte what those kinds write. UdfEARecord parses and validates any attribute's
 * header from a byte span. The last test builds a file entry's whole attribute area, an
 * ExtendedAttrHeaderDesc followed by two attributes, writes the entry to a block, reads it back
 * and walks the area by recorded lengths. Offsets checked here follow what the kinds write: type
 * at 0, subtype at 4, attribute length at 8, implementation-use length at 12, identifier text from
 * 17 and header checksum at 48.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "block.h"
#include "udf/extended_attr_header_desc.h"
#include "udf/file_entry.h"
#include "udf/status.h"
#include "udf/udf_ea.h"
#include "udf/udf_ea_record.h"

namespace lumora::udf {
namespace {

using testing::Le16;
using testing::Le32;

// Requested sizes of 52 and up give an attribute of that size whose implementation-use length is
// the size minus 48, so 2024 gives 1976; the two sizes below 52 both yield a 52-byte attribute
// with an implementation-use length of 2.
TEST(UdfEA, FreeSpaceLengths) {
    const struct {
        uint32_t size;
        uint32_t implUseLength;
        uint32_t attributeLength;
    } cases[] = {{52, 4, 52}, {40, 2, 52}, {50, 2, 52}, {2024, 1976, 2024}};
    for (const auto& c : cases) {
        FreeEASpaceEA free(c.size);
        EXPECT_EQ(free.implUseLength, c.implUseLength) << c.size;
        EXPECT_EQ(free.attributeLength, c.attributeLength) << c.size;
    }
}

TEST(UdfEA, HeaderBytesAndChecksum) {
    FreeEASpaceEA free(52);
    // Filling with 0xEE shows that Write sets every byte checked below, including the zeros at 50
    // and 51.
    std::vector<uint8_t> bytes(52, 0xEE);
    ASSERT_EQ(free.Write(bytes), kStatusGood);
    EXPECT_EQ(Le32(bytes, 0), 2048u);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(Le32(bytes, 8), 52u);
    EXPECT_EQ(Le32(bytes, 12), 4u);
    EXPECT_EQ(std::string(bytes.begin() + 17, bytes.begin() + 33), "*UDF FreeEASpace");
    // Bytes 40 and 41 hold 0x0102 low byte first.
    EXPECT_EQ(bytes[40], 0x02);
    EXPECT_EQ(bytes[41], 0x01);
    // The header checksum is the low 16 bits of the plain byte sum of the first 48 bytes, stored
    // little-endian at 48.
    unsigned sum = std::accumulate(bytes.begin(), bytes.begin() + 48, 0u);
    EXPECT_EQ(Le16(bytes, 48), static_cast<uint16_t>(sum));
    EXPECT_EQ(bytes[50], 0);
    EXPECT_EQ(bytes[51], 0);

    // One byte short of the 52-byte attribute, so Write refuses instead of writing part of it.
    std::vector<uint8_t> small(51, 0);
    EXPECT_EQ(free.Write(small), kStatusDoesNotFit);
}

TEST(UdfEA, KindsWriteTheirData) {
    // One buffer serves both kinds, so the finder info write overwrites what the CGMS write left;
    // each check reads fields of the latest write.
    std::vector<uint8_t> bytes(128, 0);
    CgmsInfoEA cgms;
    cgms.cgmsInfo = 0x30;
    cgms.protectionSystemInfo = 0x01020304;
    ASSERT_EQ(cgms.Write(bytes), kStatusGood);
    // 56 is the 48-byte header plus 8 bytes of implementation use; the CGMS byte sits at 50, after
    // the 2-byte checksum at 48, and the protection system value is at 52.
    EXPECT_EQ(cgms.attributeLength, 56u);
    EXPECT_EQ(Le32(bytes, 12), 8u);
    EXPECT_EQ(bytes[50], 0x30);
    EXPECT_EQ(Le32(bytes, 52), 0x01020304u);

    MacFinderInfoEA finder;
    finder.fileInfo.fileType = 0x54455854;  // 'TEXT'
    finder.resourceForkDataLength = 1000;
    ASSERT_EQ(finder.Write(bytes), kStatusGood);
    // 96 = 48 + 48; the file type lands at 56 and the resource fork data length at 88.
    EXPECT_EQ(finder.attributeLength, 96u);
    EXPECT_EQ(Le32(bytes, 12), 48u);
    EXPECT_EQ(Le32(bytes, 56), 0x54455854u);
    EXPECT_EQ(Le32(bytes, 88), 1000u);

    // Only lengths are checked for these kinds: 88 = 48 + 40 for the folder info, 80 = 48 + 32 for
    // a three-entry ID table, and 108 with a 58-byte implementation use for the volume info.
    EXPECT_EQ(MacVolumeInfoEA().attributeLength, 108u);
    EXPECT_EQ(MacVolumeInfoEA().implUseLength, 58u);
    EXPECT_EQ(MacFinderInfoDirEA().attributeLength, 88u);
    EXPECT_EQ(MacFinderInfoDirEA().implUseLength, 40u);
    EXPECT_EQ(MacUniqueIDTableEA(3).attributeLength, 80u);
    EXPECT_EQ(MacUniqueIDTableEA(3).implUseLength, 32u);
}

TEST(UdfEA, InitAndWriteUnderTheCallersNames) {
    std::vector<uint8_t> byKind(2048, 0xEE), byName(2048, 0xEE);
    // Each case pairs a UdfEA Init/Write call chain with the kind class it must match. Both the
    // CGMS and the DVD CGMS chains are compared with a default CgmsInfoEA. Both buffers start as
    // 0xEE and are reused across cases without a reset, so after each case they must agree on
    // every byte written so far.
    const struct {
        const char* name;
        uint32_t (*write)(std::span<uint8_t>);
        uint32_t (*plain)(std::span<uint8_t>);
    } cases[] = {
        {"free space",
         [](std::span<uint8_t> b) { return UdfEA::InitFreeEASpace(100).WriteFreeEASpace(b); },
         [](std::span<uint8_t> b) { return FreeEASpaceEA(100).Write(b); }},
        {"CGMS", [](std::span<uint8_t> b) { return UdfEA::InitCgmsInfo().WriteCgmsInfo(b); },
         [](std::span<uint8_t> b) { return CgmsInfoEA().Write(b); }},
        {"DVD CGMS", [](std::span<uint8_t> b) { return UdfEA::InitDvdCgms().WriteDvdCgms(b); },
         [](std::span<uint8_t> b) { return CgmsInfoEA().Write(b); }},
        {"volume",
         [](std::span<uint8_t> b) { return UdfEA::InitMacVolumeInfo().WriteMacVolumeInfo(b); },
         [](std::span<uint8_t> b) { return MacVolumeInfoEA().Write(b); }},
        {"folder",
         [](std::span<uint8_t> b) {
             return UdfEA::InitMacFinderInfoDir().WriteMacFinderInfoDir(b);
         },
         [](std::span<uint8_t> b) { return MacFinderInfoDirEA().Write(b); }},
        {"file",
         [](std::span<uint8_t> b) { return UdfEA::InitMacFinderInfo().WriteMacFinderInfo(b); },
         [](std::span<uint8_t> b) { return MacFinderInfoEA().Write(b); }},
        {"unique IDs",
         [](std::span<uint8_t> b) {
             return UdfEA::InitMacUniqueIDTable(3).WriteMacUniqueIDTable(b);
         },
         [](std::span<uint8_t> b) { return MacUniqueIDTableEA(3).Write(b); }},
        {"resource fork",
         [](std::span<uint8_t> b) {
             return UdfEA::InitMacResourceFork(10).WriteMacResourceFork(b);
         },
         [](std::span<uint8_t> b) { return MacResourceForkEA(10).Write(b); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(byName), kStatusGood) << c.name;
        EXPECT_EQ(c.plain(byKind), kStatusGood) << c.name;
        EXPECT_EQ(byName, byKind) << c.name;
    }
}

TEST(UdfEA, ResourceForkLength) {
    // 1052 is the 1000-byte fork plus 52.
    MacResourceForkEA fork(1000);
    EXPECT_EQ(fork.attributeLength, 1052u);
    uint32_t status = 0;
    // A refused length is returned unchanged as the attribute length, and
    // kStatusBadAttributeLength comes back through the out parameter.
    EXPECT_EQ(fork.SetMacResourceForkLength(1050, status), 1052u);
    EXPECT_EQ(status, kStatusBadAttributeLength);
    EXPECT_EQ(fork.attributeLength, 1052u);
    // A larger length is taken as the new attribute length.
    fork.SetMacResourceForkLength(2048, status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(fork.attributeLength, 2048u);
}

// Builds one attribute's first bytes: type, length and the number at 12.
std::vector<uint8_t> Attribute(uint32_t type, uint32_t length, uint32_t atTwelve, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    // Each value is stored little-endian, one byte per loop step; all bytes past 15 stay zero.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(type >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(length >> (8 * i));
        bytes[12 + i] = static_cast<uint8_t>(atTwelve >> (8 * i));
    }
    return bytes;
}

TEST(UdfEARecord, ValidatesLengthAgainstParts) {
    // For type 12 the fixed part is 24 and the value at 12 counts extra bytes, so length 24 with 8
    // there falls short of 24 + 8 = 32, while 32 passes. Type 3 has an 18-byte fixed part and
    // ignores byte 12. For the unknown type the fixed part is the whole length, which must be a
    // multiple of four.
    const struct {
        const char* name;
        uint32_t type;
        uint32_t length;
        uint32_t atTwelve;
        uint32_t fixedPart;
        uint32_t status;
    } cases[] = {
        {"device specification too short", 12, 24, 8, 24, kStatusBadAttributeLength},
        {"device specification", 12, 32, 8, 24, kStatusGood},
        {"alternate permissions ignore byte 12", 3, 20, 500, 18, kStatusGood},
        {"unknown type, length a multiple of 4", 4, 20, 0, 20, kStatusGood},
        {"unknown type, length not a multiple of 4", 4, 22, 0, 22, kStatusBadAttributeLength},
    };
    for (const auto& c : cases) {
        UdfEARecord record;
        // Read succeeds in every case, so these lengths are refused only by Validate, not while
        // parsing.
        ASSERT_EQ(record.Read(Attribute(c.type, c.length, c.atTwelve, 64)), kStatusGood) << c.name;
        EXPECT_EQ(record.fixedPart, c.fixedPart) << c.name;
        EXPECT_EQ(record.Validate(), c.status) << c.name;
    }
}

TEST(UdfEARecord, ReadsWhatUdfEAWrote) {
    // 56 bytes is exactly the CGMS attribute, so a record that fills its whole area must be
    // accepted.
    std::vector<uint8_t> bytes(56, 0);
    CgmsInfoEA cgms;
    ASSERT_EQ(cgms.Write(bytes), kStatusGood);
    UdfEARecord record;
    ASSERT_EQ(record.Read(bytes), kStatusGood);
    EXPECT_EQ(record.attributeType, 2048u);
    EXPECT_EQ(record.variableLength, 8u);
    // The identifier field is longer than this text, so only the first 18 characters are compared.
    EXPECT_EQ(record.IdentifierText().substr(0, 18), "*UDF DVD CGMS Info");
    EXPECT_EQ(record.headerChecksum, Le16(bytes, 48));
    EXPECT_EQ(record.Validate(), kStatusGood);
}

TEST(UdfEARecord, RecordedLengthsPastTheAreaAreRefused) {
    UdfEARecord record;
    // Three cases are refused at Read: a recorded length of 400 in a 64-byte area, a type-2048
    // record in a 40-byte area even though its length is 40, and an 8-byte area, too short to hold
    // the length at 8.
    EXPECT_EQ(record.Read(Attribute(12, 400, 8, 64)), kStatusDoesNotFit);
    EXPECT_EQ(record.Read(Attribute(2048, 40, 0, 40)), kStatusDoesNotFit);
    EXPECT_EQ(record.Read(std::vector<uint8_t>(8, 0)), kStatusDoesNotFit);
}

// A walk over an attribute area steps by the recorded lengths; one shorter than the common
// header would never move it on.
TEST(UdfEARecord, LengthShorterThanTheHeaderIsRefused) {
    // For both types tried, lengths under 12 are refused and 12 is accepted.
    const struct {
        uint32_t type;
        uint32_t length;
        uint32_t status;
    } cases[] = {{4, 0, kStatusBadAttributeLength},
                 {4, 8, kStatusBadAttributeLength},
                 {1, 11, kStatusBadAttributeLength},
                 {4, 12, kStatusGood}};
    for (const auto& c : cases) {
        UdfEARecord record;
        EXPECT_EQ(record.Read(Attribute(c.type, c.length, 0, 64)), c.status)
            << c.type << "/" << c.length;
    }
}

TEST(ExtendedAttrHeaderDesc, AreaOfAFileEntry) {
    FreeEASpaceEA free(52);
    CgmsInfoEA cgms;
    // The free-space attribute is written at 24 and the walk below starts at kLength, so the test
    // depends on kLength being 24.
    uint32_t area = ExtendedAttrHeaderDesc::kLength + free.attributeLength + cgms.attributeLength;
    FileEntry fe(1, ADTable::kShort);
    ASSERT_EQ(fe.PrepareBuffer(testing::kBlockSize, area), kStatusGood);

    std::span<uint8_t> attrs = fe.ExtendedAttrs();
    ExtendedAttrHeaderDesc header;
    header.implAttrLocation = ExtendedAttrHeaderDesc::kLength;
    // An application attribute location equal to the area size leaves no room for application
    // attributes, and it is where the walk below stops.
    header.appAttrLocation = area;
    // 9 is the tag location recorded in the header; Written below gives the entry the same block
    // number.
    header.Write(attrs, 9);
    ASSERT_EQ(header.GetStatus(), kStatusGood);
    ASSERT_EQ(free.Write(attrs.subspan(24)), kStatusGood);
    ASSERT_EQ(cgms.Write(attrs.subspan(24 + free.attributeLength)), kStatusGood);

    // Writing the entry and reading it back passes the area through a real block, so the walk
    // reads the copy, not the buffers written above.
    std::vector<uint8_t> block = testing::Written(fe, 9);
    FileEntry back(0, ADTable::kShort);
    back.Read(block);
    ASSERT_EQ(back.GetStatus(), kStatusGood);
    ExtendedAttrHeaderDesc headerBack;
    headerBack.Read(back.ExtendedAttrs());
    ASSERT_EQ(headerBack.GetStatus(), kStatusGood);
    EXPECT_EQ(headerBack.appAttrLocation, area);

    size_t at = headerBack.implAttrLocation;
    std::vector<std::string> identifiers;
    // Each step advances by the recorded attribute length; because Read refuses lengths under 12,
    // a zero length cannot stall this loop.
    while (at < area) {
        UdfEARecord record;
        ASSERT_EQ(record.Read(back.ExtendedAttrs().subspan(at)), kStatusGood);
        identifiers.push_back(record.IdentifierText().substr(0, 18));
        at += record.attributeLength;
    }
    // The free-space identifier has 16 characters, so its first 18 bytes end in two zero bytes.
    EXPECT_EQ(identifiers, (std::vector<std::string>{std::string("*UDF FreeEASpace\0\0", 18),
                                                     "*UDF DVD CGMS Info"}));
}

}  // namespace
}  // namespace lumora::udf
