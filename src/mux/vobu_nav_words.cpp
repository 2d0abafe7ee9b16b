/*
 * Encodes the navigation-pack words that point to audio packs, subpicture VOBUs and
 * reference-picture ends as distances from the navigation pack's own address. It also picks which
 * pictures count as the first three references.
 */
#include "mux/vobu_nav_words.h"

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The B-picture coding type and the frame-picture structure, as PictureFacts gives them.
constexpr uint8_t kBPicture = 3;
constexpr uint8_t kFramePicture = 3;

}  // namespace

uint16_t AudioSyncWord(int64_t address, uint32_t navAddress) {
    if (address == kNoAddress) return 0;
    // With the navigation pack at 1000, audio at 990 is before it at distance 10, giving 0x800A;
    // audio at 1010 gives 0x000A.
    const bool before = address < navAddress;
    const int64_t distance = before ? navAddress - address : address - navAddress;
    // Fifteen bits of distance, the sixteenth says "before".
    LUMORA_REQUIRE(distance < 0x8000);
    return static_cast<uint16_t>(before ? 0x8000 | distance : distance);
}

uint32_t SubpictureSyncWord(bool present, int64_t address, bool hasFirstReference,
                            uint32_t navAddress) {
    if (!present) return 0;
    if (address == kNoAddress || !hasFirstReference) return kNoSubpictureSync;
    const bool before = address < navAddress;
    const int64_t distance = before ? navAddress - address : address - navAddress;
    // Thirty-one bits hold the distance, and the top bit says the address is before the pack.
    LUMORA_REQUIRE(distance < 0x80000000LL);
    return static_cast<uint32_t>(before ? 0x80000000LL | distance : distance);
}

uint32_t ReferenceEndWord(int64_t address, uint32_t navAddress) {
    if (address == kNoAddress) return 0;
    if (address <= navAddress) ThrowError("Internal error in reference frame calculation.");
    return static_cast<uint32_t>(address - navAddress);
}

std::array<int32_t, 3> FindReferencePictures(std::span<const PictureFacts> pictures, size_t first) {
    std::array<int32_t, 3> found{kNoReference, kNoReference, kNoReference};
    size_t count = 0;
    bool firstFieldSeen = false;
    // The search stops after three finds or at the list's end; unfilled slots stay kNoReference.
    for (size_t i = first; i < pictures.size() && count < found.size(); ++i) {
        const PictureFacts& picture = pictures[i];
        if (picture.codingType == kBPicture) continue;
        if (picture.pictureStructure != kFramePicture) {
            // Field pictures count once per pair: the flag flips at each one, so the first field
            // is skipped and the second counts. B pictures are skipped before the flip. From
            // I-field, I-field, B-frame, P-frame at index 0, the finds are 1, then 3.
            firstFieldSeen = !firstFieldSeen;
            if (firstFieldSeen) continue;
        }
        found[count++] = static_cast<int32_t>(i);
    }
    return found;
}

}  // namespace lumora
