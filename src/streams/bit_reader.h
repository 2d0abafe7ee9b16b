#pragma once

#include <cstdint>
#include <memory>

#include "streams/rt_stream.h"

namespace lumora {

/// Reads bit fields of 1 to 32 bits, most significant bit first, from a stream through a
/// 64 KB window. Parsers look at the bytes at the cursor through BytesAtCursor and move the
/// cursor with SkipBytes; the cursor and the window's bookkeeping stay inside. Headers already
/// in memory are read by HeaderBitReader, which needs no stream.
class BitReader {
  public:
    /// Size of the window of stream bytes.
    static constexpr int32_t kWindowSize = 65536;
    /// The cursor may not pass this index without a refill, so that the 8 bytes a field may
    /// span lie inside the window.
    static constexpr int32_t kRefillMark = kWindowSize - 8;

    /// Loads the first window at the stream's read position; the stream is not owned.
    explicit BitReader(rt_stream* stream);
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    /// Takes an n-bit big-endian field (n from 1 to 32) and advances past it.
    int32_t GetBits(int32_t n);
    /// The next n-bit big-endian field, without advancing.
    int32_t PeekBits(int32_t n) const;
    /// Takes an n-bit field of the little-endian 32-bit word at the cursor and advances; n is
    /// at most the bits left of the current byte plus 24.
    int32_t GetBitsLE(int32_t n);
    /// The next n-bit field of the little-endian 32-bit word at the cursor, without advancing.
    int32_t PeekBitsLE(int32_t n) const;
    /// Moves the cursor by n whole bytes, to a fresh byte.
    void SkipBytes(uint32_t n);
    /// Moves to the next byte boundary unless already at a fresh byte.
    void AlignToByte();
    /// The stream position of the byte at the cursor.
    int64_t GetPosition() const { return byte_position_; }
    /// Restarts the window at a stream position.
    void Seek(int64_t position);
    /// Moves the unread bytes to the front of the window and loads more behind them.
    void Refill();
    /// Bytes from the cursor to the end of the data.
    int64_t Remaining() const { return end_ - byte_position_; }
    /// Moves the cursor to the next 00 00 01 start-code prefix (fresh byte at its first zero)
    /// and answers true, or to the end of the data and answers false.
    bool NextStartCode();

    /// The loaded bytes from the cursor to the end of the window (zeros past the data's end);
    /// BytesInWindow of them are there.
    const uint8_t* BytesAtCursor() const { return window_.get() + cursor_; }
    /// How many bytes of the window lie at and after the cursor.
    int32_t BytesInWindow() const { return kWindowSize - cursor_; }
    /// Index in the window of the byte at the cursor.
    int32_t Cursor() const { return cursor_; }
    /// Unread bits of the byte at the cursor: 8 at a fresh byte, 0 when it is used up.
    int32_t BitsLeft() const { return bits_left_; }
    /// The stream position where the data ends.
    int64_t End() const { return end_; }
    /// The stream position of the first byte not yet loaded.
    int64_t LoadPosition() const { return load_position_; }
    /// The answer of the last stream read (0 when fine).
    int32_t Status() const { return status_; }
    /// True once a field reached past the end of the data (its missing bits read as 0); stays
    /// set until Seek.
    bool PastEnd() const { return past_end_; }

  private:
    uint64_t Word64BE() const;
    uint32_t WordLE() const;
    void Advance(int32_t n);
    void NoteField(int32_t n);
    int32_t Load(int32_t offset, int64_t want);

    rt_stream* stream_;
    std::unique_ptr<uint8_t[]> window_;
    int32_t cursor_ = 0;
    int64_t byte_position_ = 0;
    int64_t end_ = 0;
    int64_t load_position_ = 0;
    int32_t status_ = 0;
    int32_t bits_left_ = 0;
    bool past_end_ = false;
};

}  // namespace lumora
