/*
 * Implements the shared parts of access-unit lists and their cursors. A list's State holds the
 * index and byte position, and derived kinds move their own storage cursors around each step.
 * AUIterator owns one State, checks it before every read and caches the absolute decode time after
 * each move. AUByteIterator layers a byte offset on an AUIterator and moves across AU boundaries.
 */
#include "planning/au_list.h"

#include <algorithm>
#include <limits>
#include <new>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

// A planned list is registered while empty; copying one that is filled would double a stream's
// storage by mistake, so the copy is refused once it holds two or more AUs.
AUList::AUList(const AUList& other)
    : size_(other.size_),
      total_bytes_(other.total_bytes_),
      start_time_(other.start_time_),
      track_(other.track_),
      coding_mode_(other.coding_mode_) {
    // A list of one AU is still copied; with two AUs the error is thrown after the base fields
    // have been copied.
    if (other.size_ > 1) ThrowError("You copied an AUList... did you mean to?");
}

void AUList::State::Next() {
    if (list_ == nullptr) RequireFailed("mList", __FILE__, __LINE__);
    if (index_ >= list_->Size()) RequireFailed("mIndex < mList->Size()", __FILE__, __LINE__);
    // The size is read before the index and cursors move, so it belongs to the AU being left. With
    // AUs of 100 and 200 bytes, index 0 at position 0 becomes index 1 at position 100.
    byte_position_ += Bytes();
    ++index_;
    NextCursors();
}

void AUList::State::Previous() {
    if (list_ == nullptr) RequireFailed("mList", __FILE__, __LINE__);
    if (index_ == 0) RequireFailed("mIndex > 0", __FILE__, __LINE__);
    // Cursors and index step back first so that Bytes() reads the AU now current; from index 1 at
    // position 100 this returns to index 0 at position 0.
    PreviousCursors();
    --index_;
    byte_position_ -= Bytes();
}

AUIterator::AUIterator(std::unique_ptr<AUList::State> state) : state_(std::move(state)) {
    UpdateTime();
}

AUIterator::AUIterator(const AUIterator& other) : time_(other.time_) {
    if (other.state_) {
        state_ = other.state_->Clone();
        // A clone that returns null is treated as an allocation failure rather than leaving a
        // stateless copy.
        if (!state_) throw std::bad_alloc();
    }
}

AUIterator& AUIterator::operator=(const AUIterator& other) {
    if (this == &other) return *this;
    // Cloning into a temporary first leaves this iterator unchanged if the clone throws.
    std::unique_ptr<AUList::State> copy;
    if (other.state_) {
        copy = other.state_->Clone();
        if (!copy) throw std::bad_alloc();
    }
    state_ = std::move(copy);
    time_ = other.time_;
    return *this;
}

const AUList::State& AUIterator::Checked() const {
    if (!state_) RequireFailed("mState.get()", __FILE__, __LINE__);
    if (state_->List() == nullptr) RequireFailed("mState->List()", __FILE__, __LINE__);
    return *state_;
}

const AUList::State& AUIterator::CheckedAU() const {
    const AUList::State& state = Checked();
    if (state.Index() >= state.List()->Size()) {
        RequireFailed("mIndex < mList->Size()", __FILE__, __LINE__);
    }
    return state;
}

AUList::State& AUIterator::Checked() {
    static_cast<const AUIterator&>(*this).Checked();
    return *state_;
}

// Past the last AU there is no decode time to read; the time stays that of the last step.
void AUIterator::UpdateTime() {
    if (!state_ || state_->List() == nullptr) return;
    if (state_->Index() >= state_->List()->Size()) return;
    time_ = state_->List()->StartTime() + state_->DTS();
}

uint32_t AUIterator::Index() const {
    return Checked().Index();
}

const AUList* AUIterator::List() const {
    return Checked().List();
}

bool AUIterator::AtEnd() const {
    return Checked().Index() == Checked().List()->Size();
}

uint64_t AUIterator::BytePosition() const {
    return Checked().BytePosition();
}

void AUIterator::Next() {
    // Stepping at the end is a no-op here, whereas State::Next would fail its index check.
    if (AtEnd()) return;
    Checked().Next();
    UpdateTime();
}

void AUIterator::Previous() {
    Checked().Previous();
    UpdateTime();
}

int64_t AUIterator::PTS() const {
    return CheckedAU().List()->StartTime() + CheckedAU().PTS();
}

int64_t AUIterator::HLIPTS() const {
    return CheckedAU().List()->StartTime() + CheckedAU().HLIPTS();
}

bool AUIterator::operator==(const AUIterator& other) const {
    // Both iterators go through Checked, so comparing an iterator that has no state fails a
    // requirement instead of returning false.
    return Index() == other.Index() && List() == other.List();
}

void AUByteIterator::Advance(uint64_t bytes) {
    // The sum is widened to 64 bits so that a large count cannot wrap the 32-bit offset. With AUs
    // of 100 and 200 bytes, offset 90 plus 30 gives 120, which passes the first AU and ends at
    // offset 20 in the second.
    uint64_t offset = uint64_t{offset_} + bytes;
    while (true) {
        if (iterator_.AtEnd()) {
            offset = 0;
            break;
        }
        const uint32_t size = iterator_.Bytes();
        if (offset < size) break;
        offset -= size;
        iterator_.Next();
    }
    offset_ = static_cast<uint32_t>(offset);
}

void AUByteIterator::Retreat(uint64_t bytes) {
    // Clamping the count to half the int64 range keeps the signed subtraction from overflowing.
    const auto limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 2);
    int64_t value = int64_t{offset_} - static_cast<int64_t>(std::min(bytes, limit));
    // From offset 20 in the second AU, retreating 30 gives -10; stepping back to the 100-byte AU
    // then gives offset 90.
    while (value < 0) {
        if (iterator_.Index() == 0) {
            value = 0;
            break;
        }
        iterator_.Previous();
        value += iterator_.Bytes();
    }
    offset_ = static_cast<uint32_t>(value);
    if (!iterator_.AtEnd() && offset_ >= iterator_.Bytes()) {
        RequireFailed("mOffset < mIterator->Bytes()", __FILE__, __LINE__);
    }
}

}  // namespace lumora
