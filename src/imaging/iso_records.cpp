/*
 * Encodes ISO 9660 byte layouts: path table records in one chosen byte order, directory records
 * whose 32-bit fields carry both orders, the 7-byte recording date, and Joliet names as UCS-2
 * big-endian.
 */
#include "imaging/iso_records.h"

#include <cctype>

namespace lumora::imaging {

namespace {

// Writes the little-endian form, then the big-endian form, so 0x0102 becomes 02 01 00 00 00 00 01
// 02.
void Put32Both(uint32_t value, std::vector<uint8_t>& out) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads count decimal digits starting at position at; callers check the digits first.
int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

std::array<uint8_t, 7> IsoRecordingDate(std::string_view text) {
    std::array<uint8_t, 7> date{};
    if (text.size() != 19) return date;
    // Positions 14 and 15 are not checked. Position 16 is the offset's sign: '+' means positive
    // and any other character means negative.
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return date;
    }
    // The year is stored as the number of years since 1900.
    date[0] = static_cast<uint8_t>(Digits(text, 0, 4) - 1900);
    date[1] = static_cast<uint8_t>(Digits(text, 4, 2));
    date[2] = static_cast<uint8_t>(Digits(text, 6, 2));
    date[3] = static_cast<uint8_t>(Digits(text, 8, 2));
    date[4] = static_cast<uint8_t>(Digits(text, 10, 2));
    date[5] = static_cast<uint8_t>(Digits(text, 12, 2));
    int offset = Digits(text, 17, 2);
    // A negative offset is stored in two's complement, so '-' with 05 gives 251.
    date[6] = static_cast<uint8_t>(text[16] == '+' ? offset : -offset);
    return date;
}

uint32_t AppendDirectoryRecord(const DirectoryRecord& record, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    const size_t n = record.identifier.size();
    // The order is length, extended attribute length, extent, data length, date, flags (2 marks a
    // folder), unit size, gap, volume sequence number 1 in both orders, then identifier length.
    // Those 33 fixed bytes are followed by the identifier, the pad byte and the system-use bytes.
    out.push_back(0);  // length, set below
    out.push_back(0);
    Put32Both(record.extent, out);
    Put32Both(record.dataLength, out);
    out.insert(out.end(), record.date.begin(), record.date.end());
    out.push_back(record.directory ? 2 : 0);
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), {1, 0, 0, 1});
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), record.identifier.begin(), record.identifier.end());
    if (record.evenName) out.push_back(0);
    if (record.hasSystemUse)
        out.insert(out.end(), record.systemUse.begin(), record.systemUse.end());
    const auto length = static_cast<uint32_t>(out.size() - start);
    out[start] = static_cast<uint8_t>(length);
    return length;
}

void AppendPathTableRecord(std::string_view identifier, uint32_t extent, uint16_t parent,
                           bool bigEndian, std::vector<uint8_t>& out) {
    // The root's one-byte identifier gives a record of 8 + 1 + 1 = 10 bytes.
    out.push_back(static_cast<uint8_t>(identifier.size()));
    out.push_back(0);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(extent >> (8 * (bigEndian ? 3 - i : i))));
    }
    for (int i = 0; i < 2; ++i) {
        out.push_back(static_cast<uint8_t>(parent >> (8 * (bigEndian ? 1 - i : i))));
    }
    out.insert(out.end(), identifier.begin(), identifier.end());
    if (identifier.size() % 2 == 1) out.push_back(0);
}

// Each UTF-16 code unit becomes two bytes, high byte first: u"A" gives 00 41.
std::string JolietBytes(std::u16string_view name) {
    std::string bytes;
    bytes.reserve(name.size() * 2);
    for (char16_t unit : name) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

}  // namespace lumora::imaging
