// Byte layouts of ISO 9660 path table records and directory records, and the 7-byte date.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::imaging {

/// The 7-byte recording date of a 19-character date string; seven zeros for anything else.
std::array<uint8_t, 7> IsoRecordingDate(std::string_view dateString);

/// Fields of one directory record.
struct DirectoryRecord {
    std::string identifier;  ///< bytes as recorded, version suffix included
    bool evenName = false;   ///< the name without suffix has an even length: one pad byte
    uint32_t extent = 0;
    uint32_t dataLength = 0;
    std::array<uint8_t, 7> date{};
    bool directory = false;
    std::array<uint8_t, 6> systemUse{};
    bool hasSystemUse = true;  ///< false for the 34-byte root record of a volume descriptor
};

/// Appends the record's bytes; answers its length.
uint32_t AppendDirectoryRecord(const DirectoryRecord& record, std::vector<uint8_t>& out);

/// Appends one path table record in little-endian or big-endian form.
void AppendPathTableRecord(std::string_view identifier, uint32_t extent, uint16_t parent,
                           bool bigEndian, std::vector<uint8_t>& out);

/// The identifier bytes of a Joliet name: UCS-2 big-endian.
std::string JolietBytes(std::u16string_view name);

}  // namespace lumora::imaging
