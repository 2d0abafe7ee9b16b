/*
 * Gives bounds-checked access to fixed-offset fields in a byte buffer. The writer and reader turn
 * an offset relative to their base into a pointer only after Checked confirms the whole field lies
 * inside the buffer. Multi-byte numbers are stored and assembled least significant byte first. An
 * out-of-range field goes to FieldOutOfRange, which reports through the assertion hook and then
 * throws, so no access here goes past the buffer.
 */
#include "udf/field_io.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/assertion.h"

namespace lumora::udf {

void FieldOutOfRange(size_t offset, size_t count, size_t size) {
    // E.g. "UDF field of 4 bytes at 14 inside a buffer of 16 bytes".
    std::string check = "UDF field of " + std::to_string(count) + " bytes at " +
                        std::to_string(offset) + " inside a buffer of " + std::to_string(size) +
                        " bytes";
    Assert(check.c_str(), __FILE__, __LINE__, kAssertLevel);
    // Reached only when the assertion modes neither throw nor abort.
    throw std::out_of_range(check);
}

namespace {

size_t Checked(size_t base, size_t offset, size_t count, size_t size) {
    size_t start = base + offset;
    // start > size is tested first so that size - start cannot underflow, and comparing count with
    // the remainder keeps a huge count from wrapping; e.g. size 16, start 12, count 8 fails
    // because 8 > 4.
    if (start > size || count > size - start) FieldOutOfRange(start, count, size);
    return start;
}

uint32_t Assemble(const uint8_t* in, size_t width) {
    uint32_t word = 0;
    // Byte i lands at bits 8i, so the bytes 0x00, 0x08 give 0x0800.
    for (size_t i = 0; i < width; ++i) word |= uint32_t{in[i]} << (8 * i);
    return word;
}

}  // namespace

uint8_t* FieldWriter::Place(size_t offset, size_t count) const {
    return bytes_.data() + Checked(base_, offset, count, bytes_.size());
}

void FieldWriter::Raw(size_t offset, std::span<const uint8_t> data) const {
    uint8_t* out = Place(offset, data.size());
    std::copy(data.begin(), data.end(), out);
}

void FieldWriter::Zero(size_t offset, size_t count) const {
    uint8_t* out = Place(offset, count);
    std::fill(out, out + count, uint8_t{0});
}

uint32_t FieldWriter::LoadWord(size_t offset, size_t width) const {
    return Assemble(Place(offset, width), width);
}

void FieldWriter::StoreWord(size_t offset, size_t width, uint32_t word) const {
    uint8_t* out = Place(offset, width);
    // The low byte is stored first; e.g. 0x0800 at width 2 writes 0x00 then 0x08.
    for (size_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

const uint8_t* FieldReader::Place(size_t offset, size_t count) const {
    return bytes_.data() + Checked(base_, offset, count, bytes_.size());
}

void FieldReader::Raw(size_t offset, std::span<uint8_t> data) const {
    const uint8_t* in = Place(offset, data.size());
    std::copy(in, in + data.size(), data.begin());
}

uint32_t FieldReader::LoadWord(size_t offset, size_t width) const {
    return Assemble(Place(offset, width), width);
}

size_t FieldReader::Available(size_t offset) const {
    size_t start = base_ + offset;
    // Answers 0 rather than wrapping when the start is at or past the end; e.g. size 512, base 0
    // and offset 500 give 12.
    return start >= bytes_.size() ? 0 : bytes_.size() - start;
}

}  // namespace lumora::udf
