/*
 * Walks one elementary stream's chunks backwards, from the last program stream in the list towards
 * the first, so callers can count the buffer bytes of access units decoded at or after a given
 * time. The constructor places the position past the end and enters the last stream holding a
 * non-empty pack list for the key. StepBack moves one chunk; at a list's first chunk it enters the
 * previous program stream and shifts times back by that stream's play time. NoteChunk keeps the
 * shifted decode time and size of the current AU and of the one noted before it, and Drain
 * compares these against its limit.
 */
#include "mux/decode_cursor.h"

#include <limits>
#include <utility>

#include "mux/pack_list_map.h"

namespace lumora {

namespace {
// No AU noted yet; as the largest value it is never below any limit Drain is given.
constexpr int64_t kNoTime = std::numeric_limits<int64_t>::max();
}  // namespace

DecodeCursor::DecodeCursor(const StreamKey& key, std::vector<ProgramStream*> streams)
    : key_(key), streams_(std::move(streams)), au_time_(kNoTime), previous_au_time_(kNoTime) {
    // Starting one past the last index lets EnterEarlierStream's decrement land on the last stream
    // and recognise this as the first entry.
    position_ = streams_.size();
    EnterEarlierStream();
}

void DecodeCursor::EnterEarlierStream() {
    // The stream being multiplexed is entered without a shift; each earlier one plays before
    // the one after it, so its times move back by its own play time.
    const bool first_entry = !chunk_.has_value() && position_ == streams_.size();
    chunk_.reset();
    while (position_ > 0) {
        --position_;
        ProgramStream* stream = streams_[position_];
        if (stream == nullptr) continue;
        // Only the first entry into the last stream is unshifted. With stream 1 playing 20 and
        // stream 0 playing 10, stream 1's times shift by -20 and stream 0's by -30. A null stream
        // is skipped before any shift.
        if (!(first_entry && position_ + 1 == streams_.size())) {
            time_offset_ -= stream->PlayTime();
        }
        PackList* list = FindPackList(stream->PackLists(), key_);
        if (list != nullptr && list->PackCount() > 0) {
            EnterListEnd(*list);
            return;
        }
    }
    // No earlier stream holds packs for the key, so the walk ends with no chunk.
    end_ = true;
}

void DecodeCursor::EnterListEnd(PackList& list) {
    // End() is one past the last pack; the decrement reaches the last pack.
    Pack last = list.End();
    --last;
    chunk_.emplace(last);
    const size_t chunks = chunk_->CurrentPack().Chunks().size();
    // Moves to the pack's last chunk, so the walk starts at the stream's final chunk.
    for (size_t i = 1; i < chunks; ++i) ++*chunk_;
    NoteChunk();
    SeekBufferData();
}

void DecodeCursor::SeekBufferData() {
    while (!end_ && !chunk_->Chunk().IsBufferData()) StepBack();
}

void DecodeCursor::StepBack() {
    if (end_) return;
    // At the first chunk of the list's first pack, the only way back is into an earlier program
    // stream.
    if (chunk_->CurrentPack().Index() == 0 && chunk_->Chunk().Index() == 0) {
        EnterEarlierStream();
        return;
    }
    --*chunk_;
    NoteChunk();
}

void DecodeCursor::NoteChunk() {
    const ChunkIterator& chunk = chunk_->Chunk();
    if (chunk.Kind() != ChunkKind::kAUData) return;
    const int64_t time = chunk.DTS() + time_offset_;
    // Chunks of one AU share its time, so the previous pair moves only when a new AU is reached.
    if (time == au_time_) return;
    previous_au_time_ = au_time_;
    previous_au_size_ = au_size_;
    au_time_ = time;
    au_size_ = chunk.Cursor().Iterator().Bytes();
}

int64_t DecodeCursor::Drain(int64_t t) {
    int64_t bytes = 0;
    while (!end_) {
        const ChunkIterator& chunk = chunk_->Chunk();
        if (chunk.IsBufferData()) {
            // Stops at the first buffer-data chunk of an AU decoded before t and leaves the cursor
            // there; only later chunks were counted.
            if (au_time_ < t) break;
            bytes += chunk.Size();
        }
        StepBack();
    }
    return bytes;
}

}  // namespace lumora
