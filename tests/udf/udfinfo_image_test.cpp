/*
 * Builds a small UDF volume in memory, sector by sector, from the toolkit's descriptor classes,
 * and checks it three ways. The udfinfo command reads the volume's summary, the 7zz archiver lists
 * the folders and extracts the one file, and every placed descriptor is read back and written
 * again byte for byte. MinimalImage does all its writing in its constructor and records each
 * descriptor with a factory for an empty object of the same kind. The UdfImage fixture owns one
 * image per test and a scratch folder to save it into.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

// The partition takes sectors 257 to 288, just after the first anchor at sector 256;
// kImageSectors, 257 + 32 + 1 = 290, leaves sector 289 as the last one for the second anchor.
constexpr uint32_t kPartitionStart = 257;
constexpr uint32_t kPartitionLength = 32;
constexpr uint32_t kImageSectors = kPartitionStart + kPartitionLength + 1;
// Logical blocks inside the partition.
constexpr uint32_t kFileSetBlock = 0;
// These are partition-relative block numbers, so block 2 lands in sector 257 + 2 = 259; blocks 0
// to 7 are used, which is where the integrity descriptor's free count of 32 - 8 = 24 comes from.
constexpr uint32_t kRootEntryBlock = 2;
constexpr uint32_t kRootDataBlock = 3;
constexpr uint32_t kVideoTsEntryBlock = 4;
constexpr uint32_t kVideoTsDataBlock = 5;
constexpr uint32_t kIfoEntryBlock = 6;
constexpr uint32_t kIfoDataBlock = 7;
// The file's recorded length; only these 100 bytes of its data block count as content, and the
// archiver test expects exactly this many.
constexpr uint32_t kIfoSize = 100;

using Factory = std::function<std::unique_ptr<TaggedDescriptor>()>;

// A small UDF 1.02 volume laid out sector by sector from the toolkit's descriptors, with a
// record of where each descriptor went so that the test can read them back.
class MinimalImage {
  public:
    // The buffer starts zeroed, so the sectors nothing writes to, 0 to 15 among them, stay zero.
    // Each Write step puts its descriptors at fixed sectors, so no step depends on another's
    // output.
    MinimalImage() : bytes_(size_t{kImageSectors} * kBlockSize, 0) {
        WriteRecognitionSequence();
        WriteVolumeDescriptorSequence(32);
        WriteVolumeDescriptorSequence(48);
        WriteIntegritySequence();
        WriteAnchor(256);
        WriteAnchor(kImageSectors - 1);
        WriteFileSet();
        WriteTree();
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The read-only view that the read-back test hands to Read; it always spans one whole block.
    std::span<const uint8_t> SectorBytes(uint32_t sector) const {
        return std::span(bytes_).subspan(size_t{sector} * kBlockSize, kBlockSize);
    }

    // sector is the absolute sector, and location is the value written into the tag. The two are
    // equal outside the partition, while inside it location is the partition-relative block. make
    // builds an empty object of the same kind, and written holds only the descriptor's own length
    // of bytes.
    struct Placed {
        uint32_t sector;
        uint32_t location;
        Factory make;
        std::vector<uint8_t> written;
    };
    const std::vector<Placed>& Descriptors() const { return placed_; }

  private:
    std::span<uint8_t> Sector(uint32_t sector) {
        return std::span(bytes_).subspan(size_t{sector} * kBlockSize, kBlockSize);
    }

    // Writes the descriptor at a sector with the given tag location and remembers it.
    void Put(TaggedDescriptor& d, uint32_t sector, uint32_t location, Factory make) {
        // The tag location is passed separately from the sector so that partition descriptors
        // carry their partition-relative block rather than their absolute sector.
        d.Write(Sector(sector), location);
        // ASSERT in a void helper returns only from Put, so a failed write is left unrecorded
        // while the constructor goes on writing the rest.
        ASSERT_EQ(d.GetStatus(), kStatusGood) << "sector " << sector;
        // Only DescriptorLength bytes are kept, so the read-back comparison ignores the unused
        // tail of the sector.
        auto data = Sector(sector).first(d.DescriptorLength());
        placed_.push_back({sector, location, std::move(make), {data.begin(), data.end()}});
    }
    void PutVolume(TaggedDescriptor& d, uint32_t sector, Factory make) {
        Put(d, sector, sector, std::move(make));
    }
    void PutInPartition(TaggedDescriptor& d, uint32_t block, Factory make) {
        Put(d, kPartitionStart + block, block, std::move(make));
    }

    // Three sectors, 16 to 18. Byte 0 is left zero, bytes 1 to 5 take the identifier and byte 6 is
    // set to 1. These sectors are written directly and never go into placed_, so the read-back
    // test does not cover them.
    void WriteRecognitionSequence() {
        const char* identifiers[] = {"BEA01", "NSR02", "TEA01"};
        for (uint32_t i = 0; i < 3; ++i) {
            std::span<uint8_t> s = Sector(16 + i);
            std::copy_n(identifiers[i], 5, s.begin() + 1);
            s[6] = 1;
        }
    }

    // Called twice, for the main sequence at 32 and the reserve at 48. Each call writes the same
    // six descriptors at first to first + 5, inside the 16-block extents the anchors point to.
    void WriteVolumeDescriptorSequence(uint32_t first) {
        PrimaryVolumeDesc pvd;
        // Sequence numbers rise 0 to 4 in the order the descriptors are placed.
        pvd.volDescSeqNo = 0;
        pvd.volumeIdentifier.SetText("LUMORA_TEST");
        pvd.volumeSeqNo = 1;
        pvd.maxVolumeSeqNo = 1;
        pvd.interchgLvl = 2;
        pvd.volumeSetID.SetText("0123456789abcdefLUMORA");
        PutVolume(pvd, first, [] { return std::make_unique<PrimaryVolumeDesc>(); });

        OSTAVolumeDesc info;
        info.volDescSeqNo = 1;
        info.logicalVolumeID.SetText("LUMORA_TEST");
        PutVolume(info, first + 1, [] { return std::make_unique<OSTAVolumeDesc>(); });

        PartitionDesc partition;
        partition.volDescSeqNo = 2;
        partition.accessType = 1;
        partition.partStartLoc = kPartitionStart;
        partition.partLength = kPartitionLength;
        PutVolume(partition, first + 2, [] { return std::make_unique<PartitionDesc>(); });

        // One partition map, whose volume sequence number of 1 matches the primary descriptor's.
        LogicalVolumeDesc lvd(1);
        lvd.volDescSeqNo = 3;
        lvd.logicalVolumeID.SetText("LUMORA_TEST");
        lvd.logicalBlockSize = kBlockSize;
        lvd.logicalVolContentsUse.length.Set(kBlockSize);
        // The file set is found at block 0 of the partition, where WriteFileSet puts it.
        lvd.logicalVolContentsUse.location.logicalBlockNo = kFileSetBlock;
        lvd.partitionMapTable.At(0).volumeSeqNo = 1;
        // Two blocks starting at sector 64, covering the integrity descriptor and its terminator.
        // Extents here take the byte length first, then the location.
        lvd.integritySeqExtent.Set(2 * kBlockSize, 64);
        PutVolume(lvd, first + 3, [] { return std::make_unique<LogicalVolumeDesc>(1); });

        UnallocatedSpaceDesc space;
        space.volDescSeqNo = 4;
        // A length of 24 with nothing set beyond the header leaves the descriptor with no extents
        // listed.
        space.SetDescriptorLength(24);
        PutVolume(space, first + 4, [] { return std::make_unique<UnallocatedSpaceDesc>(); });

        TerminatingDesc terminator;
        PutVolume(terminator, first + 5, [] { return std::make_unique<TerminatingDesc>(); });
    }

    void WriteIntegritySequence() {
        LogicalVolumeIntegrityDesc lvid(1);
        lvid.integrityType_ = LogicalVolumeIntegrityDesc::kClose;
        // One more than the largest unique ID any entry receives, which is 17 for the file.
        lvid.uniqueID = 18;
        // 32 - (7 + 1) = 24 free blocks, because blocks 0 to 7 are in use.
        lvid.freeSpaceTable.At(0) = kPartitionLength - (kIfoDataBlock + 1);
        lvid.sizeTable.At(0) = kPartitionLength;
        // One file and two folders (the root and VIDEO_TS), matching the tree; the udfinfo test
        // expects numfiles=1 and numdirs=2.
        lvid.numFiles = 1;
        lvid.numDirectories = 2;
        // 0x0102 is the revision that the udfinfo test expects to see reported as udfrev=1.02.
        lvid.MinimumUDFReadRevision = 0x0102;
        lvid.MinimumUDFWriteRevision = 0x0102;
        lvid.MaximumUDFWriteRevision = 0x0102;
        PutVolume(lvid, 64, [] { return std::make_unique<LogicalVolumeIntegrityDesc>(1); });
        TerminatingDesc terminator;
        PutVolume(terminator, 65, [] { return std::make_unique<TerminatingDesc>(); });
    }

    void WriteAnchor(uint32_t sector) {
        AnchorVolumeDesc anchor;
        // Both anchors point to 16-block extents at sectors 32 and 48, where
        // WriteVolumeDescriptorSequence is called.
        anchor.mainVolDescSeqExtent.Set(16 * kBlockSize, 32);
        anchor.reserveVolDescSeqExtent.Set(16 * kBlockSize, 48);
        PutVolume(anchor, sector, [] { return std::make_unique<AnchorVolumeDesc>(); });
    }

    void WriteFileSet() {
        FileSetDesc fsd;
        fsd.interchgLevel = 3;
        fsd.logicalVolumeID.SetText("LUMORA_TEST");
        fsd.fileSetID.SetText("LUMORA_TEST");
        // The root folder's entry is at block 2; the terminator follows the file set at block 1.
        fsd.rootDirICB.length.Set(kBlockSize);
        fsd.rootDirICB.location.logicalBlockNo = kRootEntryBlock;
        PutInPartition(fsd, kFileSetBlock, [] { return std::make_unique<FileSetDesc>(); });
        TerminatingDesc terminator;
        PutInPartition(terminator, kFileSetBlock + 1,
                       [] { return std::make_unique<TerminatingDesc>(); });
    }

    // Writes the folder entries one after another into a data block; answers their length.
    uint32_t WriteFolder(uint32_t dataBlock, uint32_t parentEntry, const char* child,
                         bool childIsFolder, uint32_t childEntry) {
        // at counts the bytes already written into the folder's data block. Both entries share one
        // block, which holds because each is far shorter than a block.
        uint32_t at = 0;
        FileIdentifierDesc fid;
        // The first entry is the parent entry, pointing at parentEntry; for the root, that is the
        // root's own entry.
        fid.parent.Set(true);
        fid.directory.Set(true);
        fid.icb.length.Set(kBlockSize);
        fid.icb.location.logicalBlockNo = parentEntry;
        std::span<uint8_t> data = Sector(kPartitionStart + dataBlock);
        // Identifier descriptors are tagged with the partition-relative data block, not the
        // absolute sector.
        fid.Write(data, dataBlock);
        EXPECT_EQ(fid.GetStatus(), kStatusGood);
        at += fid.DescriptorLength();

        // The same object is reused for the child entry, which is written right after the parent
        // entry at offset at.
        fid.Reset();
        fid.directory.Set(childIsFolder);
        fid.icb.length.Set(kBlockSize);
        fid.icb.location.logicalBlockNo = childEntry;
        fid.SetFileIdentifier(UdfString(child));
        fid.Write(data.subspan(at), dataBlock);
        EXPECT_EQ(fid.GetStatus(), kStatusGood);
        // The sum of both descriptor lengths becomes the folder's information length in its file
        // entry.
        return at + fid.DescriptorLength();
    }

    // Each entry has one short allocation descriptor whose extent length equals length, so every
    // file or folder fits in the single block given by dataBlock.
    void WriteEntry(uint32_t block, uint8_t fileType, uint16_t links, uint64_t uniqueID,
                    uint32_t length, uint32_t dataBlock) {
        FileEntry fe(1, ADTable::kShort);
        fe.icbTag.fileType = fileType;
        // The folder and file permission values differ and are taken as they stand; the round trip
        // only needs them to survive Read and Write.
        fe.permissions_all.value = fileType == IcbTag::kFileTypeDirectory ? 0x14A5 : 0x1084;
        fe.fileLinkCount = links;
        fe.infoLength = length;
        fe.logicalBlocksRecorded = 1;
        // All three times are set from 0, so the image's bytes come out the same on every run.
        fe.accessTime.SetFromTime(0);
        fe.modifyTime = fe.accessTime;
        fe.attributeTime = fe.accessTime;
        fe.uniqueID = uniqueID;
        fe.ShortADs()[0].length.Set(length);
        fe.ShortADs()[0].position = dataBlock;
        PutInPartition(fe, block, [] { return std::make_unique<FileEntry>(0, ADTable::kShort); });
    }

    // Each folder's data is written before its entry, because the entry's information length is
    // the length WriteFolder answers.
    void WriteTree() {
        uint32_t rootLength =
            WriteFolder(kRootDataBlock, kRootEntryBlock, "VIDEO_TS", true, kVideoTsEntryBlock);
        WriteEntry(kRootEntryBlock, IcbTag::kFileTypeDirectory, 2, 0, rootLength, kRootDataBlock);
        // VIDEO_TS's parent entry points back to the root's entry at block 2.
        uint32_t videoTsLength =
            WriteFolder(kVideoTsDataBlock, kRootEntryBlock, "VIDEO_TS.IFO", false, kIfoEntryBlock);
        // Unique IDs 16 and 17 go to VIDEO_TS and the file, while the root gets 0.
        WriteEntry(kVideoTsEntryBlock, IcbTag::kFileTypeDirectory, 1, 16, videoTsLength,
                   kVideoTsDataBlock);
        WriteEntry(kIfoEntryBlock, IcbTag::kFileTypeFile, 1, 17, kIfoSize, kIfoDataBlock);
        std::span<uint8_t> ifo = Sector(kPartitionStart + kIfoDataBlock);
        // Copies twelve characters without the terminating zero; the rest of the block stays zero.
        std::copy_n("DVDVIDEO-VMG", 12, ifo.begin());
    }

    std::vector<uint8_t> bytes_;
    std::vector<Placed> placed_;
};

class UdfImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // Adding the process ID and the test name gives each test its own folder, so parallel runs
        // do not collide; TearDown removes it with everything inside.
        dir_ = std::filesystem::temp_directory_path() /
               ("lumora_udf_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path SaveImage() {
        // Writes the whole image, all 290 sectors, and the external commands read this file.
        std::filesystem::path path = dir_ / "minimal.udf";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image_.Bytes().data()),
                   static_cast<std::streamsize>(image_.Bytes().size()));
        return path;
    }

    std::filesystem::path dir_;
    MinimalImage image_;
};

TEST_F(UdfImage, UdfinfoReadsTheAssembledVolume) {
    std::filesystem::path path = SaveImage();
    int status = 0;
    // stderr is merged into the output so a failed run shows the tool's message in the assertion.
    std::string info = testing::RunCommand("udfinfo '" + path.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << info;
    // Each expected line matches a value the image sets: the logical volume ID, the 0x0102
    // revisions, kClose, the file and folder counts, and the block size.
    for (const char* line :
         {"label=LUMORA_TEST\n", "udfrev=1.02\n", "integrity=closed\n", "numfiles=1\n",
          "numdirs=2\n", "blocksize=2048\n", "accesstype=readonly\n"}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << "in:\n" << info;
    }
}

// A second independent reader walks the file set, the folders and the file's extent.
TEST_F(UdfImage, ArchiverListsAndExtractsTheFile) {
    std::filesystem::path path = SaveImage();
    int status = 0;
    // -slt lists each item as Key = Value lines, so a folder and the file are matched as
    // consecutive lines, including the file's size of 100.
    std::string listing =
        testing::RunCommand("7zz l -ba -slt '" + path.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << listing;
    EXPECT_NE(listing.find("Path = VIDEO_TS\nFolder = +\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Path = VIDEO_TS/VIDEO_TS.IFO\nFolder = -\nSize = 100\n"),
              std::string::npos)
        << listing;

    // -so sends the file to stdout, and stderr is dropped so data holds only the file's bytes.
    std::string data = testing::RunCommand(
        "7zz e -so '" + path.string() + "' VIDEO_TS/VIDEO_TS.IFO 2>/dev/null", status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(data.size(), kIfoSize);
    EXPECT_EQ(data.substr(0, 12), "DVDVIDEO-VMG");
}

// Covers every descriptor recorded by Put, in both sequences, both anchors and the partition. The
// written block is cut to the recorded length before comparing, because Block's size is not the
// descriptor's.
TEST_F(UdfImage, EveryDescriptorReadsBackAsWritten) {
    for (const auto& placed : image_.Descriptors()) {
        auto back = placed.make();
        back->Read(image_.SectorBytes(placed.sector));
        ASSERT_EQ(back->GetStatus(), kStatusGood) << "sector " << placed.sector;
        std::vector<uint8_t> again = testing::Block();
        back->Write(again, placed.location);
        again.resize(placed.written.size());
        EXPECT_EQ(again, placed.written) << "sector " << placed.sector;
    }
}

}  // namespace
}  // namespace lumora::udf
