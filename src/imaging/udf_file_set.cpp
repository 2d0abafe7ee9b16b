// The UDF file set: file set descriptor, file entries with their extended attributes, and the
// file identifiers of every directory, laid out level by level.
#include <algorithm>
#include <vector>

#include "imaging/udf_builder.h"
#include "imaging/udf_dates.h"
#include "udf/ad_table.h"
#include "udf/extended_attr_header_desc.h"
#include "udf/file_entry.h"
#include "udf/file_identifier_desc.h"
#include "udf/file_set_desc.h"
#include "udf/udf_ea.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::imaging {

namespace {

constexpr uint32_t kBlock = 2048;
// The longest extent one short allocation descriptor records: 30 bits, whole blocks.
constexpr uint64_t kLargestExtent = 0x40000000 - kBlock;

// One byte per character when every character fits in 8 bits, and two bytes each as soon as one
// does not. For example, "abc" is 3 bytes, but a 3-character name holding one character above 0xFF
// is 6.
uint32_t IdentifierBytes(std::u16string_view name) {
    const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
    return static_cast<uint32_t>(name.size() * (wide ? 2 : 1));
}

uint32_t BlocksOf(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + kBlock - 1) / kBlock);
}

// Big-endian fields of the 32 bytes of Finder information.
uint32_t Big32(const std::array<uint8_t, 32>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
uint16_t Big16(const std::array<uint8_t, 32>& b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// The extended attribute area of a file entry: header, free space, then the kinds.
class AttributeArea {
  public:
    // Only a pointer is kept, so each attribute added must still exist when Write runs. The length
    // grows by each attribute's own length.
    void Add(const udf::UdfEA& attribute) {
        attributes_.push_back(&attribute);
        length_ += attribute.attributeLength;
    }
    uint32_t Length() const { return length_; }
    // The header puts the implementation attributes right after itself and the application
    // attributes at the total length, so no application attributes follow. Attributes are written
    // back to back after the header, and the first nonzero status stops the write.
    uint32_t Write(std::span<uint8_t> area, uint32_t block) const {
        udf::ExtendedAttrHeaderDesc header;
        header.implAttrLocation = udf::ExtendedAttrHeaderDesc::kLength;
        header.appAttrLocation = length_;
        header.Write(area, block);
        if (uint32_t status = header.GetStatus(); status != 0) return status;
        size_t at = udf::ExtendedAttrHeaderDesc::kLength;
        for (const udf::UdfEA* attribute : attributes_) {
            if (uint32_t status = attribute->Write(area.subspan(at)); status != 0) return status;
            at += attribute->attributeLength;
        }
        return 0;
    }

  private:
    std::vector<const udf::UdfEA*> attributes_;
    // Starts at the header length so that Length() includes the header.
    uint32_t length_ = udf::ExtendedAttrHeaderDesc::kLength;
};

}  // namespace

// Works depth first. The identifier bytes start at 40 for the parent identifier, and each child
// adds its name bytes plus 42, rounded down to a multiple of 4. A 5-byte name adds 44.
void UDFBuilder::SizeUdfDirectories(ImageEntry& directory, uint32_t& blocks,
                                    uint32_t& directoryCount, uint32_t& fileCount) {
    uint32_t identifierBytes = 40;
    uint32_t subdirectories = 0;
    uint32_t files = 0;
    for (ImageEntry& entry : directory.entries) {
        identifierBytes += (IdentifierBytes(entry.name_udf) + 42) / 4 * 4;
        if (entry.is_directory) {
            SizeUdfDirectories(entry, blocks, directoryCount, fileCount);
            ++subdirectories;
        } else {
            // A file with a resource fork needs two file entries, one for each fork.
            files += entry.resourceSize != 0 ? 2 : 1;
        }
    }
    directory.directory_size_udf = identifierBytes;
    directory.link_count = subdirectories + 1;
    ++directoryCount;
    fileCount += files;
    // Adds the identifier blocks, one block per file entry and one for the directory's own entry;
    // subdirectories were added by the recursion. For example, 300 identifier bytes with two plain
    // files and one forked file give 1 + 4 + 1 = 6 blocks.
    blocks += BlocksOf(identifierBytes) + files + 1;
}

int UDFBuilder::WriteFileEntry(ImageEntry& entry, uint32_t block, bool isRoot, bool resourceFork) {
    const uint32_t areaStart = udfAreaStart_;
    uint64_t length = 0;
    uint32_t position = 0;
    if (resourceFork) {
        // The fork length plus 4145, rounded down to whole blocks: a 1000-byte fork gives 5145 /
        // 2048 × 2048 = 4096.
        length = (uint64_t{entry.resourceSize} + 4145) / kBlock * kBlock;
        position = entry.resource_extent - areaStart;
    } else if (entry.is_directory) {
        length = entry.directory_size_udf;
        position = entry.extent_udf;
    } else {
        length = entry.cooked_size;
        // File positions are made relative to the UDF area start; directory extents already are.
        position = entry.extent - areaStart;
    }
    // One short descriptor per 0x3FFFF800 bytes, and at least one even for an empty entry:
    // 0x80000000 bytes need 3.
    const size_t extents =
        std::max<size_t>(1, static_cast<size_t>((length + kLargestExtent - 1) / kLargestExtent));
    udf::FileEntry fe(extents, udf::ADTable::kShort);
    fe.icbTag.fileType = resourceFork         ? 8
                         : entry.is_directory ? udf::IcbTag::kFileTypeDirectory
                                              : udf::IcbTag::kFileTypeFile;
    fe.permissions_all.value = resourceFork ? 0x7FFF : entry.is_directory ? 0x14A5 : 0x1084;
    fe.fileLinkCount = static_cast<uint16_t>(resourceFork         ? 0
                                             : entry.is_directory ? entry.link_count
                                                                  : 1);
    fe.uid = 0xFFFFFFFF;
    fe.gid = 0xFFFFFFFF;
    fe.infoLength = length;
    // A resource-fork length is already a multiple of the block size; other lengths are rounded
    // up.
    fe.logicalBlocksRecorded = resourceFork ? length / kBlock : BlocksOf(length);
    fe.accessTime = TimeStampFromDateString(entry.recording_date);
    fe.modifyTime = fe.accessTime;
    fe.attributeTime = fe.accessTime;
    fe.checkpoint = 1;
    // The fork sits one block after its file, so its ID, block + 1 + 15, equals its file's block +
    // 16. The root gets 0.
    fe.uniqueID = resourceFork ? block + 15 : (isRoot ? 0 : block + 16);
    uint64_t left = length;
    // Each descriptor takes the largest extent or whatever is left and moves the position on by
    // whole blocks. For example, 0x50000000 bytes become 0x3FFFF800 and then 0x10000800.
    for (udf::ShortAD& ad : fe.ShortADs()) {
        const uint64_t piece = std::min(left, kLargestExtent);
        ad.length.Set(static_cast<uint32_t>(piece));
        ad.position = position;
        position += static_cast<uint32_t>(piece / kBlock);
        left -= piece;
    }

    if (!resourceFork) {
        // A file with a resource fork points its extended-attribute ICB at the next block, the one
        // WriteUdfFileSet gives the fork's entry.
        if (!entry.is_directory && entry.resourceSize != 0) {
            fe.extAttrICB.length.Set(kBlock);
            fe.extAttrICB.location.logicalBlockNo = block + 1;
        }
        AttributeArea area;
        // The free-space attribute always comes first. The other attributes are built up front and
        // added only when the entry's kind needs them.
        udf::FreeEASpaceEA freeSpace = udf::UdfEA::InitFreeEASpace(52);
        area.Add(freeSpace);
        udf::CgmsInfoEA cgms = udf::UdfEA::InitDvdCgms();
        udf::MacVolumeInfoEA volumeInfo = udf::UdfEA::InitMacVolumeInfo();
        udf::MacFinderInfoDirEA folderInfo = udf::UdfEA::InitMacFinderInfoDir();
        udf::MacFinderInfoEA fileInfo = udf::UdfEA::InitMacFinderInfo();
        const auto& f = entry.finderInfo;
        // Directories in the AV folders get the CGMS attribute but no Finder information. The root
        // also gets Mac volume information with the build time and a zero backup date.
        if (entry.is_directory) {
            if (entry.IsAV) area.Add(cgms);
            if (isRoot) {
                volumeInfo.lastModificationDate.SetFromTime(now_);
                volumeInfo.lastBackupDate.SetFromTime(0);
                area.Add(volumeInfo);
            }
            if (!entry.IsAV) {
                folderInfo.directoryInfo = {Big16(f, 0), Big16(f, 2),  Big16(f, 4),  Big16(f, 6),
                                            Big16(f, 8), Big16(f, 10), Big16(f, 12), Big16(f, 14)};
                area.Add(folderInfo);
            }
        } else {
            // Only files marked by AddSecurityInformation carry protection values. A cgms of 0
            // keeps the default byte, and cgms 2 gives 0x80 | 0x20 = 0xA0.
            if (entry.needs_sector_header) {
                if (entry.cgms != 0)
                    cgms.cgmsInfo = static_cast<uint8_t>(0x80 | ((entry.cgms & 3) << 4));
                cgms.protectionSystemInfo = entry.protectionSystemType;
            }
            // Every file gets a CGMS attribute, whether it is protected or not.
            area.Add(cgms);
            if (!entry.IsAV) {
                // Finder fields are read big-endian from fixed offsets in the entry's 32 bytes.
                fileInfo.fileInfo = {Big32(f, 0),  Big32(f, 4),  Big16(f, 8),
                                     Big16(f, 10), Big16(f, 12), Big16(f, 14)};
                fileInfo.extendedFileInfo.iconID = Big16(f, 16);
                fileInfo.extendedFileInfo.script = f[24];
                fileInfo.extendedFileInfo.extendedFlags = f[25];
                fileInfo.extendedFileInfo.comment = Big16(f, 26);
                fileInfo.extendedFileInfo.putAwayFolder = Big32(f, 28);
                fileInfo.resourceForkDataLength = entry.resourceSize;
                fileInfo.resourceForkAllocatedLength = entry.resourceSize;
                area.Add(fileInfo);
            }
        }
        // The buffer must be sized for the attribute area before the area is written into it.
        if (uint32_t status = fe.PrepareBuffer(kBlock, area.Length()); status != 0) {
            return static_cast<int>(status);
        }
        if (uint32_t status = area.Write(fe.ExtendedAttrs(), block); status != 0) {
            return static_cast<int>(status);
        }
    }
    // Resource-fork entries reach here with no extended-attribute area.
    return descriptorWriter_.WriteDescriptor(fe, kBlock);
}

int UDFBuilder::WriteIdentifiers(ImageEntry& directory, uint32_t parentEntryBlock,
                                 uint32_t& nextChildBlock) {
    // Remembered so that the padding below can fill the directory to its planned sector count.
    const uint32_t firstBlock = descriptorWriter_.CurrentSector();
    // The first identifier points at the parent's file entry block; the root passes its own block.
    udf::FileIdentifierDesc parent;
    parent.directory.Set(true);
    parent.parent.Set(true);
    parent.icb.length.Set(kBlock);
    parent.icb.location.logicalBlockNo = parentEntryBlock;
    if (int result = descriptorWriter_.WriteDescriptor(parent, parent.DescriptorLength());
        result != 0) {
        return result;
    }
    for (ImageEntry& entry : directory.entries) {
        udf::FileIdentifierDesc fid;
        fid.directory.Set(entry.is_directory);
        fid.icb.length.Set(kBlock);
        fid.icb.location.logicalBlockNo = nextChildBlock;
        udf::UdfString name;
        name.Assign(entry.name_udf);
        if (uint32_t status = fid.SetFileIdentifier(name); status != 0) {
            return static_cast<int>(status);
        }
        // Child blocks are handed out in entry order, two for a file with a resource fork. This
        // matches how WriteUdfFileSet queues the children.
        nextChildBlock += !entry.is_directory && entry.resourceSize != 0 ? 2 : 1;
        if (int result = descriptorWriter_.WriteDescriptor(fid, fid.DescriptorLength());
            result != 0) {
            return result;
        }
    }
    // Pads with zeros up to the end of the directory's planned sectors; nothing is written if the
    // identifiers already reach that point.
    const uint32_t end = (firstBlock + directory.sectors_udf) * kBlock;
    const uint32_t at = descriptorWriter_.CurrentSector() * kBlock + descriptorWriter_.ByteOffset();
    return at < end ? descriptorWriter_.WriteZeros(end - at) : 0;
}

int UDFBuilder::WriteUdfFileSet(rt_stream& target, ImageEntry& root, uint32_t areaStart) {
    // Blocks count from areaStart. The file set descriptor and terminator come first, and the
    // root's file entry is at block 2.
    descriptorWriter_.Init(&target, areaStart, 0, 0, 1);
    nextUdfBlock_ = 2;
    udf::FileSetDesc fileSet;
    fileSet.recordDateTime = TimeStampFromDateString(root.recording_date);
    fileSet.interchgLevel = 3;
    fileSet.maxInterchgLevel = 3;
    udf::UdfString volumeId;
    // The logical volume ID takes up to 126 characters of the volume ID, and the file set ID up to
    // 30.
    volumeId.Assign(std::u16string_view(volume_.volume_id).substr(0, 126));
    fileSet.logicalVolumeID.SetText(volumeId);
    volumeId.Assign(std::u16string_view(volume_.volume_id).substr(0, 30));
    fileSet.fileSetID.SetText(volumeId);
    fileSet.rootDirICB.length.Set(kBlock);
    fileSet.rootDirICB.location.logicalBlockNo = 2;
    fileSet.domainID.SetWriteProtect(3);
    udf::TerminatingDesc terminator;
    if (int result = descriptorWriter_.WriteDescriptor(fileSet, kBlock); result != 0) return result;
    if (int result = descriptorWriter_.WriteDescriptor(terminator, kBlock); result != 0) {
        return result;
    }

    struct Item {
        ImageEntry* entry;
        uint32_t block;
        uint32_t parentBlock;
    };
    // Breadth first: the root is its own parent, and block 3 is the first free block after the
    // root's entry.
    std::vector<Item> level{{&root, 2, 2}};
    nextUdfBlock_ = 3;
    while (!level.empty()) {
        // First pass over a level: each directory reserves its identifier blocks at the running
        // counter. Then each entry's file entry, plus its fork's, is written with its assigned
        // block.
        for (Item& item : level) {
            ImageEntry& entry = *item.entry;
            if (entry.is_directory) {
                entry.extent_udf = nextUdfBlock_;
                entry.sectors_udf = BlocksOf(entry.directory_size_udf);
                entry.directory_number_udf = item.block;
                nextUdfBlock_ += entry.sectors_udf;
            }
            if (int result = WriteFileEntry(entry, item.block, item.entry == &root, false);
                result != 0) {
                return result;
            }
            if (!entry.is_directory && entry.resourceSize != 0) {
                if (int result = WriteFileEntry(entry, item.block + 1, false, true); result != 0) {
                    return result;
                }
            }
        }
        std::vector<Item> next;
        // Second pass over a level: each directory writes its identifiers, and its children get
        // consecutive blocks starting at the counter. For example, counter 10 with a plain file
        // and a forked file gives blocks 10 and 11, and the counter moves to 13.
        for (Item& item : level) {
            if (!item.entry->is_directory) continue;
            uint32_t childBlock = nextUdfBlock_;
            if (int result = WriteIdentifiers(*item.entry, item.parentBlock, childBlock);
                result != 0) {
                return result;
            }
            uint32_t block = nextUdfBlock_;
            for (ImageEntry& child : item.entry->entries) {
                next.push_back({&child, block, item.block});
                block += !child.is_directory && child.resourceSize != 0 ? 2 : 1;
            }
            nextUdfBlock_ = childBlock;
        }
        // The children become the next level; the loop ends when a level has no children.
        level = std::move(next);
    }
    return 0;
}

}  // namespace lumora::imaging
