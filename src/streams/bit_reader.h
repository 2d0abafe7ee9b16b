#pragma once

#include <cstdint>
#include <memory>

#include "streams/rt_stream.h"

namespace lumora {

/// Reads bit fields of 1 to 32 bits, most significant bit first, from a stream through a
/// 64 KB window. The fields are public: parsers look at the bytes at the cursor themselves.
class BitReader {
  public:
    /// Size of the window of stream bytes.
    static constexpr int32_t kWindowSize = 65536;
    /// The cursor may not pass this index without a refill, so that a 32-bit load fits.
    static constexpr int32_t kRefillMark = kWindowSize - 4;

    /// Loads the first window at the stream's read position; the stream is not owned.
    explicit BitReader(rt_stream* stream);
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    /// Takes an n-bit big-endian field and advances past it.
    int32_t GetBits(int32_t n);
    /// The next n-bit big-endian field, without advancing.
    int32_t PeekBits(int32_t n) const;
    /// Takes an n-bit field of the little-endian 32-bit word at the cursor and advances.
    int32_t GetBitsLE(int32_t n);
    /// The next n-bit field of the little-endian 32-bit word at the cursor, without advancing.
    int32_t PeekBitsLE(int32_t n) const;
    /// Moves the cursor by n whole bytes, to a fresh byte.
    void SkipBytes(uint32_t n);
    /// Moves to the next byte boundary unless already at a fresh byte.
    void AlignToByte();
    /// The stream position of the byte at the cursor.
    int64_t GetPosition() const { return byte_position; }
    /// Restarts the window at a stream position.
    void Seek(int64_t position);
    /// Moves the unread bytes to the front of the window and loads more behind them.
    void Refill();
    /// Bytes from the cursor to the end of the data.
    int64_t Remaining() const { return end - byte_position; }
    /// Moves the cursor to the next 00 00 01 start-code prefix (fresh byte at its first zero)
    /// and answers true, or to the end of the data and answers false.
    bool NextStartCode();

    rt_stream* stream;
    std::unique_ptr<uint8_t[]> window;
    int32_t cursor = 0;
    int64_t byte_position = 0;
    int64_t end = 0;
    int64_t load_position = 0;
    int32_t status = 0;
    int32_t bits_left = 0;

  private:
    uint32_t WordBE() const;
    uint32_t WordLE() const;
    void Advance(int32_t n);
    int32_t Load(int32_t offset, int64_t want);
};

}  // namespace lumora
