#pragma once

#include <cstdint>

namespace lumora::udf {

// A one-bit flag inside a bit-field group; it holds its bit already shifted into place.
struct BitFlag {
    explicit constexpr BitFlag(int position) : position(position) {}

    void Set(bool on) { value = on ? (1u << position) : 0; }
    bool IsSet() const { return value != 0; }
    uint32_t Mask() const { return 1u << position; }
    uint32_t Shifted() const { return value & Mask(); }
    bool Fits() const { return (value & ~Mask()) == 0; }
    void Load(uint32_t word) { value = word & Mask(); }
    bool operator==(const BitFlag&) const = default;

    int position;
    uint32_t value = 0;
};

// A multi-bit value inside a bit-field group, held unshifted.
struct BitRange {
    constexpr BitRange(int position, uint32_t mask) : position(position), mask(mask) {}

    uint32_t Mask() const { return mask << position; }
    uint32_t Shifted() const { return (value & mask) << position; }
    bool Fits() const { return value <= mask; }
    void Load(uint32_t word) { value = (word >> position) & mask; }
    bool operator==(const BitRange&) const = default;

    int position;
    uint32_t mask;
    uint32_t value = 0;
};

}  // namespace lumora::udf
