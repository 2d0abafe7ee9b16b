/*
 * Checks the head and tail of built images. This covers the system area, the ISO 9660 volume
 * descriptors and the UDF recognition and descriptor sequences for each mix of Joliet and UDF,
 * along with rounding of the volume size, the closing anchor, identifier fields and character
 * filters. Tests compare the builder's computed layout and, after Write, inspect sector copies
 * taken with image.Sector. Text, TagIdentifier and TagLocation read raw bytes of such a copy: a
 * byte range as a string, or the tag's little-endian 16-bit identifier and 32-bit location.
 */
#include "imaging/volume_descriptors.h"

#include <gtest/gtest.h>

#include <string>

#include "image_fixtures.h"

namespace lumora::imaging {
namespace {

using namespace testing;

// Copies count bytes starting at at. The caller must keep at + count within the sector.
std::string Text(const std::vector<uint8_t>& sector, size_t at, size_t count) {
    return std::string(sector.begin() + static_cast<ptrdiff_t>(at),
                       sector.begin() + static_cast<ptrdiff_t>(at + count));
}

uint16_t TagIdentifier(const std::vector<uint8_t>& sector) {
    return static_cast<uint16_t>(sector[0] | sector[1] << 8);
}

uint32_t TagLocation(const std::vector<uint8_t>& sector) {
    return sector[12] | sector[13] << 8 | sector[14] << 16 | uint32_t{sector[15]} << 24;
}

// Metadata, which begins with the ISO path table, starts at 18 for ISO alone and at 19 when Joliet
// adds its descriptor. It starts at 257 whenever UDF is on, after the anchor at 256.
TEST(ImageHead, SectorMapForEachChoiceOfFileSystems) {
    struct Case {
        bool joliet;
        bool udf;
        uint32_t metadata;
        std::vector<uint8_t> descriptorTypes;  // from sector 16 on
    } cases[] = {
        {false, false, 18, {1, 255}},
        {true, false, 19, {1, 2, 255}},
        {false, true, 257, {1, 255}},
        {true, true, 257, {1, 2, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.joliet) + std::to_string(c.udf));
        MemoryImage image(Folder("", {File("A.TXT", 10)}), Settings(c.joliet, c.udf));
        EXPECT_EQ(image.builder.MetadataStart(), c.metadata);
        EXPECT_EQ(image.builder.IsoPathTableStart(), c.metadata);
        image.Write();
        // The whole output must match the byte count the builder reported.
        EXPECT_EQ(image.out.bytes.size(), image.results.transfer_byte_count);
        for (uint32_t s = 0; s < 16; ++s) EXPECT_EQ(image.Sector(s), std::vector<uint8_t>(2048));
        uint32_t sector = 16;
        // From sector 16 come type 1, then type 2 when Joliet is on, then the 255 terminator, each
        // with "CD001" at byte 1.
        for (uint8_t type : c.descriptorTypes) {
            const std::vector<uint8_t> d = image.Sector(sector++);
            EXPECT_EQ(d[0], type);
            EXPECT_EQ(Text(d, 1, 5), "CD001");
        }
        if (!c.udf) continue;
        // With UDF, the three recognition descriptors follow the ISO terminator in consecutive
        // sectors, and the remaining sectors up to 31 are zero.
        for (const char* identifier : {"BEA01", "NSR02", "TEA01"}) {
            EXPECT_EQ(Text(image.Sector(sector++), 1, 5), identifier);
        }
        for (; sector < 32; ++sector) EXPECT_EQ(image.Sector(sector), std::vector<uint8_t>(2048));
        // The main sequence at 32 and its reserve copy at 48 hold the same tag identifiers in this
        // order. The partition descriptor that the UDF test reads at 34 is the third of them.
        const uint16_t sequence[] = {1, 4, 5, 6, 7, 8};
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(TagIdentifier(image.Sector(32 + i)), sequence[i]);
            EXPECT_EQ(TagIdentifier(image.Sector(48 + i)), sequence[i]);
            EXPECT_EQ(TagLocation(image.Sector(48 + i)), 48 + i);
            // The reserve sequence repeats the main one but for the tag's own location.
            const std::vector<uint8_t> main = image.Sector(32 + i);
            const std::vector<uint8_t> reserve = image.Sector(48 + i);
            // Comparison starts at byte 16, because the first 16 bytes are the tag, whose location
            // and checksum differ between the copies.
            EXPECT_EQ(Text(main, 16, 2032), Text(reserve, 16, 2032));
        }
        // The integrity descriptor (9) sits at 64 and is closed by a terminator (8) at 65, with 66
        // left empty. Anchors (2) sit at 256 and at the volume's last sector, each tagged with its
        // own location.
        EXPECT_EQ(TagIdentifier(image.Sector(64)), 9);
        EXPECT_EQ(TagIdentifier(image.Sector(65)), 8);
        EXPECT_EQ(image.Sector(66), std::vector<uint8_t>(2048));
        EXPECT_EQ(TagIdentifier(image.Sector(256)), 2);
        const uint32_t last = image.builder.VolumeSpaceSize() - 1;
        EXPECT_EQ(TagIdentifier(image.Sector(last)), 2);
        EXPECT_EQ(TagLocation(image.Sector(last)), last);
    }
}

TEST(ImageHead, VolumeSizeEndsAGroupOfSixteenSectors) {
    // ISO 9660 only: path tables at 18 and 19, the root at 20, the file from 21.
    for (auto [fileSectors, volume] : {std::pair{4074u, 4096u}, std::pair{4075u, 4112u}}) {
        MemoryImage image(Folder("", {File("BIG", uint64_t{fileSectors} * 2048)}),
                          Settings(false, false));
        EXPECT_EQ(image.builder.VolumeSpaceSize(), volume);
        EXPECT_EQ(image.results.transfer_byte_count, uint64_t{volume} * 2048);
    }
}

TEST(ImageHead, TrailerPadsToTheClosingAnchor) {
    // WriteTrailer pads with zero sectors from the current end and then writes one anchor tagged
    // with its own location. From 1000 it adds 7 zero sectors; from 1007 it adds none. Either way
    // the anchor takes 1007, the last sector of the sixteen-sector group that ends before 1008.
    for (auto [start, zeros] : {std::pair{1000u, 7u}, std::pair{1007u, 0u}}) {
        MemoryImage image(Folder(""), Settings(false, true));
        // Only sectors from start on are checked, so the fill byte of the earlier sectors does not
        // matter.
        image.out.bytes.assign(size_t{start} * 2048, 0xEE);
        ASSERT_EQ(image.builder.WriteTrailer(image.out), 0);
        ASSERT_EQ(image.out.bytes.size(), size_t{start + zeros + 1} * 2048);
        for (uint32_t s = start; s < start + zeros; ++s) {
            EXPECT_EQ(image.Sector(s), std::vector<uint8_t>(2048));
        }
        EXPECT_EQ(TagIdentifier(image.Sector(start + zeros)), 2);
        EXPECT_EQ(TagLocation(image.Sector(start + zeros)), start + zeros);
    }
}

TEST(ImageHead, PrimaryAndJolietIdentifiers) {
    ImageSettings settings = Settings(true, false);
    settings.volume_id = u"dvd_video";
    MemoryImage image(Folder(""), settings);
    image.Write();
    const std::vector<uint8_t> primary = image.Sector(16);
    // The primary descriptor upper-cases the volume identifier and pads it with spaces to its 32
    // bytes at offset 40. The underscore is kept.
    EXPECT_EQ(Text(primary, 40, 32), "DVD_VIDEO" + std::string(23, ' '));
    EXPECT_EQ(Text(primary, 574, 128), "CORVO IMAGESCRIPT (20583)" + std::string(103, ' '));
    EXPECT_EQ(Text(primary, 847, 17), std::string(16, '0') + std::string(1, '\0'));
    EXPECT_EQ(Text(primary, 813, 16).substr(0, 8), "20260304");
    const std::vector<uint8_t> joliet = image.Sector(17);
    EXPECT_EQ(Text(joliet, 88, 4), std::string("\x25\x2F\x45\0", 4));
    // Joliet keeps the case and stores each character as two big-endian bytes.
    EXPECT_EQ(Text(joliet, 40, 20), std::string("\0d\0v\0d\0_\0v\0i\0d\0e\0o\0\0", 20));

    // Twenty characters would take 40 bytes in 16-bit form, so Joliet keeps only the first sixteen
    // in its 32-byte field.
    settings.volume_id = u"ABCDEFGHIJKLMNOPQRST";
    MemoryImage longName(Folder(""), settings);
    longName.Write();
    EXPECT_EQ(Text(longName.Sector(17), 40, 32),
              std::string("\0A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P", 32));
}

// Each identifier is accepted at exactly its field's limit and refused one character beyond it,
// already during construction. The message must name the setting and the limit. A pointer to
// member lets one loop set each field in turn.
TEST(ImageHead, IdentifiersWiderThanTheirFieldsAreRefusedBeforeWriting) {
    struct Case {
        std::u16string ImageSettings::*key;
        size_t limit;
        const char* name;
    } cases[] = {
        {&ImageSettings::volume_id, 32, "volume_id"},
        {&ImageSettings::publisher_id, 128, "publisher_id"},
        {&ImageSettings::abstract_file_id, 37, "abstract_file_id"},
    };
    for (const Case& c : cases) {
        ImageSettings settings = Settings(false, true);
        settings.*c.key = std::u16string(c.limit, u'A');
        EXPECT_EQ(CodeOf([&] { MemoryImage ok(Folder(""), settings); }), 0);
        settings.*c.key += u'A';
        std::string message;
        EXPECT_NE(CodeOf([&] { MemoryImage refused(Folder(""), settings); }, &message), 0);
        EXPECT_NE(message.find(c.name), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(c.limit)), std::string::npos) << message;
    }
}

TEST(ImageHead, CharacterFilters) {
    // Upper-casing comes first, then disallowed characters become underscores. D-characters keep
    // only letters, digits and underscore. The file identifier keeps comma and semicolon but not
    // the dot. A-characters keep space and ampersand, while comma, # and @ are replaced.
    EXPECT_EQ(DCharacters(u"dvd-video 1.0"), "DVD_VIDEO_1_0");
    EXPECT_EQ(FileIdCharacters(u"a,b;c.d"), "A,B;C_D");
    EXPECT_EQ(ACharacters(u"Me & you, #1 @home"), "ME & YOU_ _1 _HOME");
}

}  // namespace
}  // namespace lumora::imaging
