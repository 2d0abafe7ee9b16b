/*
 * Fills a menu's selection and action colour sets with the same defaults, each one built afresh by
 * DefaultSet.
 */
#include "api/button_colors.h"

namespace lumora::MediaScript {

ButtonColors::ButtonColors() : selection(DefaultSet()), action(DefaultSet()) {}

ButtonColorSet ButtonColors::DefaultSet() {
    ButtonColorSet set;
    set.colors[ButtonColorSet::kBackground] = {0xFF00, 0xFF00, 0xFF00};
    set.colors[ButtonColorSet::kPattern] = {0xFE00, 0x0000, 0x0000};
    set.colors[ButtonColorSet::kEmphasis1] = {0xFF00, 0xFF00, 0xFF00};
    set.colors[ButtonColorSet::kEmphasis2] = {0x0100, 0xFF00, 0xFF00};
    // The background's contrast of 0 keeps it transparent, while the other three colours take 7.
    set.contrasts = {0, 7, 7, 7};
    return set;
}

}  // namespace lumora::MediaScript
