// The command lines of display-control script text that the assembler and its effects write,
// with the bytes each compiles to.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "subpicture_codec/meta_assembler.h"

namespace lumora::script_lines {

inline constexpr std::int32_t kDisplayCommandBytes = 1;
inline constexpr std::int32_t kColourBytes = 3;
inline constexpr std::int32_t kAreaBytes = 7;
inline constexpr std::int32_t kAddressBytes = 5;
// One line entry with one pixel entry and the termination entry: 3 + 4 + 6 + 4.
inline constexpr std::int32_t kOneChangeBytes = 17;

std::string FourValues(const char* keyword, std::int32_t a, std::int32_t b, std::int32_t c,
                       std::int32_t d);
std::string ContrastLine(std::int32_t e1, std::int32_t e2, std::int32_t pat, std::int32_t back);
std::string AreaLine(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
std::string AddressLine(std::int32_t top, std::int32_t bottom);
/// One colour change from column x on over lines first..last, with the state's colours and the
/// contrasts 15, 15, 15, 0 (showing) or all 0 (hiding).
std::string ChangeLine(std::int32_t first, std::int32_t last, std::int32_t x,
                       const SubpictureDisplayState& state, bool showing);
/// The unit offsets of the two field lines shown from picture line `line` on, kept inside the
/// line-offset table (the last two entries for lines at or past the picture's end).
std::pair<std::int32_t, std::int32_t> FieldAddresses(const std::vector<std::int32_t>& offsets,
                                                     std::int64_t line);

}  // namespace lumora::script_lines
