/*
 * Implements the BSPAtom members that do more than forward to the bit engine. They bind a field to
 * a moving cursor, convert two-digit binary-coded decimal in both directions, and store a value
 * only after checking it against both the field's width and a caller's limit.
 */
#include "records/bsp_atom.h"

#include "records/record_errors.h"

namespace lumora {

// Leaves bit_position in 0..7 by moving whole bytes into the cursor. For example, position 5 plus
// width 16 gives 21, so the cursor advances 2 bytes and 5 bits remain.
void BSPAtom::Bind(Byte*& cursor, std::uint32_t& bit_position, int width) {
    mBuffer = cursor;
    mBitOffset = bit_position;
    mWidth = static_cast<std::int16_t>(width);
    bit_position += static_cast<std::uint32_t>(width);
    cursor += bit_position / 8;
    bit_position %= 8;
}

std::uint32_t BSPAtom::GetBCD() const {
    const std::uint32_t v = Get();
    // The low nibble is the ones digit and the next nibble the tens, so 0x42 reads as 42.
    return (v & 15) + ((v >> 4) & 15) * 10;
}

void BSPAtom::SetBCD(std::uint32_t n) {
    Set(n % 10 + (n / 10) * 16);
}

std::uint32_t BSPAtom::GetFrameBCD() const {
    const std::uint32_t v = Get();
    return (v & 15) + ((v >> 4) & 3) * 10;
}

void BSPAtom::SetFrameBCD(std::uint32_t n) {
    // The tens digit is masked to two bits, so 45 stores as 0x05 and reads back as 5.
    Set(n % 10 + ((n / 10) & 3) * 16);
}

void BSPAtom::SetChecked(std::uint64_t value, std::string_view what, std::uint64_t limit) {
    // Uses the smaller of the caller's limit and the field's maximum, so a 16-bit field with the
    // default limit refuses anything above 65535.
    const std::uint64_t most = limit < Max() ? limit : Max();
    if (value > most) ThrowValueTooLarge(what, value, most);
    Set64(value);
}

}  // namespace lumora
