// The layout's working copy of one file or folder of the image's directory tree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::imaging {

/// One file or folder as the layout sees it: the scanned facts, then every name, extent and
/// size the layout gives it. Field names are the keys of the directory entry they mirror.
struct ImageEntry {
    // Scanned facts.
    std::string name;      ///< 8-bit name as found; the placement and sort key
    std::u16string namew;  ///< the same name as 16-bit text
    std::string pathname;  ///< the file to copy the data from
    bool is_directory = false;
    uint64_t raw_size = 0;  ///< bytes of the file as found (sector headers included)
    uint32_t resourceSize = 0;
    bool IsStream = false;
    std::string recording_date;  ///< 19-character date string, or anything else for none
    std::array<uint8_t, 32> finderInfo{};

    // Names per file system.
    std::string name_iso9660;
    std::u16string name_joliet;
    std::u16string name_udf;

    // Protection and placement.
    bool IsAV = false;
    bool needs_sector_header = false;
    uint32_t cgms = 0;
    uint32_t protectionSystemType = 0;
    uint64_t cooked_size = 0;  ///< bytes of user data once sector headers are taken off
    uint32_t sectors = 0;      ///< ISO 9660 sectors of a file, or a folder's ISO directory sectors
    uint32_t sectors_joliet = 0;
    uint32_t extent = 0;
    uint32_t extent_joliet = 0;
    uint32_t resource_extent = 0;
    uint32_t directory_number = 0;
    bool has_iso_directory = true;  ///< false for a folder too deep for the ISO 9660 hierarchy

    // UDF.
    uint32_t directory_size_udf = 0;
    uint32_t link_count = 0;
    uint32_t extent_udf = 0;
    uint32_t sectors_udf = 0;
    uint32_t directory_number_udf = 0;

    std::vector<ImageEntry> entries;

    /// The first direct entry with exactly this name, or null.
    ImageEntry* FindChild(std::string_view childName);
};

/// Sectors of a resource fork behind its 2098-byte header.
inline uint32_t ResourceForkSectors(uint32_t resourceSize) {
    return static_cast<uint32_t>((uint64_t{resourceSize} + 2098 + 2047) / 2048);
}

}  // namespace lumora::imaging
