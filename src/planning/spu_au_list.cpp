/*
 * Stores subpicture and real-time-information units as grid offsets plus a byte size, and walks
 * them through AUList iterator states. AddAU turns each unit's start and end time into offsets on
 * the TimeGrid, so the three vectors stay parallel with one entry per unit. Begin and End build
 * their states through the virtual MakeState, so RTIAUList reuses the whole storage while handing
 * out RTIState, whose PTS skips the rounding. A state reads its times back from the grid with
 * UnitAtOffset.
 */
#include "planning/spu_au_list.h"

namespace lumora {

int64_t RoundDownTo90kHz(int64_t ticks) {
    // Division truncates toward zero, so a negative time can come out above the input, and the
    // loop then lowers it one step. Example: -450 gives -300, then -600.
    int64_t value = ticks / 300 * 300;
    while (value > ticks) value -= 300;
    return value;
}

class SPUAUList::SPUState : public AUList::State {
  public:
    SPUState(const SPUAUList* list, uint32_t index, uint64_t byte_position)
        : State(list, index, byte_position), spu_(list), cursor_(index) {}

    std::unique_ptr<State> Clone() const override { return std::make_unique<SPUState>(*this); }

    uint32_t Bytes() const override { return spu_->sizes_[cursor_]; }
    int64_t PTS() const override { return RoundDownTo90kHz(Start()); }
    // PTS is called virtually, so an RTIState's DTS is its unrounded start too.
    int64_t DTS() const override { return PTS(); }
    int64_t Duration() const override {
        // Measured from the unrounded start, not from PTS.
        return spu_->grid_.UnitAtOffset(spu_->end_offsets_[cursor_]) - Start();
    }

  protected:
    int64_t Start() const { return spu_->grid_.UnitAtOffset(spu_->start_offsets_[cursor_]); }
    void NextCursors() override { ++cursor_; }
    void PreviousCursors() override { --cursor_; }

  private:
    const SPUAUList* spu_;
    uint32_t cursor_;
};

class RTIAUList::RTIState : public SPUAUList::SPUState {
  public:
    using SPUState::SPUState;

    std::unique_ptr<State> Clone() const override { return std::make_unique<RTIState>(*this); }

    int64_t PTS() const override { return Start(); }
};

SPUAUList::SPUAUList(int64_t spacing) : grid_(spacing) {}

std::unique_ptr<AUList> SPUAUList::Clone() const {
    return std::make_unique<SPUAUList>(*this);
}

std::unique_ptr<AUList::State> SPUAUList::MakeState(uint32_t index, uint64_t position) const {
    return std::make_unique<SPUState>(this, index, position);
}

AUIterator SPUAUList::Begin() const {
    return AUIterator(MakeState(0, 0));
}

AUIterator SPUAUList::End() const {
    // The end state sits one past the last unit, at the byte total.
    return AUIterator(MakeState(Size(), TotalBytes()));
}

uint64_t SPUAUList::StorageBytes() const {
    return (start_offsets_.capacity() + end_offsets_.capacity() + sizes_.capacity()) *
               sizeof(uint32_t) +
           grid_.StorageBytes();
}

void SPUAUList::Reserve(uint32_t count) {
    start_offsets_.reserve(count);
    end_offsets_.reserve(count);
    sizes_.reserve(count);
}

void SPUAUList::AddAU(const SPUAURecord& record) {
    const uint32_t start = grid_.AddGridPointFill(record.start);
    const uint32_t end = grid_.AddGridPointFill(record.start + record.duration);
    start_offsets_.push_back(start);
    end_offsets_.push_back(end);
    sizes_.push_back(record.size);
    CountAU(record.size);
}

std::unique_ptr<AUList> RTIAUList::Clone() const {
    return std::make_unique<RTIAUList>(*this);
}

std::unique_ptr<AUList::State> RTIAUList::MakeState(uint32_t index, uint64_t position) const {
    return std::make_unique<RTIState>(this, index, position);
}

}  // namespace lumora
