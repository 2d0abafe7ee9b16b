// The sixteen subpicture colours that a new program chain and a new still video set start from.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// One palette entry as video luminance and colour differences.
struct PaletteColor {
    int32_t y = 0;
    int32_t cr = 0;
    int32_t cb = 0;

    bool operator==(const PaletteColor&) const = default;
};

/// The default palette: the colours the menu generator starts from.
inline constexpr std::array<PaletteColor, 16> kDefaultPalette = {{
    {81, 240, 90},
    {128, 196, 73},
    {157, 185, 51},
    {190, 161, 28},
    {155, 124, 61},
    {124, 99, 85},
    {145, 34, 54},
    {170, 16, 166},
    {41, 110, 240},
    {46, 158, 156},
    {80, 213, 142},
    {235, 128, 128},
    {170, 128, 128},
    {126, 128, 128},
    {83, 128, 128},
    {16, 128, 128},
}};

}  // namespace lumora
