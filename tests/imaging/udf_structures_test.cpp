/*
 * Checks the UDF part of images built in memory. A fixture builds an image from a folder tree and
 * settings, and the builder's sizing results are asserted before Write. After Write, the written
 * bytes are read back sector by sector through the UDF descriptor classes. Directory sizes and
 * metadata sector counts are checked straight after construction, while block numbers such as
 * directory_number_udf are checked after Write. The last test drives DescriptorWriter on its own
 * over a VectorStream.
 */
#include <gtest/gtest.h>

#include <span>

#include "image_fixtures.h"
#include "imaging/descriptor_writer.h"
#include "udf/ad_table.h"
#include "udf/file_entry.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::imaging {
namespace {

using namespace testing;

// Returns a view, not a copy, of the 2048 bytes of the given sector. Widening to size_t before the
// multiply keeps the offset from wrapping in 32 bits for sectors beyond 2 GiB.
std::span<const uint8_t> SectorSpan(const std::vector<uint8_t>& image, uint32_t sector) {
    return std::span(image).subspan(size_t{sector} * 2048, 2048);
}

// Reads bytes 12 to 15 of a descriptor tag as a little-endian 32-bit value, the sector stamped
// into the tag. The top byte is widened to uint32_t first, so shifting a value of 128 or more by
// 24 cannot overflow a signed int.
uint32_t TagLocation(std::span<const uint8_t> bytes) {
    return bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t{bytes[15]} << 24;
}

// The partition read back from sector 34 must start at UdfAreaStart and span the 10 metadata plus
// 1000 file sectors. The integrity descriptor at sector 64 must repeat that size in entry 0 of its
// size table, count six files and one directory, and be closed.
TEST(UdfVolume, PartitionSpansTheUdfMetadataAndTheFiles) {
    // Six files in the root: U = 2 + 1 + 6 + 1 = 10; their sectors F = 1000.
    std::vector<ImageEntry> files;
    for (int i = 0; i < 5; ++i) files.push_back(File("F" + std::to_string(i), 100 * 2048));
    files.push_back(File("F5", 500 * 2048));
    MemoryImage image(Folder("", files), Settings(false, true));
    EXPECT_EQ(image.builder.UdfMetadataSectors(), 10u);
    EXPECT_EQ(image.builder.FileAreaSectors(), 1000u);
    image.Write();
    udf::PartitionDesc partition;
    partition.Read(SectorSpan(image.out.bytes, 34));
    ASSERT_EQ(partition.GetStatus(), 0u);
    EXPECT_EQ(partition.partStartLoc, image.builder.UdfAreaStart());
    EXPECT_EQ(partition.partLength, 1010u);
    udf::LogicalVolumeIntegrityDesc integrity(1);
    integrity.Read(SectorSpan(image.out.bytes, 64));
    ASSERT_EQ(integrity.GetStatus(), 0u);
    EXPECT_EQ(integrity.sizeTable.At(0), 1010u);
    EXPECT_EQ(integrity.uniqueID, 26u);
    EXPECT_EQ(integrity.numFiles, 6u);
    EXPECT_EQ(integrity.numDirectories, 1u);
    EXPECT_EQ(integrity.integrityType_, udf::LogicalVolumeIntegrityDesc::kClose);
}

// Each identifier entry is 38 bytes plus its name, padded to a multiple of 4, and the 40 is the
// parent entry with no name. "MOVIES_A" takes 1 + 8 bytes, so 47 rounds to 48 and the root is 88
// bytes. Each "FILEn_ABCD.X" takes 1 + 12, so 51 rounds to 52, and ten of them give 40 + 520 =
// 560.
TEST(UdfFileSet, BlocksOfARootWithAVideoFolder) {
    std::vector<ImageEntry> files;
    for (int i = 0; i < 10; ++i) files.push_back(File("FILE" + std::to_string(i) + "_ABCD.X"));
    MemoryImage image(Folder("", {Folder("MOVIES_A", files)}), Settings(false, true));
    ImageEntry& video = image.root.entries[0];
    EXPECT_EQ(image.root.directory_size_udf, 88u);
    EXPECT_EQ(video.directory_size_udf, 560u);
    EXPECT_EQ(image.builder.UdfMetadataSectors(), 16u);
    image.Write();
    // Blocks are numbered from the UDF area start: the root entry at 2 with its data at 3, the
    // folder at 4 with its data at 5, and the ten file entries in 6 to 15.
    EXPECT_EQ(image.root.directory_number_udf, 2u);
    EXPECT_EQ(image.root.extent_udf, 3u);
    EXPECT_EQ(video.directory_number_udf, 4u);
    EXPECT_EQ(video.extent_udf, 5u);
    const uint32_t area = image.builder.UdfAreaStart();
    for (uint32_t block = 6; block <= 15; ++block) {
        udf::FileEntry entry(0, udf::ADTable::kShort);
        // Each file entry must carry its own block in its tag and uniqueID block + 16. Because the
        // files are made without a size, each entry records 2048 bytes.
        entry.Read(SectorSpan(image.out.bytes, area + block));
        ASSERT_EQ(entry.GetStatus(), 0u) << block;
        EXPECT_EQ(TagLocation(SectorSpan(image.out.bytes, area + block)), block);
        EXPECT_EQ(entry.uniqueID, block + 16);
        EXPECT_EQ(entry.infoLength, 2048u);
    }
}

TEST(UdfFileSet, IdentifierBytesAndEmptyFiles) {
    MemoryImage narrow(Folder("", {File("abc", 0)}), Settings(false, true));
    ImageEntry wideRoot = Folder("", {File("abc", 0)});
    MemoryImage wide(std::move(wideRoot), Settings(false, true));
    // A character above U+00FF forces 16-bit storage of the name: 1 + 6 bytes, so 45 rounds to 48,
    // against 1 + 3 bytes, 42 rounded to 44, for the 8-bit "abc". The name is changed after
    // construction, so the directory is sized again by hand.
    wide.root.entries[0].name_udf = u"\u0100bc";
    uint32_t blocks = 2, directories = 0, files = 0;
    wide.builder.SizeUdfDirectories(wide.root, blocks, directories, files);
    EXPECT_EQ(narrow.root.directory_size_udf, 40u + 44u);
    EXPECT_EQ(wide.root.directory_size_udf, 40u + 48u);

    narrow.Write();
    udf::FileEntry entry(0, udf::ADTable::kShort);
    // With a single file, block 4 follows the root's entry at 2 and its data at 3. An empty file
    // records neither a length nor any allocated block.
    entry.Read(SectorSpan(narrow.out.bytes, narrow.builder.UdfAreaStart() + 4));
    ASSERT_EQ(entry.GetStatus(), 0u);
    EXPECT_EQ(entry.infoLength, 0u);
    EXPECT_EQ(entry.logicalBlocksRecorded, 0u);
}

TEST(UdfFileSet, LargeFilesTakeAsManyExtentsAsTheyNeed) {
    MemoryImage image(Folder("", {File("BIG", (uint64_t{1} << 30) + 4096)}), Settings(false, true));
    VectorStream area;
    // Only the file set goes into a separate stream, so positions in it are blocks relative to the
    // UDF area start.
    ASSERT_EQ(image.builder.WriteUdfFileSet(area, image.root, image.builder.UdfAreaStart()), 0);
    udf::FileEntry entry(0, udf::ADTable::kShort);
    entry.Read(SectorSpan(area.bytes, 4));
    ASSERT_EQ(entry.GetStatus(), 0u);
    EXPECT_EQ(entry.infoLength, (uint64_t{1} << 30) + 4096);
    ASSERT_EQ(entry.ShortADs().size(), 2u);
    const uint32_t first = image.root.entries[0].extent - image.builder.UdfAreaStart();
    // A file of 2^30 + 4096 bytes needs two short descriptors. The first holds 0x3FFFF800 bytes,
    // the largest multiple of 2048 below 2^30, which is 524287 sectors. The second holds 2048 +
    // 4096 = 6144 bytes and starts right after the first.
    EXPECT_EQ(entry.ShortADs()[0].length.Length(), 0x3FFFF800u);
    EXPECT_EQ(entry.ShortADs()[0].position, first);
    EXPECT_EQ(entry.ShortADs()[1].length.Length(), 6144u);
    EXPECT_EQ(entry.ShortADs()[1].position, first + 0x3FFFF800u / 2048);
}

TEST(UdfFileSet, AFileOfFourGibibytesIsRefusedBeforeAnythingIsWritten) {
    std::string message;
    ImageEntry root = Folder("", {File("HUGE", uint64_t{1} << 32, "/data/HUGE")});
    // A size of exactly 2^32 bytes fails inside the MemoryImage constructor, before anything is
    // written, and the message must name the source path.
    EXPECT_EQ(CodeOf([&] { MemoryImage image(std::move(root), Settings(false, true)); }, &message),
              -19024);
    EXPECT_NE(message.find("/data/HUGE"), std::string::npos) << message;
}

// Every descriptor's tag must carry the sector in which its first byte lies. In the second case
// the first 40 bytes run from 2000 to 2040 in sector 40, so the second descriptor is also tagged
// 40 and ends at 2140, which is sector 41, offset 92. The run of 20480 zeros advances 38 by ten
// sectors to 48.
TEST(DescriptorWriter, StampsEachDescriptorWithTheSectorItStartsIn) {
    struct Step {
        uint32_t length;  // 0: zeros
        uint32_t zeros;
        uint32_t location;
    };
    struct Case {
        const char* label;
        uint32_t sector;
        uint32_t offset;
        std::vector<Step> steps;
        uint32_t endSector;
        uint32_t endOffset;
    } cases[] = {
        {"one sector", 32, 0, {{2048, 0, 32}}, 33, 0},
        {"two short ones across a boundary", 40, 2000, {{40, 0, 40}, {100, 0, 40}}, 41, 92},
        {"zeros", 38, 0, {{0, 20480, 0}}, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VectorStream out;
        DescriptorWriter writer;
        writer.Init(&out, c.sector, c.sector, c.offset, 1);
        for (const Step& step : c.steps) {
            const size_t at = out.bytes.size();
            if (step.length == 0) {
                ASSERT_EQ(writer.WriteZeros(step.zeros), 0);
                continue;
            }
            udf::TerminatingDesc terminator;
            ASSERT_EQ(writer.WriteDescriptor(terminator, step.length), 0);
            EXPECT_EQ(TagLocation(std::span(out.bytes).subspan(at)), step.location);
        }
        EXPECT_EQ(writer.CurrentSector(), c.endSector);
        EXPECT_EQ(writer.ByteOffset(), c.endOffset);
    }
    // A descriptor longer than one sector is refused with -16025 and leaves the stream empty.
    VectorStream out;
    DescriptorWriter writer;
    writer.Init(&out, 0, 0, 0, 1);
    udf::TerminatingDesc terminator;
    EXPECT_EQ(writer.WriteDescriptor(terminator, 2049), -16025);
    EXPECT_TRUE(out.bytes.empty());
}

}  // namespace
}  // namespace lumora::imaging
