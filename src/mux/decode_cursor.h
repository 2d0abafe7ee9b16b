// A backward walk over the buffer-data chunks of one elementary stream, across the program
// streams that play before the one being multiplexed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mux/pack_list.h"
#include "planning/program_stream.h"
#include "planning/stream_key.h"

namespace lumora {

/// Walks a stream's chunks from its last buffer-data chunk towards its first, tracking the
/// access unit of the chunk it stands on and the one after it.
class DecodeCursor {
  public:
    /// At the last buffer-data chunk of the stream in the last program stream, or at an earlier
    /// program stream's when the last holds none; the streams are not owned.
    DecodeCursor(const StreamKey& key, std::vector<ProgramStream*> streams);

    /// Steps back one chunk, into an earlier program stream at a list's start.
    void StepBack();
    /// The buffer bytes of the access units decoded at or after t not yet counted; the cursor
    /// ends on the first buffer-data chunk of an earlier access unit.
    int64_t Drain(int64_t t);

    /// No buffer data is left to walk.
    bool AtEnd() const { return end_; }
    /// Decode time of the current access unit, shifted onto the multiplexed stream's time line.
    int64_t AUTime() const { return au_time_; }
    /// Decode time of the access unit counted before the current one.
    int64_t PreviousAUTime() const { return previous_au_time_; }
    /// Byte size of the current access unit.
    uint32_t AUSize() const { return au_size_; }
    /// Byte size of the access unit counted before the current one.
    uint32_t PreviousAUSize() const { return previous_au_size_; }

  private:
    void EnterEarlierStream();
    void EnterListEnd(PackList& list);
    void SeekBufferData();
    void NoteChunk();

    StreamKey key_;
    std::vector<ProgramStream*> streams_;
    int64_t time_offset_ = 0;
    size_t position_ = 0;
    std::optional<StreamChunkIterator> chunk_;
    uint32_t au_size_ = 0;
    uint32_t previous_au_size_ = 0;
    int64_t au_time_;
    int64_t previous_au_time_;
    bool end_ = false;
};

}  // namespace lumora
