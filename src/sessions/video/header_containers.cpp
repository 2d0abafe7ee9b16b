/*
 * Packs header units into the fixed-size records of the ".dat" file and reads them back, and
 * supplies the two orderings that containers sort and search by. Every record begins with the
 * 12-byte sort part: the offset in bytes 0–7 and the field time in bytes 8–11. The element follows
 * at byte 12, and encoding zero-fills the whole record first, so unused bytes are written as 0.
 * Writing always produces little-endian bytes, while reading takes a flag and reverses each
 * multi-byte field when it is false.
 */
#include "sessions/video/header_containers.h"

#include <algorithm>

namespace lumora {

namespace {

// Records are little-endian whatever the host; a file marked otherwise has every multi-byte
// field reversed.
template <class T>
void Put(uint8_t* bytes, T value) {
    for (size_t index = 0; index < sizeof(T); ++index) {
        // Byte index holds the bits from 8*index upward: a uint32_t of 0x11223344 is written as 44
        // 33 22 11.
        bytes[index] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * index));
    }
}

template <class T>
T Take(const uint8_t* bytes, bool littleEndian) {
    uint64_t value = 0;
    for (size_t index = 0; index < sizeof(T); ++index) {
        // With the flag false, the byte order is mirrored. The bytes 11 22 33 44 read as a
        // uint32_t give 0x44332211 when little-endian and 0x11223344 otherwise.
        const size_t from = littleEndian ? index : sizeof(T) - 1 - index;
        value |= static_cast<uint64_t>(bytes[from]) << (8 * index);
    }
    return static_cast<T>(value);
}

void PutSort(const HeaderSortUnit& sort, uint8_t* bytes) {
    Put(bytes, sort.offset);
    Put(bytes + 8, sort.fieldTime);
}

void TakeSort(const uint8_t* bytes, bool littleEndian, HeaderSortUnit& sort) {
    sort.offset = Take<uint64_t>(bytes, littleEndian);
    sort.fieldTime = Take<uint32_t>(bytes + 8, littleEndian);
}

}  // namespace

// Orders units by field time alone, so units with equal times count as equivalent. This is why
// Find tells the lower bound apart from the upper bound.
bool TimeComparator(const HeaderSortUnit& left, const HeaderSortUnit& right) {
    return left.fieldTime < right.fieldTime;
}

bool HeaderOffsetComparator(const HeaderSortUnit& left, const HeaderSortUnit& right) {
    return left.offset < right.offset;
}

void EncodeRecord(const HeaderUnit<NullElement>& unit, uint8_t* bytes) {
    std::fill(bytes, bytes + 16, uint8_t{0});
    PutSort(unit.sort, bytes);
}

void EncodeRecord(const HeaderUnit<bool>& unit, uint8_t* bytes) {
    std::fill(bytes, bytes + 16, uint8_t{0});
    PutSort(unit.sort, bytes);
    bytes[12] = unit.element ? 1 : 0;
}

void EncodeRecord(const HeaderUnit<PictureHeader>& unit, uint8_t* bytes) {
    std::fill(bytes, bytes + 20, uint8_t{0});
    PutSort(unit.sort, bytes);
    Put(bytes + 12, unit.element.headerBytes);
    Put(bytes + 14, unit.element.temporalReference);
    // Bytes 16 and 17 are single bytes and have no byte order. Bytes 18 and 19 stay zero.
    bytes[16] = unit.element.fields;
    bytes[17] = unit.element.flags;
}

void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<NullElement>& unit) {
    TakeSort(bytes, littleEndian, unit.sort);
}

void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<bool>& unit) {
    TakeSort(bytes, littleEndian, unit.sort);
    // Any nonzero byte decodes as true, while encoding writes only 1 or 0.
    unit.element = bytes[12] != 0;
}

void DecodeRecord(const uint8_t* bytes, bool littleEndian, HeaderUnit<PictureHeader>& unit) {
    TakeSort(bytes, littleEndian, unit.sort);
    unit.element.headerBytes = Take<uint16_t>(bytes + 12, littleEndian);
    unit.element.temporalReference = Take<uint16_t>(bytes + 14, littleEndian);
    unit.element.fields = bytes[16];
    unit.element.flags = bytes[17];
}

}  // namespace lumora
