// The one writer of most-significant-bit-first fields, for video, audio and system headers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumora {

/// Packs fields most significant bit first into bytes, in one of three kinds of storage: a
/// vector of its own that grows, a caller's buffer of fixed size (bits past its end are
/// counted but not stored), or none at all, so that the same packing code measures what it
/// would write.
///
/// Reading has two classes (BitReader over a stream through a refilled window, HeaderBitReader
/// over a bounded run of bytes in memory) because their inputs differ; every writer has its
/// bytes at hand, so one class serves them all.
class BitWriter {
  public:
    /// Writes into a vector of its own that grows as needed.
    BitWriter() = default;
    /// Writes into storage left by an earlier writer (see Release): its room is reused, so a
    /// stream of the same size neither allocates nor grows.
    explicit BitWriter(std::vector<uint8_t> storage) : owned_(std::move(storage)) {
        owned_.resize(owned_.capacity());
        bytes_ = owned_.data();
        capacity_ = owned_.size();
    }
    /// Writes into capacity bytes the caller owns; a null buffer makes a counter only.
    BitWriter(uint8_t* bytes, size_t capacity)
        : bytes_(bytes), capacity_(bytes == nullptr ? 0 : capacity), fixed_(true) {}
    /// A writer that stores nothing and only counts the bits put.
    static BitWriter Counter() { return BitWriter(nullptr, 0); }

    BitWriter(BitWriter&& other) noexcept { *this = std::move(other); }
    BitWriter& operator=(BitWriter&& other) noexcept {
        const bool owned = !other.fixed_;
        owned_ = std::move(other.owned_);
        bytes_ = owned ? owned_.data() : other.bytes_;
        capacity_ = other.capacity_;
        fixed_ = other.fixed_;
        used_ = other.used_;
        pending_ = other.pending_;
        pending_count_ = other.pending_count_;
        other.bytes_ = nullptr;
        other.capacity_ = other.used_ = 0;
        return *this;
    }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    /// Appends the count (0 to 32) lowest bits of value.
    void PutBits(uint32_t value, int count) {
        if (count <= 0) return;
        pending_ = (pending_ << count) | (value & ((uint64_t{1} << count) - 1));
        pending_count_ += count;
        // Whole 32-bit words leave at once: a stream of short codes costs one store per word.
        if (pending_count_ >= 32) {
            pending_count_ -= 32;
            const uint32_t word = static_cast<uint32_t>(pending_ >> pending_count_);
            if (used_ + 4 > capacity_) {
                PutWordSlowly(word);
                return;
            }
            uint8_t* at = bytes_ + used_;
            at[0] = static_cast<uint8_t>(word >> 24);
            at[1] = static_cast<uint8_t>(word >> 16);
            at[2] = static_cast<uint8_t>(word >> 8);
            at[3] = static_cast<uint8_t>(word);
            used_ += 4;
        }
    }
    /// Appends zero bits up to the next byte boundary; every bit written is then in the bytes.
    void AlignBits() {
        if (pending_count_ % 8 != 0) PutBits(0, 8 - pending_count_ % 8);
        while (pending_count_ >= 8) {
            pending_count_ -= 8;
            PutByte(static_cast<uint8_t>(pending_ >> pending_count_));
        }
    }
    /// Bits written so far, pending ones included.
    int64_t BitCount() const { return 8 * static_cast<int64_t>(used_) + pending_count_; }
    /// True when the writer only counts.
    bool Counting() const { return fixed_ && bytes_ == nullptr; }

    /// The bytes completed so far (call AlignBits first for the whole stream); those past a
    /// caller's buffer are left out.
    std::vector<uint8_t> Bytes() const {
        return std::vector<uint8_t>(bytes_, bytes_ + std::min(used_, capacity_));
    }
    /// Ends the writing into its own vector: the bytes completed so far, in that storage.
    std::vector<uint8_t> Release() && {
        owned_.resize(std::min(used_, owned_.size()));
        used_ = 0;
        capacity_ = 0;
        bytes_ = nullptr;
        return std::move(owned_);
    }

  private:
    void PutByte(uint8_t byte) {
        if (used_ == capacity_ && !fixed_) Grow();
        if (used_ < capacity_) bytes_[used_] = byte;
        ++used_;
    }
    void PutWordSlowly(uint32_t word) {
        for (int shift = 24; shift >= 0; shift -= 8) PutByte(static_cast<uint8_t>(word >> shift));
    }
    void Grow() {
        owned_.resize(std::max<size_t>(2 * owned_.size(), 65536));
        bytes_ = owned_.data();
        capacity_ = owned_.size();
    }

    std::vector<uint8_t> owned_;  // the storage of a writer that grows
    uint8_t* bytes_ = nullptr;    // the first min(used_, capacity_) bytes are the stream
    size_t capacity_ = 0;
    bool fixed_ = false;    // a caller's buffer (or none): never grows
    size_t used_ = 0;       // bytes completed, stored or not
    uint64_t pending_ = 0;  // the low pending_count_ bits (fewer than 32) are not yet in bytes_
    int pending_count_ = 0;
};

}  // namespace lumora
