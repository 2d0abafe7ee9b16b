// Runs of program chains with parental groups, marked as the blocks a player chooses among.
#pragma once

#include <vector>

namespace lumora {

class BSPAtom;

/// The block fields of one program chain search pointer.
struct ParentalBlockFields {
    BSPAtom& blockMode;
    BSPAtom& blockType;
};

/// Walks the pointers in order: each with block mode 1 (its chain has a parental group) gets
/// block type 1 and block mode 1 when it starts a run, 3 when it ends one (the last pointer, or
/// the next has mode 0), else 2. A pointer with mode 0 is left alone and ends a run.
void MarkParentalBlocks(const std::vector<ParentalBlockFields>& pointers);

}  // namespace lumora
