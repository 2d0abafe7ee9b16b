/*
 * Holds the helpers that records share. They step a cursor over reserved bits, pad a sink with
 * zeros, and read exactly a given number of bytes. The rest convert between a table's end address
 * and its element count or text size. Each end address formula puts the end at the table's last
 * byte: an 8-byte cell address header with no pieces ends at 7, and each piece adds 12.
 */
#include "records/bsp_molecule.h"

#include <stdexcept>
#include <string>

namespace lumora {

void SkipBits(Byte*& cursor, std::uint32_t& bit_position, std::uint32_t n) {
    bit_position += n;
    cursor += bit_position / 8;
    bit_position %= 8;
}

void PadStream(ByteSink& sink, std::uint32_t n) {
    // A sink at position 5000 with n of 2048 has remainder 904, so it gets 1144 zeros and reaches
    // 6144. At an exact multiple it writes nothing.
    const std::uint64_t remainder = sink.Position() % n;
    if (remainder != 0) sink.WriteZeros(n - remainder);
}

void ReadBytes(ByteSource* source, Byte* bytes, std::uint32_t n) {
    if (source == nullptr) return;
    const std::size_t got = source->Read(bytes, n);
    if (got != n)
        throw std::runtime_error("Record data ends early: " + std::to_string(got) + " of " +
                                 std::to_string(n) + " bytes read");
}

void WriteBytes(ByteSink& sink, const Byte* bytes, std::uint32_t n) {
    sink.Write(bytes, n);
}

// The count functions answer 0 for an end address below an empty table's, so that a damaged
// end address never sizes a vector to billions of elements by wrapping around.
std::uint32_t CAdtCountFromEnd(std::uint32_t end) {
    // Inverts CAdtEndFromCount. For example, end 43 gives (43 - 7) / 12 = 3 pieces.
    return end < 7 ? 0 : (end - 7) / 12;
}

std::uint32_t CAdtEndFromCount(std::uint32_t n) {
    return 12 * n + 7;
}

std::uint32_t AdmapCountFromEnd(std::uint32_t end) {
    // The 4-byte header ends at 3, so end 11 gives (11 - 3) >> 2 = 2 entries.
    return end < 3 ? 0 : (end - 3) >> 2;
}

std::uint32_t AdmapEndFromCount(std::uint32_t n) {
    return 4 * n + 3;
}

std::uint32_t TxtdtTextBytes(std::uint32_t end, std::uint32_t n) {
    // Only the low 16 bits of n enter here, while TxtdtEndAddress uses all of n. For example, end
    // 306 with 2 items gives 306 - 215 = 91 text bytes.
    const std::uint32_t fixed = 4 * (n & 0xFFFF) + 207;
    return end < fixed ? 0 : end - fixed;
}

std::uint32_t TxtdtEndAddress(std::uint32_t text_bytes, std::uint32_t n) {
    return text_bytes + 4 * n + 207;
}

std::uint32_t AtxtdtTextBytes(std::uint32_t end, std::uint32_t n) {
    const std::uint32_t fixed = 4 * n + 45;
    return end < fixed ? 0 : end - fixed;
}

std::uint32_t AtxtdtEndAddress(std::uint32_t text_bytes, std::uint32_t n) {
    return text_bytes + 4 * n + 45;
}

}  // namespace lumora
