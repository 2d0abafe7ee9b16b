// The words of a navigation pack that point from it into its VOBU and its neighbours: audio and
// subpicture sync addresses and the end addresses of the first three reference pictures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumora {

/// A sync or end address that was not found.
inline constexpr int64_t kNoAddress = -1;
/// The subpicture sync word of a stream whose unit is not known or a VOBU without video.
inline constexpr uint32_t kNoSubpictureSync = 0x7FFFFFFF;
/// The reference-picture index that was not found.
inline constexpr int32_t kNoReference = -1;

/// A_SYNCA of an audio pack at `address` (kNoAddress: none) seen from the navigation pack.
uint16_t AudioSyncWord(int64_t address, uint32_t navAddress);
/// SP_SYNCA of the VOBU at `address` that carries the stream's current unit; a VOBU without a
/// first reference picture has no video and gets kNoSubpictureSync.
uint32_t SubpictureSyncWord(bool present, int64_t address, bool hasFirstReference,
                            uint32_t navAddress);
/// VOBU_nREF_EA of a reference picture ending at `address`, which must lie after the navigation
/// pack ("Internal error in reference frame calculation." otherwise).
uint32_t ReferenceEndWord(int64_t address, uint32_t navAddress);

/// The coding facts of one picture access unit.
struct PictureFacts {
    uint8_t codingType = 1;        ///< 1 I, 2 P, 3 B
    uint8_t pictureStructure = 3;  ///< 3 frame, 1 or 2 a field
};

/// The access-unit indexes of the first three reference pictures from `first` on: every picture
/// but a B picture counts, a pair of fields once, by its second field.
std::array<int32_t, 3> FindReferencePictures(std::span<const PictureFacts> pictures, size_t first);

}  // namespace lumora
