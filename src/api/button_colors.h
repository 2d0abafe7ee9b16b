// The colours of a menu's buttons when selected and when activated.
#pragma once

#include <array>
#include <cstdint>

namespace lumora::MediaScript {

/// A colour as 16-bit red, green and blue components.
struct ButtonColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const ButtonColor&) const = default;
};

/// Four colours with their contrasts (0 transparent to 15 opaque), in the order background,
/// pattern, emphasis 1, emphasis 2.
struct ButtonColorSet {
    static constexpr int kBackground = 0;
    static constexpr int kPattern = 1;
    static constexpr int kEmphasis1 = 2;
    static constexpr int kEmphasis2 = 3;

    std::array<ButtonColor, 4> colors;
    std::array<uint8_t, 4> contrasts{};
};

/// The selection set and the action set of a menu's buttons, both filled with the same
/// defaults at construction.
class ButtonColors {
  public:
    ButtonColors();
    virtual ~ButtonColors() = default;

    /// The colours of the selected button.
    ButtonColorSet selection;
    /// The colours of the activated button.
    ButtonColorSet action;

    /// The defaults of both sets: a transparent white background, a red pattern and white and
    /// cyan emphasis.
    static ButtonColorSet DefaultSet();
};

}  // namespace lumora::MediaScript
