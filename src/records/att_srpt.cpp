#include "records/att_srpt.h"

namespace lumora::record_detail {

void SetAudioTitleCount(BSPAtom& count, std::size_t pointers, const char* what) {
    // The end address, 3 + 14 per pointer, is 16 bits wide: 4680 pointers are the most it reaches.
    constexpr std::uint64_t kMostPointers = (0xFFFF - 3) / 14;
    count.SetChecked(pointers, what, kMostPointers);
}

}  // namespace lumora::record_detail
