// Debug dumps of built packs: one labelled field per line, bytes in hexadecimal.
#pragma once

#include <cstdint>
#include <ostream>

namespace lumora {

/// Debug categories under which the packers dump their packs.
inline constexpr int32_t kDebugNavPack = 48;
inline constexpr int32_t kDebugVideoPack = 52;
inline constexpr int32_t kDebugAudioPack = 53;
inline constexpr int32_t kDebugSubpicturePack = 54;
inline constexpr int32_t kDebugDIVXPack = 55;

/// Prints the headers of a video data pack.
void DumpVideoPack(std::ostream& out, const uint8_t* pack);
/// Prints the headers of an audio data pack, its stuffing and its private sub-header.
void DumpAudioPack(std::ostream& out, const uint8_t* pack);
/// Prints the headers of a subpicture data pack.
void DumpSubpicturePack(std::ostream& out, const uint8_t* pack);
/// Prints the headers of a DIVX data pack.
void DumpDIVXPack(std::ostream& out, const uint8_t* pack);
/// Prints every field of a navigation pack.
void DumpNavPack(std::ostream& out, const uint8_t* pack);

}  // namespace lumora
