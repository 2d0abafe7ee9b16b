/*
 * Gives the pack planners one iterator over either an owned cursor of leaf entries or a still's
 * single entry. With a cursor, moves and end tests go to the cursor; for a still, the step count
 * alone decides: 0 is the entry, anything else is past it. Copies clone the cursor so two
 * iterators never share one.
 */
#include "mux/leaf_iterator.h"

#include <new>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

EntryListCursor::EntryListCursor(std::vector<ProgramStreamEntry*> entries, bool at_end)
    : entries_(std::move(entries)), position_(at_end ? entries_.size() : 0) {}

std::unique_ptr<LeafCursor> EntryListCursor::Clone() const {
    return std::make_unique<EntryListCursor>(*this);
}

void EntryListCursor::Next() {
    if (position_ < entries_.size()) ++position_;
}

void EntryListCursor::Previous() {
    if (position_ > 0) --position_;
}

ProgramStreamEntry* EntryListCursor::Current() const {
    if (position_ >= entries_.size()) RequireFailed("!IsEnd()", __FILE__, __LINE__);
    return entries_[position_];
}

LeafIterator::LeafIterator(std::unique_ptr<LeafCursor> cursor) : cursor_(std::move(cursor)) {}

LeafIterator::LeafIterator(ProgramStreamEntry& still_entry, bool at_end)
    : still_entry_(&still_entry), steps_(at_end ? 1 : 0) {}

LeafIterator::LeafIterator(const LeafIterator& other)
    : still_entry_(other.still_entry_), steps_(other.steps_) {
    if (other.cursor_) {
        // A cursor that cannot clone is reported as an allocation failure.
        cursor_ = other.cursor_->Clone();
        if (!cursor_) throw std::bad_alloc();
    }
}

LeafIterator& LeafIterator::operator=(const LeafIterator& other) {
    if (this == &other) return *this;
    // The copy is built first, so a failing clone leaves this iterator unchanged.
    LeafIterator copy(other);
    cursor_ = std::move(copy.cursor_);
    still_entry_ = other.still_entry_;
    steps_ = other.steps_;
    return *this;
}

LeafIterator& LeafIterator::operator++() {
    // Counts every call, even when the cursor is already clamped at an end.
    ++steps_;
    if (cursor_) cursor_->Next();
    return *this;
}

LeafIterator& LeafIterator::operator--() {
    --steps_;
    if (cursor_) cursor_->Previous();
    return *this;
}

ProgramStreamEntry& LeafIterator::operator*() const {
    if (cursor_) return *cursor_->Current();
    if (still_entry_ != nullptr) return *still_entry_;
    ThrowError("Dereferenced NULL LeafIterator.");
}

bool LeafIterator::IsEnd() const {
    if (cursor_) return cursor_->IsEnd();
    return steps_ != 0;
}

bool LeafIterator::IsBegin() const {
    if (cursor_) return cursor_->IsBegin();
    return steps_ == 0;
}

}  // namespace lumora
