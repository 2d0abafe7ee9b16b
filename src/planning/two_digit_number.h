// The set number as the file names of a title set carry it.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

/// "nn": the number in decimal, zero-filled to at least two digits.
std::string TwoDigitNumber(int32_t number);

}  // namespace lumora
