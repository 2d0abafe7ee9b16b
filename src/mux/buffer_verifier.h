// The decoder input buffer of one elementary stream, modelled backwards while packs are
// scheduled from the end of the program stream towards its start.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mux/decode_cursor.h"
#include "planning/program_stream.h"
#include "planning/stream_key.h"

namespace lumora {

/// Counts a stream's buffer content backwards: access units decoded at or after a time add
/// their bytes, packs delivered at or after it take theirs away.
class BufferVerifier {
  public:
    using DecodeCursor = lumora::DecodeCursor;

    /// A model of the key's stream over the program streams (the multiplexed one last).
    BufferVerifier(const StreamKey& key, std::vector<ProgramStream*> streams, uint32_t capacity,
                   int32_t content);

    /// Counts a pack of a buffer bytes, the first b bytes into it, starting at SCR s at rate
    /// (bit/s); true when the buffer overflowed before or while its access units were counted.
    /// An underrun is a runtime error.
    bool AddPack(int32_t a, int32_t b, int64_t s, double rate);
    /// Whether the content exceeds the capacity, once the access units decoded at or after the
    /// last SCR are counted.
    bool IsOverflowing(int64_t time);
    /// The time, going back, at which the room would be used up if the current access unit's
    /// bytes came in evenly.
    int64_t FillTime() const;
    /// A heap copy.
    std::unique_ptr<BufferVerifier> Clone() const;

    /// Capacity minus content.
    int64_t Room() const { return static_cast<int64_t>(capacity_) - content_; }
    /// Sets the capacity in bytes.
    void SetCapacity(uint32_t capacity) { capacity_ = capacity; }
    uint32_t Capacity() const { return capacity_; }
    int32_t Content() const { return content_; }
    int64_t LastSCR() const { return last_scr_; }
    const DecodeCursor& Cursor() const { return cursor_; }

  private:
    bool Exceeds(int64_t content) const;

    StreamKey key_;
    int32_t content_;
    uint32_t capacity_;
    DecodeCursor cursor_;
    int64_t last_scr_;
};

/// The bytes delivered in d ticks of 27 MHz at rate bit/s, truncated.
int64_t BytesDelivered(int64_t d, double rate);

}  // namespace lumora
