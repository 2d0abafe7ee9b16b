// The codes of track types and subpicture display modes, and their texts in the script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

/// A code and the text that stands for it in the script.
struct CodeName {
    int32_t code;
    const char* name;
};

/// The kind of a track ("trackType").
enum TrackTypeCode : int32_t {
    kTrackNone = 0,
    kTrackVideo = 1,
    kTrackAudio = 2,
    kTrackSubpicture = 3,
    kTrackHilite = 4,
    kTrackBitRate = 5,
};

/// The display mode of a subpicture track ("decodeType").
enum DecodeTypeCode : int32_t {
    kDecodePanScan = 0,
    kDecodeWide = 1,
    kDecodeLetterbox = 2,
    kDecodeNone = 3,
};

/// The track types, in the order they are searched.
inline constexpr CodeName kTrackTypeNames[] = {
    {kTrackVideo, "VIDEO"},   {kTrackAudio, "AUDIO"},     {kTrackSubpicture, "SUBPICTURE"},
    {kTrackHilite, "HILITE"}, {kTrackBitRate, "BITRATE"}, {kTrackNone, "NONE"},
};

/// The decode types, in the order they are searched.
inline constexpr CodeName kDecodeTypeNames[] = {
    {kDecodeWide, "WIDE"},
    {kDecodePanScan, "PANSCAN"},
    {kDecodeLetterbox, "LETTERBOX"},
    {kDecodeNone, "NONE"},
};

/// The code of the first entry whose text is the name exactly; -1 when none.
int32_t LookupCodeByName(std::string_view name, const CodeName* table, size_t count);
/// The text of the first entry with the code; "" when none.
std::string LookupNameByCode(int32_t code, const CodeName* table, size_t count);

}  // namespace lumora
