/*
 * Reads a UDF image made by mkudffs, the system's formatter, and checks that the toolkit's
 * descriptor readers accept it with good status and the expected values. The fixture formats a
 * 4096-block file as DVD media with UDF revision 0x0102 and the label LUMORA, then loads the whole
 * image into memory. The test follows the chain from the anchor through the main volume descriptor
 * sequence, the integrity descriptor, the file set descriptor and the root file entry to the root
 * folder's first entry. mkudffs must be installed; if the command fails, SetUp fails the test with
 * its output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "block.h"
#include "support/run_command.h"
#include "udf/anchor_volume_desc.h"
#include "udf/file_entry.h"
#include "udf/file_identifier_desc.h"
#include "udf/file_set_desc.h"
#include "udf/implement_use_volume_desc.h"
#include "udf/logical_volume_desc.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/primary_volume_desc.h"
#include "udf/status.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::udf {
namespace {

using testing::kBlockSize;

// An image made by the system's own UDF formatter, read with the toolkit.
class MkudffsImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process ID in the folder name keeps concurrent test processes apart.
        dir_ =
            std::filesystem::temp_directory_path() / ("lumora_mkudffs_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::path path = dir_ / "dvd.udf";
        // mkudffs formats an existing file, so it is created empty and then sized to 4096 blocks.
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, 4096 * kBlockSize);
        int status = 0;
        // stderr is merged into the output, so a failed run shows the formatter's message.
        std::string output = testing::RunCommand(
            "mkudffs --media-type=dvd --udfrev=0x0102 --label=LUMORA '" + path.string() + "' 2>&1",
            status);
        ASSERT_EQ(status, 0) << output;
        std::ifstream in(path, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The image must still be exactly 4096 blocks for every Sector call below to stay in
        // range.
        ASSERT_EQ(image_.size(), size_t{4096} * kBlockSize);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns one block; the sector must be below 4096, or subspan goes past the image.
    std::span<const uint8_t> Sector(uint32_t sector) const {
        return std::span(image_).subspan(size_t{sector} * kBlockSize, kBlockSize);
    }

    std::filesystem::path dir_;
    std::vector<uint8_t> image_;
};

TEST_F(MkudffsImage, DescriptorsReadWithGoodChecksAndValues) {
    AnchorVolumeDesc anchor;
    // The anchor volume descriptor is read from sector 256.
    anchor.Read(Sector(256));
    ASSERT_EQ(anchor.GetStatus(), kStatusGood);

    uint32_t first = anchor.mainVolDescSeqExtent.location;
    uint32_t count = anchor.mainVolDescSeqExtent.length / kBlockSize;
    // Keeps every Sector call in the loop inside the image.
    ASSERT_LT(first + count, 4096u);
    // partition and lvd live outside the loop because the later steps need the partition start and
    // the locations the logical volume descriptor records.
    PartitionDesc partition;
    LogicalVolumeDesc lvd(1);
    bool terminated = false;
    int seen = 0;
    // The walk stops at the terminating descriptor or at the end of the extent, whichever comes
    // first.
    for (uint32_t sector = first; sector < first + count && !terminated; ++sector) {
        // A block's first two bytes are its tag identifier; the braced list copies the sector into
        // a vector for Le16.
        uint16_t identifier = testing::Le16({Sector(sector).begin(), Sector(sector).end()}, 0);
        SCOPED_TRACE("sector " + std::to_string(sector) + " tag " + std::to_string(identifier));
        switch (identifier) {
            case PrimaryVolumeDesc::kTagIdentifier: {
                PrimaryVolumeDesc pvd;
                pvd.Read(Sector(sector));
                ASSERT_EQ(pvd.GetStatus(), kStatusGood);
                EXPECT_EQ(pvd.volumeIdentifier.Text(), UdfString("LUMORA"));
                ++seen;
                break;
            }
            case OSTAVolumeDesc::kTagIdentifier: {
                OSTAVolumeDesc info;
                info.Read(Sector(sector));
                ASSERT_EQ(info.GetStatus(), kStatusGood);
                EXPECT_EQ(info.OSTAImplID.IdentifierText().substr(0, 12), "*UDF LV Info");
                EXPECT_EQ(info.OSTAImplID.udfRevision, 0x0102);
                ++seen;
                break;
            }
            case PartitionDesc::kTagIdentifier:
                partition.Read(Sector(sector));
                ASSERT_EQ(partition.GetStatus(), kStatusGood);
                EXPECT_EQ(partition.partitionContents.IdentifierText().substr(0, 6), "+NSR02");
                ++seen;
                break;
            case LogicalVolumeDesc::kTagIdentifier:
                lvd.Read(Sector(sector));
                ASSERT_EQ(lvd.GetStatus(), kStatusGood);
                EXPECT_EQ(lvd.logicalBlockSize, kBlockSize);
                EXPECT_EQ(lvd.domainID.udfRevision, 0x0102);
                EXPECT_EQ(lvd.partitionMapTable.Count(), 1u);
                ++seen;
                break;
            case UnallocatedSpaceDesc::kTagIdentifier: {
                UnallocatedSpaceDesc space;
                space.Read(Sector(sector));
                ASSERT_EQ(space.GetStatus(), kStatusGood);
                ++seen;
                break;
            }
            case TerminatingDesc::kTagIdentifier: {
                TerminatingDesc terminator;
                terminator.Read(Sector(sector));
                ASSERT_EQ(terminator.GetStatus(), kStatusGood);
                terminated = true;
                break;
            }
            default:
                break;
        }
    }
    EXPECT_TRUE(terminated);
    // Five descriptor types are counted above; a repeated descriptor would also raise the count.
    EXPECT_EQ(seen, 5);

    LogicalVolumeIntegrityDesc lvid(1);
    // The integrity descriptor is read from the first sector of the integrity sequence that the
    // logical volume descriptor names.
    lvid.Read(Sector(lvd.integritySeqExtent.location));
    ASSERT_EQ(lvid.GetStatus(), kStatusGood);
    EXPECT_EQ(lvid.integrityType_, LogicalVolumeIntegrityDesc::kClose);
    // A fresh image has the root folder as its only directory and no files.
    EXPECT_EQ(lvid.numDirectories, 1u);
    EXPECT_EQ(lvid.numFiles, 0u);
    EXPECT_EQ(lvid.MinimumUDFReadRevision, 0x0102);

    uint32_t start = partition.partStartLoc;
    FileSetDesc fsd;
    // Logical block numbers are relative to the partition start, which is added to reach an image
    // sector.
    fsd.Read(Sector(start + lvd.logicalVolContentsUse.location.logicalBlockNo));
    ASSERT_EQ(fsd.GetStatus(), kStatusGood);
    EXPECT_EQ(fsd.domainID.IdentifierText().substr(0, 19), "*OSTA UDF Compliant");

    FileEntry root(0, ADTable::kShort);
    root.Read(Sector(start + fsd.rootDirICB.location.logicalBlockNo));
    ASSERT_EQ(root.GetStatus(), kStatusGood);
    EXPECT_EQ(root.icbTag.fileType, IcbTag::kFileTypeDirectory);

    // The root folder holds only its parent entry, embedded or in an extent of its own.
    std::span<const uint8_t> folder;
    // The folder's data may be embedded in the entry or placed in a block of its own; both layouts
    // are accepted.
    if (root.AllocDescs().Type() == ADTable::kEmbedded) {
        folder = root.AllocDescs().Embedded();
    } else {
        ASSERT_EQ(root.AllocDescs().Type(), ADTable::kShort);
        folder = Sector(start + root.AllocDescs().Shorts()[0].position);
    }
    FileIdentifierDesc parent;
    parent.Read(folder);
    ASSERT_EQ(parent.GetStatus(), kStatusGood);
    EXPECT_TRUE(parent.parent.IsSet());
    EXPECT_TRUE(parent.directory.IsSet());
    EXPECT_EQ(parent.LenFileID(), 0);
    // The parent entry has an empty name and is 40 bytes; the root's information length must equal
    // it, so the folder holds nothing else.
    EXPECT_EQ(parent.DescriptorLength(), root.infoLength);
}

}  // namespace
}  // namespace lumora::udf
