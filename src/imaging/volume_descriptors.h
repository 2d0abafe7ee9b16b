// The ISO 9660 primary and Joliet supplementary volume descriptors, the set terminator and
// the UDF recognition sectors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora::imaging {

struct VolumeIdentifiers;

/// Where the hierarchy's path tables and root directory lie.
struct HierarchyPlace {
    uint32_t pathTableBytes = 0;
    uint32_t pathTableStart = 0;
    uint32_t pathTableSectors = 0;
    uint32_t rootExtent = 0;
    uint32_t rootSectors = 0;
    std::string rootDate;
};

using VolumeSector = std::array<uint8_t, 2048>;

/// Upper-cases letters; anything but letters and digits becomes "_".
std::string DCharacters(std::u16string_view text);
/// As DCharacters, keeping "," and ";".
std::string FileIdCharacters(std::u16string_view text);
/// Upper-cases letters; keeps digits, the space and ! " % & ' ( ) * + - . / : ; < = > ? _.
std::string ACharacters(std::u16string_view text);
/// The 17-byte volume date of a 19-character date string; "0000000000000000" and 0 otherwise.
std::array<uint8_t, 17> VolumeDate(std::string_view dateString);

/// Refuses, before anything is written, an identifier wider than its primary descriptor field:
/// the error names the key and the limit.
void CheckIdentifierWidths(const VolumeIdentifiers& volume);

/// The primary (joliet false) or supplementary (joliet true) volume descriptor.
VolumeSector BuildVolumeDescriptor(const VolumeIdentifiers& volume, uint32_t volumeSpaceSize,
                                   const HierarchyPlace& place, bool joliet);
/// The set terminator.
VolumeSector BuildTerminator();
/// A UDF recognition sector: "BEA01", "NSR02" or "TEA01".
VolumeSector BuildRecognitionSector(std::string_view identifier);

}  // namespace lumora::imaging
