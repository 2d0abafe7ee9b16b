/*
 * Formats a number as zero-filled decimal text of at least two digits.
 */
#include "planning/two_digit_number.h"

#include <cstdio>

namespace lumora {

std::string TwoDigitNumber(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

}  // namespace lumora
