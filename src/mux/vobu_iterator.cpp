/*
 * Moves a cursor made of a cell index and a VOBU index through a planned VOB. Empty cells are
 * skipped in both directions. The end position is one past the last VOBU of the last cell. The
 * new-cell flag tells whether the last step changed cell or reached that end. VOBLeaves wraps such
 * a cursor in a LeafIterator.
 */
#include "mux/vobu_iterator.h"

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

VOBUIterator::VOBUIterator(CVNode& vob, bool at_end) : vob_(&vob) {
    if (vob.Cells().empty()) ThrowError("VOBUIterator constructed on an unplanned VOB.");
    if (at_end) {
        cell_ = vob.Cells().size() - 1;
        // This is the position ++ stops at; if the last cell is empty, the check below throws.
        vobu_ = Cell().VOBUs().size();
    }
    if (Cell().VOBUs().empty()) ThrowError("VOBUIterator constructed on an unplanned VOB.");
}

std::unique_ptr<LeafCursor> VOBUIterator::Clone() const {
    return std::make_unique<VOBUIterator>(*this);
}

bool VOBUIterator::IsEnd() const {
    return vobu_ >= Cell().VOBUs().size();
}

VOBUIterator& VOBUIterator::operator++() {
    new_cell_ = false;
    if (IsEnd()) return *this;
    ++vobu_;
    // Cells without VOBUs are passed over; after the last cell the iterator stays at its end.
    while (IsEnd() && cell_ + 1 < vob_->Cells().size()) {
        ++cell_;
        vobu_ = 0;
        new_cell_ = true;
    }
    // Reaching the end counts as leaving the cell, so a walk that runs off the last VOBU still
    // reports the crossing.
    if (IsEnd()) new_cell_ = true;
    return *this;
}

VOBUIterator& VOBUIterator::operator--() {
    new_cell_ = false;
    // Empty cells are passed going backwards too, and on the first VOBU of the first cell the
    // cursor stays put with the flag cleared. For cells of 2, 0 and 1 VOBUs, stepping back from
    // (2,0) passes cell 1 and lands on (0,1).
    while (vobu_ == 0) {
        if (cell_ == 0) return *this;
        --cell_;
        vobu_ = Cell().VOBUs().size();
        new_cell_ = true;
    }
    --vobu_;
    return *this;
}

VOBUIterator VOBUIterator::operator++(int) {
    VOBUIterator before(*this);
    ++*this;
    return before;
}

VOBUIterator VOBUIterator::operator--(int) {
    VOBUIterator before(*this);
    --*this;
    return before;
}

CVobuNode& VOBUIterator::operator*() const {
    if (IsEnd()) RequireFailed("!IsEnd()", __FILE__, __LINE__);
    return Cell().VOBUs()[vobu_];
}

bool VOBUIterator::operator==(const VOBUIterator& other) const {
    // The new-cell flag is not compared, so the same position reached by different steps is equal.
    return vob_ == other.vob_ && cell_ == other.cell_ && vobu_ == other.vobu_;
}

LeafIterator VOBLeaves(CVNode& vob, bool at_end) {
    return LeafIterator(std::make_unique<VOBUIterator>(vob, at_end));
}

}  // namespace lumora
