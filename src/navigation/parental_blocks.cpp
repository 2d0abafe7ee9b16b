/*
 * Marks each run of program chain search pointers with a nonzero block mode as a parental block,
 * with its position in the run.
 */
#include "navigation/parental_blocks.h"

#include "records/bsp_atom.h"

namespace lumora {

namespace {
constexpr std::uint32_t kFirst = 1, kMiddle = 2, kLast = 3, kParentalBlock = 1;
}  // namespace

void MarkParentalBlocks(const std::vector<ParentalBlockFields>& pointers) {
    bool inRun = false;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        if (pointers[i].blockMode.Get() == 0) {
            inRun = false;
            continue;
        }
        const bool runEnds = i + 1 == pointers.size() || pointers[i + 1].blockMode.Get() == 0;
        pointers[i].blockType.Set(kParentalBlock);
        // The first check wins, so modes [1,1,1,0,1] give 1,2,3, leave the 0 alone, and give the
        // lone last pointer 1, not 3.
        pointers[i].blockMode.Set(!inRun ? kFirst : runEnds ? kLast : kMiddle);
        inRun = true;
    }
}

}  // namespace lumora
