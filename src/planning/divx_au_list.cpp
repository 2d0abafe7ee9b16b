/*
 * Stores DIVX access units as two vectors of offsets into one time grid and walks them with
 * DIVXState, an iterator state whose cursor is the unit index. Every unit counts the fixed
 * kUnitBytes.
 */
#include "planning/divx_au_list.h"

namespace lumora {

class DIVXAUList::DIVXState : public AUList::State {
  public:
    // The cursor starts at the State's index, so Begin starts at unit 0 and End at Size().
    DIVXState(const DIVXAUList* list, uint32_t index, uint64_t byte_position)
        : State(list, index, byte_position), divx_(list), cursor_(index) {}

    std::unique_ptr<State> Clone() const override { return std::make_unique<DIVXState>(*this); }

    uint32_t Bytes() const override { return kUnitBytes; }
    // PTS and DTS are kept as grid offsets; UnitAtOffset turns the offset at the cursor back into
    // a time.
    int64_t PTS() const override { return divx_->grid_.UnitAtOffset(divx_->pts_offsets_[cursor_]); }
    int64_t DTS() const override { return divx_->grid_.UnitAtOffset(divx_->dts_offsets_[cursor_]); }
    int64_t Duration() const override { return 0; }

  protected:
    void NextCursors() override { ++cursor_; }
    void PreviousCursors() override { --cursor_; }

  private:
    const DIVXAUList* divx_;
    uint32_t cursor_;
};

DIVXAUList::DIVXAUList(int64_t spacing) : grid_(spacing) {}

std::unique_ptr<AUList> DIVXAUList::Clone() const {
    return std::make_unique<DIVXAUList>(*this);
}

AUIterator DIVXAUList::Begin() const {
    return AUIterator(std::make_unique<DIVXState>(this, 0, 0));
}

AUIterator DIVXAUList::End() const {
    return AUIterator(std::make_unique<DIVXState>(this, Size(), TotalBytes()));
}

// Counts the reserved capacity rather than the units held, so space set aside by Reserve is
// included.
uint64_t DIVXAUList::StorageBytes() const {
    return (pts_offsets_.capacity() + dts_offsets_.capacity()) * sizeof(uint32_t) +
           grid_.StorageBytes();
}

void DIVXAUList::Reserve(uint32_t count) {
    pts_offsets_.reserve(count);
    dts_offsets_.reserve(count);
}

void DIVXAUList::AddAU(const DIVXAURecord& record) {
    // DTS enters the grid before PTS. Each vector keeps the offset the grid answers, not the time
    // itself.
    dts_offsets_.push_back(grid_.AddGridPointFill(record.dts));
    pts_offsets_.push_back(grid_.AddGridPointFill(record.pts));
    CountAU(kUnitBytes);
}

}  // namespace lumora
