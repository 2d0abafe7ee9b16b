// Sizing, path tables and directory records of the ISO 9660 and Joliet hierarchies.
#include <functional>

#include "imaging/imaging_messages.h"
#include "imaging/iso_records.h"
#include "imaging/udf_builder.h"
#include "runtime/diagnostics_sink.h"

namespace lumora::imaging {

namespace {

// Lays out the ISO 9660 and Joliet hierarchies of a UDFBuilder in passes that share the ImageEntry
// tree. SizeFiles gives each file its sector count and recorded length, and SizeDirectories packs
// each folder's records into sectors and totals the path table bytes. WritePathTables then numbers
// the folders and assigns their extents level by level, and WriteDirectories writes the folders in
// that same level order, so each folder lands at the extent its path table and its parent's record
// name. For ISO 9660 the sizing pass must run before the writing passes, since it sets
// has_iso_directory, which HasRecord reads.
constexpr uint32_t kSector = UDFBuilder::kSectorSize;
constexpr uint64_t kLargestIsoFile = 0xFFFFFFFFull;

// Bytes of the name as recorded in the hierarchy, without the version suffix.
std::string RecordedName(const ImageEntry& entry, bool joliet) {
    return joliet ? JolietBytes(entry.name_joliet) : entry.name_iso9660;
}

// Whether the entry has a record in the hierarchy: a folder too deep for ISO 9660 has none.
bool HasRecord(const ImageEntry& entry, bool joliet) {
    return joliet || !entry.is_directory || entry.has_iso_directory;
}

uint32_t RecordLength(const ImageEntry& entry, bool joliet) {
    const auto nameBytes = static_cast<uint32_t>(RecordedName(entry, joliet).size());
    uint32_t length = 39 + nameBytes + (nameBytes % 2 == 0 ? 1 : 0);
    if (!entry.is_directory) length += joliet ? 4 : 2;
    return length;
}

// Calls visit on every folder of the level below the folder (level 1 = the folder's own
// subfolders), depth first in array order; answers whether any was visited.
bool ForEachDirectoryAtLevel(ImageEntry& folder, int level, bool joliet,
                             const std::function<void(ImageEntry&, ImageEntry&)>& visit) {
    bool any = false;
    for (ImageEntry& entry : folder.entries) {
        if (!entry.is_directory || !HasRecord(entry, joliet)) continue;
        // Each level repeats the same array-order descent, so the folders of one level come out
        // grouped by parent, in the order their parents were visited one level up.
        if (level == 1) {
            visit(entry, folder);
            any = true;
        } else if (ForEachDirectoryAtLevel(entry, level - 1, joliet, visit)) {
            any = true;
        }
    }
    return any;
}

}  // namespace

// Recurses through folders and fills cooked_size, sectors and sectors_joliet of every file; the
// file's sector count is the same in both hierarchies.
void UDFBuilder::SizeFiles(ImageEntry& folder) {
    for (ImageEntry& entry : folder.entries) {
        if (entry.is_directory) {
            SizeFiles(entry);
            continue;
        }
        // Header sectors apply only when sectorHeaders_ is on and the file needs them. A file that
        // needs them is still checked for whole sectors when they are off, against the plain
        // sector size.
        const bool headers = sectorHeaders_ && entry.needs_sector_header;
        const uint64_t sectorSize = headers ? kHeaderSectorSize : kSector;
        if (entry.needs_sector_header && entry.raw_size % sectorSize != 0) {
            WriteDiagnostics("Found file \"" + entry.name_iso9660 +
                             "\" in VIDEO_TS with a length that is not an integer number of "
                             "sectors!\n");
            kUnexpectedFiles.Raise(entry.name);
        }
        uint64_t sectors = entry.raw_size / sectorSize;
        // Rounds up and gives an empty file one sector: with 2048-byte sectors, 0 bytes take 1
        // sector and 4097 bytes take 3.
        if (entry.raw_size % sectorSize != 0 || sectors == 0) ++sectors;
        // Each header sector carries 6 bytes that are not part of the recorded length, so 3 whole
        // header sectors record raw_size minus 18.
        entry.cooked_size =
            headers ? entry.raw_size - 6 * (entry.raw_size / sectorSize) : entry.raw_size;
        // ISO 9660 records a file's length in 32 bits; a longer file cannot be listed there.
        if (entry.cooked_size > kLargestIsoFile) {
            kInternalSoftwareError.Raise("the file \"" + entry.pathname +
                                         "\" is 4 GiB or larger, which ISO 9660 cannot record");
        }
        entry.sectors = static_cast<uint32_t>(sectors);
        entry.sectors_joliet = entry.sectors;
    }
}

// Walks the hierarchy depth first. It adds each path table record to pathTableBytes and each
// folder's sector count to directorySectors, storing the count in sectors or sectors_joliet
// depending on the pass. It passes up any nonzero result of a subfolder, else returns 0.
int UDFBuilder::SizeDirectories(ImageEntry& directory, int depth, uint32_t& pathTableBytes,
                                uint32_t& directorySectors, bool joliet) {
    // The first sector opens with the '.' and '..' records, which DotRecord builds at 40 bytes
    // each.
    uint32_t running = 80;
    uint32_t sectors = 1;
    for (ImageEntry& entry : directory.entries) {
        if (entry.is_directory) {
            // Only the ISO 9660 pass decides which folders get a record: the subfolders of a
            // folder at a depth below isoDepthLimit_. The Joliet pass keeps every folder.
            if (!joliet) entry.has_iso_directory = depth < isoDepthLimit_;
            if (!HasRecord(entry, joliet)) continue;
            const auto nameBytes = static_cast<uint32_t>(RecordedName(entry, joliet).size());
            // Matches AppendPathTableRecord: 8 fixed bytes plus the name, padded to an even
            // length.
            pathTableBytes += 8 + nameBytes + nameBytes % 2;
            if (int result =
                    SizeDirectories(entry, depth + 1, pathTableBytes, directorySectors, joliet);
                result != 0) {
                return result;
            }
        }
        const uint32_t length = RecordLength(entry, joliet);
        // A record never straddles two sectors. WriteDirectory must pack by this same rule, or the
        // extents assigned later would not match the bytes written.
        if (running + length <= kSector) {
            running += length;
        } else {
            ++sectors;
            running = length;
        }
    }
    (joliet ? directory.sectors_joliet : directory.sectors) = sectors;
    directorySectors += sectors;
    return 0;
}

const std::vector<uint8_t>& UDFBuilder::PathTable(bool joliet, bool bigEndian) const {
    const PathTables& tables = joliet ? jolietTables_ : isoTables_;
    return bigEndian ? tables.big : tables.little;
}

// Assigns each folder a number and an extent. The root comes first, at firstDirectorySector with
// number 1, then the other folders level by level. This order keeps parent numbers nondecreasing
// in the table and matches the order in which WriteDirectories writes the folders. Returns -1 when
// the little-endian table outgrows its reserved sectors; otherwise it zero-pads both copies to
// that size.
int UDFBuilder::WritePathTables(ImageEntry& root, uint32_t firstDirectorySector, bool joliet) {
    PathTables& tables = joliet ? jolietTables_ : isoTables_;
    const uint32_t capacity = (joliet ? jolietPathTableSectors_ : isoPathTableSectors_) * kSector;
    tables.little.clear();
    tables.big.clear();
    // The root's path table record has a one-byte zero identifier and is its own parent, number 1.
    AppendPathTableRecord(std::string_view("\0", 1), firstDirectorySector, 1, false, tables.little);
    AppendPathTableRecord(std::string_view("\0", 1), firstDirectorySector, 1, true, tables.big);
    (joliet ? root.extent_joliet : root.extent) = firstDirectorySector;
    root.directory_number = 1;
    uint32_t nextExtent = firstDirectorySector + (joliet ? root.sectors_joliet : root.sectors);
    uint32_t nextNumber = 2;
    // ISO 9660 stops before the level where folders lose their record; Joliet runs until a level
    // visits nothing.
    const int lastLevel = joliet ? INT32_MAX : isoDepthLimit_ - 1;
    for (int level = 1; level <= lastLevel; ++level) {
        const bool any = ForEachDirectoryAtLevel(
            root, level, joliet, [&](ImageEntry& directory, ImageEntry& parent) {
                const std::string name = RecordedName(directory, joliet);
                AppendPathTableRecord(name, nextExtent,
                                      static_cast<uint16_t>(parent.directory_number), false,
                                      tables.little);
                AppendPathTableRecord(name, nextExtent,
                                      static_cast<uint16_t>(parent.directory_number), true,
                                      tables.big);
                (joliet ? directory.extent_joliet : directory.extent) = nextExtent;
                nextExtent += joliet ? directory.sectors_joliet : directory.sectors;
                // directory_number is shared by both hierarchies and rewritten on each call, so
                // the parent number read above comes from this same pass.
                directory.directory_number = nextNumber++;
            });
        if (!any) break;
    }
    if (tables.little.size() > capacity) return -1;
    tables.little.resize(capacity, 0);
    tables.big.resize(capacity, 0);
    return 0;
}

namespace {

// A file points at entry.extent in both hierarchies, since its data is stored once. A folder uses
// the extent and sector count of the hierarchy being written.
DirectoryRecord EntryRecord(const ImageEntry& entry, bool joliet) {
    DirectoryRecord record;
    std::string name = RecordedName(entry, joliet);
    // Parity is taken before the suffix is added. The suffix has an even length, so it doesn't
    // change whether a pad byte is needed.
    record.evenName = name.size() % 2 == 0;
    if (!entry.is_directory)
        name += joliet ? std::string(
                             "\0;\0"
                             "1",
                             4)
                       : std::string(";1");
    record.identifier = std::move(name);
    record.directory = entry.is_directory;
    if (entry.is_directory) {
        record.extent = joliet ? entry.extent_joliet : entry.extent;
        record.dataLength = (joliet ? entry.sectors_joliet : entry.sectors) * kSector;
    } else {
        record.extent = entry.extent;
        record.dataLength = static_cast<uint32_t>(entry.cooked_size);
    }
    record.date = IsoRecordingDate(entry.recording_date);
    // For such an entry with a nonzero cgms, system-use byte 0 sets its top bit and puts cgms's
    // low two bits in bits 4-5, so cgms 2 gives 0xA0. Byte 2 takes the low byte of
    // protectionSystemType.
    if (entry.needs_sector_header && entry.cgms != 0) {
        record.systemUse[0] = static_cast<uint8_t>(0x80 | ((entry.cgms & 3) << 4));
        record.systemUse[2] = static_cast<uint8_t>(entry.protectionSystemType & 0xFF);
    }
    return record;
}

// Builds a folder's '.' record (identifier 0) or '..' record (identifier 1). With no pad byte and
// 6 system-use bytes, each takes 40 bytes.
DirectoryRecord DotRecord(const ImageEntry& directory, bool joliet, char identifier) {
    DirectoryRecord record;
    record.identifier = std::string(1, identifier);
    record.directory = true;
    record.extent = joliet ? directory.extent_joliet : directory.extent;
    record.dataLength = (joliet ? directory.sectors_joliet : directory.sectors) * kSector;
    record.date = IsoRecordingDate(directory.recording_date);
    return record;
}

// Zero-pads the pending bytes to a full sector, writes it and empties the buffer for the next
// sector.
int WriteSector(rt_stream& target, std::vector<uint8_t>& sector) {
    sector.resize(kSector, 0);
    int32_t done = 0;
    int result = target.Write(sector.data(), static_cast<int32_t>(kSector), &done);
    sector.clear();
    return result;
}

// Writes one folder's records as whole sectors. The root passes itself as its parent, so its '..'
// record names the root.
int WriteDirectory(rt_stream& target, ImageEntry& directory, const ImageEntry& parent,
                   bool joliet) {
    std::vector<uint8_t> sector;
    sector.reserve(kSector);
    AppendDirectoryRecord(DotRecord(directory, joliet, '\0'), sector);
    AppendDirectoryRecord(DotRecord(parent, joliet, '\1'), sector);
    std::vector<uint8_t> record;
    for (const ImageEntry& entry : directory.entries) {
        if (!HasRecord(entry, joliet)) continue;
        record.clear();
        AppendDirectoryRecord(EntryRecord(entry, joliet), record);
        if (sector.size() + record.size() > kSector) {
            if (int result = WriteSector(target, sector); result != 0) return result;
        }
        sector.insert(sector.end(), record.begin(), record.end());
    }
    return WriteSector(target, sector);
}

}  // namespace

int UDFBuilder::WriteDirectories(rt_stream& target, ImageEntry& root, bool joliet) {
    // Writes the root first, then follows the same level order WritePathTables used to assign
    // extents, so each folder's stream position matches its extent.
    if (int result = WriteDirectory(target, root, root, joliet); result != 0) return result;
    const int lastLevel = joliet ? INT32_MAX : isoDepthLimit_ - 1;
    int result = 0;
    for (int level = 1; level <= lastLevel && result == 0; ++level) {
        const bool any = ForEachDirectoryAtLevel(
            root, level, joliet, [&](ImageEntry& directory, ImageEntry& parent) {
                // After a failed write, the remaining visits of this level do nothing and the loop
                // ends; the first error is returned.
                if (result == 0) result = WriteDirectory(target, directory, parent, joliet);
            });
        if (!any) break;
    }
    return result;
}

}  // namespace lumora::imaging
