#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora {

/// One row of the file-type table.
struct FileTypeRow {
    std::string description;
    std::string pattern;
    uint32_t macType = 0x20202020;
};

/// The row of a type number; a number not in the table gets a row of its own first (empty
/// description and pattern, Mac type of four spaces).
FileTypeRow FileTypeRowOf(uint32_t number);
/// The description of a type number (see FileTypeRowOf).
std::string FileTypeDescription(uint32_t number);
/// The wildcard patterns of a type number (see FileTypeRowOf).
std::string FileTypePattern(uint32_t number);
/// The Mac type of a type number (see FileTypeRowOf).
uint32_t FileTypeMacType(uint32_t number);
/// The number of rows in the table.
std::size_t FileTypeRowCount();

}  // namespace lumora
