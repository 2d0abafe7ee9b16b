#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumora {

/// How the segments of a split file are named.
enum class SegmentConvention {
    /// The engine's own: underscores and two hexadecimal digits, up to 255 segments of 1 GiB.
    Maker,
    /// A dot and a decimal number, up to 99 segments of 2097152000 bytes.
    NumberedSuffix,
};

/// The size of every segment but the last under the convention.
int64_t SegmentSizeOf(SegmentConvention convention);

/// The name of segment `index` of the file `base`: the base itself for index 0. Answers -16037
/// past the convention's last segment. The base is never cut, so segment 0 is the file itself.
int32_t MakeSegmentName(SegmentConvention convention, std::string_view base, int32_t index,
                        std::string& name);

/// Every head name (with the segment index) of which the name could be a segment; empty when
/// the name is no segment name of the convention.
std::vector<std::pair<std::string, int32_t>> SegmentNameHeads(SegmentConvention convention,
                                                              std::string_view name);

}  // namespace lumora
