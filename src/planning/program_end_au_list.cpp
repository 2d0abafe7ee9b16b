/*
 * Implements a list that holds one fixed program end code. The constructor counts its single AU,
 * and the iterators wrap states that report the same size and time at every position.
 */
#include "planning/program_end_au_list.h"

namespace lumora {

class ProgramEndAUList::ProgramEndState : public AUList::State {
  public:
    using State::State;

    std::unique_ptr<State> Clone() const override {
        return std::make_unique<ProgramEndState>(*this);
    }

    // Size, PTS and DTS ignore the position, so Begin and End states report the same values and
    // differ only in index and byte offset.
    uint32_t Bytes() const override { return kEndCodeBytes; }
    int64_t PTS() const override { return kEndTime; }
    int64_t DTS() const override { return kEndTime; }
    int64_t Duration() const override { return 0; }
};

ProgramEndAUList::ProgramEndAUList() {
    // Counting one 4-byte AU makes Size 1 and TotalBytes 4, which End uses as its position.
    CountAU(kEndCodeBytes);
}

std::unique_ptr<AUList> ProgramEndAUList::Clone() const {
    return std::make_unique<ProgramEndAUList>(*this);
}

AUIterator ProgramEndAUList::Begin() const {
    return AUIterator(std::make_unique<ProgramEndState>(this, 0, 0));
}

AUIterator ProgramEndAUList::End() const {
    return AUIterator(std::make_unique<ProgramEndState>(this, Size(), TotalBytes()));
}

}  // namespace lumora
