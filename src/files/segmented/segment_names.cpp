/*
 * Builds and parses segment file names for the two conventions. MakeSegmentName appends a dot and
 * a decimal index, or pads the base with underscores to 29 characters and appends two uppercase
 * hex digits; index 0 is the base unchanged. SegmentNameHeads reverses this, returning every base
 * and index pair that would rebuild the name exactly, because Maker padding can be ambiguous.
 */
#include "files/segmented/segment_names.h"

#include <algorithm>
#include <cstdio>

#include "files/model/mofs_codes.h"

namespace lumora {
namespace {

// 255 is the largest two-hex-digit index; 99 is the largest two-digit decimal one.
constexpr int32_t kMakerLastSegment = 255;
constexpr int32_t kNumberedLastSegment = 99;
// Maker's names are padded with underscores to this length before the two digits.
constexpr std::size_t kMakerPaddedLength = 29;

int hexValue(char c) {
    // Only digits and uppercase A to F count, matching the %02X output. A name ending in lowercase
    // hex is therefore not a segment name.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int64_t SegmentSizeOf(SegmentConvention convention) {
    // Maker segments are 1073741824 bytes; any other convention uses 2097152000.
    return convention == SegmentConvention::Maker ? 1073741824 : 2097152000;
}

int32_t MakeSegmentName(SegmentConvention convention, std::string_view base, int32_t index,
                        std::string& name) {
    const int32_t last =
        convention == SegmentConvention::Maker ? kMakerLastSegment : kNumberedLastSegment;
    // This code marks the end of the segment range: the SegmentedEntry loops stop quietly on it.
    if (index < 0 || index > last) return mofs::kNoRoomOnDisk;
    name.assign(base);
    if (index == 0) return 0;
    char digits[16];
    if (convention == SegmentConvention::NumberedSuffix) {
        // For example, base "clip" with index 3 becomes "clip.3".
        std::snprintf(digits, sizeof digits, ".%d", static_cast<int>(index));
        name += digits;
        return 0;
    }
    // At least one underscore keeps a long base apart from the digits.
    name.resize(std::max(kMakerPaddedLength, name.size() + 1), '_');
    // For example, base "clip" with index 10 is padded with 25 underscores to 29 characters, then
    // "0A" makes 31. A 30-character base gets one underscore and ends at 33.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(index));
    name += digits;
    return 0;
}

std::vector<std::pair<std::string, int32_t>> SegmentNameHeads(SegmentConvention convention,
                                                              std::string_view name) {
    std::vector<std::pair<std::string, int32_t>> heads;
    if (convention == SegmentConvention::NumberedSuffix) {
        const std::size_t dot = name.rfind('.');
        // A dot at position 0 would leave an empty head, so ".5" is rejected.
        if (dot == std::string_view::npos || dot == 0) return heads;
        const std::string_view number = name.substr(dot + 1);
        // Leading zeros and more than two digits are rejected, so "clip.03" and "clip.100" are
        // never segments. MakeSegmentName never writes either form.
        if (number.empty() || number.size() > 2 || number.front() == '0') return heads;
        int32_t index = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return heads;
            index = index * 10 + (c - '0');
        }
        heads.emplace_back(std::string(name.substr(0, dot)), index);
        return heads;
    }
    // Every Maker segment name has at least 31 characters: 29 padded ones plus two digits.
    if (name.size() < kMakerPaddedLength + 2) return heads;
    const int high = hexValue(name[name.size() - 2]);
    const int low = hexValue(name[name.size() - 1]);
    // Padding always leaves at least one underscore before the digits.
    if (high < 0 || low < 0 || name[name.size() - 3] != '_') return heads;
    const int32_t index = high * 16 + low;
    // Index 0 is the head itself, which never carries a suffix.
    if (index == 0) return heads;
    std::string_view prefix = name.substr(0, name.size() - 2);
    std::string candidate;
    // The padding cannot be told from underscores of the name itself: try every split.
    while (!prefix.empty() && prefix.back() == '_') {
        prefix.remove_suffix(1);
        if (MakeSegmentName(convention, prefix, index, candidate) == 0 && candidate == name) {
            heads.emplace_back(std::string(prefix), index);
        }
    }
    return heads;
}

}  // namespace lumora
