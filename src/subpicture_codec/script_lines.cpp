/*
 * Builds the text lines of the display-control script, each ending in "\n", from numbers and the
 * display state. FieldAddresses turns a picture line into the two field addresses of an address
 * line, using the line-offset table the run-length coder fills.
 */
#include "subpicture_codec/script_lines.h"

#include <algorithm>

#include "subpicture_codec/subpicture_rle.h"

namespace lumora::script_lines {

std::string FourValues(const char* keyword, std::int32_t a, std::int32_t b, std::int32_t c,
                       std::int32_t d) {
    return std::string(keyword) + " (" + IntToString(a) + ", " + IntToString(b) + ", " +
           IntToString(c) + ", " + IntToString(d) + ")\n";
}

std::string ContrastLine(std::int32_t e1, std::int32_t e2, std::int32_t pat, std::int32_t back) {
    return FourValues("SET_CONTR", e1, e2, pat, back);
}

std::string AreaLine(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
    return FourValues("SET_DAREA", left, right, top, bottom);
}

std::string AddressLine(std::int32_t top, std::int32_t bottom) {
    return "SET_DSPXA (" + IntToString(top) + ", " + IntToString(bottom) + ")\n";
}

std::string ChangeLine(std::int32_t first, std::int32_t last, std::int32_t x,
                       const SubpictureDisplayState& state, bool showing) {
    // The line range is written as "<first, 1, last>" with one pixel entry at column x. Its
    // colours come in the order E2, E1, pattern, background.
    return "CHG_COLCON (<" + IntToString(first) + ", 1, " + IntToString(last) + "> [{" +
           IntToString(x) + ", " + IntToString(state.colorE2) + ", " + IntToString(state.colorE1) +
           ", " + IntToString(state.colorPat) + ", " + IntToString(state.colorBack) +
           (showing ? ", 15, 15, 15, 0}], <0, 0, 0>)\n" : ", 0, 0, 0, 0}], <0, 0, 0>)\n");
}

std::pair<std::int32_t, std::int32_t> FieldAddresses(const std::vector<std::int32_t>& offsets,
                                                     std::int64_t line) {
    // With no offset table, both fields point at unit offset 4, the first byte after the header.
    if (offsets.empty()) return {kUnitHeaderBytes, kUnitHeaderBytes};
    const auto last = static_cast<std::int64_t>(offsets.size()) - 1;
    const std::int64_t first =
        std::clamp<std::int64_t>(line, 0, std::max<std::int64_t>(last - 1, 0));
    const std::int64_t second = std::min(first + 1, last);
    return {offsets[static_cast<std::size_t>(first)], offsets[static_cast<std::size_t>(second)]};
}

}  // namespace lumora::script_lines
