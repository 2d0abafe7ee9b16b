/*
 * Holds the scheduling state that a program-stream multiplexer keeps for each stream while it
 * places packs from the end toward the start. Each muxer's cursor starts on its last pack.
 * EmitPack records the SCR, feeds the pack to the buffer verifier and steps back. Each step
 * recomputes the latest SCR at which the new current pack may start. Muxers reach one another
 * through the shared StreamMuxerMap.
 */
#include "mux/stream_muxer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {
constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

// Asserts and throws on null, so a member initialiser can check and dereference a pointer in one
// expression.
template <typename T>
T* Present(T* pointer, const char* name) {
    if (pointer == nullptr) {
        Assert(name, __FILE__, __LINE__, kAssertLevel);
        ThrowNilPointer(name);
    }
    return pointer;
}
}  // namespace

StreamMuxer* StreamMuxerMap::Find(const StreamKey& key) const {
    auto found = muxers_.find(key);
    return found == muxers_.end() ? nullptr : found->second.get();
}

void StreamMuxerMap::Add(const StreamKey& key, std::unique_ptr<StreamMuxer> muxer) {
    muxers_[key] = std::move(muxer);
}

int64_t TicksFor(uint32_t bytes, double rate) {
    // 216000000 is 27 MHz times 8 bits per byte, so bytes × 8 / rate seconds become ticks, and the
    // near-one addend rounds up. Example: 2048 bytes at 10080000 bit/s give 43885.7, which rounds
    // up to 43886.
    return static_cast<int64_t>(static_cast<double>(bytes) * 216000000.0 / rate + 0.999999999);
}

StreamMuxer::StreamMuxer(PackList* list, StreamMuxerMap* key_map,
                         std::vector<ProgramStream*> streams, uint32_t buffer_bytes,
                         uint32_t header_allowance)
    : key_(Present(list, "List")->Key()),
      cursor_(list->End()),
      key_map_(Present(key_map, "mKeyMap")),
      verifier_(std::make_unique<BufferVerifier>(key_, std::move(streams),
                                                 buffer_bytes - (header_allowance + 9), 0)),
      header_allowance_(header_allowance),
      time_stamp_byte_(list->AUs().StreamType() == PlanStreamType::kVideo ? 1 : 0) {
    // With no packs, End() is at index 0 and the muxer starts finished; otherwise the cursor steps
    // back onto the last pack.
    if (cursor_.Index() == 0) {
        finished_ = true;
        return;
    }
    --cursor_;
    latest_start_ = BaseLatestStart();
}

StreamMuxer::StreamMuxer(const StreamMuxer& other)
    : latest_start_(other.latest_start_),
      key_(other.key_),
      cursor_(other.cursor_),
      key_map_(other.key_map_),
      decode_time_(other.decode_time_),
      mux_rate_(other.mux_rate_),
      finished_(other.finished_),
      ready_(other.ready_),
      stop_(other.stop_),
      unit_limit_(other.unit_limit_),
      redirect_(other.redirect_),
      verifier_(other.verifier_->Clone()),
      buffer_bytes_(other.buffer_bytes_),
      first_buffer_offset_(other.first_buffer_offset_),
      cell_(other.cell_),
      header_allowance_(other.header_allowance_),
      time_stamp_byte_(other.time_stamp_byte_) {}

bool StreamMuxer::EmitPack(int64_t scr, bool record) {
    if (record) cursor_.List().SetSCR(cursor_.Index(), scr);
    const bool overflow = verifier_->AddPack(
        static_cast<int32_t>(buffer_bytes_),
        static_cast<int32_t>(first_buffer_offset_ + header_allowance_), scr, mux_rate_);
    if (cursor_.Index() == unit_limit_) stop_ = true;
    Advance();
    return overflow;
}

void StreamMuxer::Advance() {
    if (cursor_.Index() == 0) {
        finished_ = true;
        return;
    }
    --cursor_;
    latest_start_ = LatestStart();
}

void StreamMuxer::SetMuxRate(double rate) {
    mux_rate_ = rate;
    if (!finished_) latest_start_ = LatestStart();
}

bool StreamMuxer::IsReady() {
    // The base test is only whether a pack is left; a finished stream also drops any redirect.
    if (!finished_) return Answer(true);
    ClearRedirect();
    return Answer(false);
}

int64_t StreamMuxer::LatestStart() {
    return BaseLatestStart();
}

int64_t StreamMuxer::BaseLatestStart() {
    cell_ = cursor_.Entry() != nullptr ? cursor_.Entry()->CellID() : 0;
    buffer_bytes_ = 0;
    first_buffer_offset_ = 0;
    uint32_t n = 0;
    // Over the current pack's chunks, n is the running byte offset. Each buffer-data chunk must
    // have arrived by its DTS, less the time to send the bytes up to its end plus the header
    // allowance and, when the pack has a PTS, the time-stamp byte. The smallest such time is the
    // latest start. With no buffer data the result is kNoDeadline.
    int64_t result = kNoDeadline;
    const uint32_t stamp = cursor_.HasPTS() ? time_stamp_byte_ : 0;
    for (ChunkIterator chunk = cursor_.ChunkBegin(); !(chunk == cursor_.ChunkEnd()); ++chunk) {
        const bool buffer = chunk.IsBufferData();
        if (buffer && buffer_bytes_ == 0) first_buffer_offset_ = n;
        n += chunk.Size();
        if (!buffer) continue;
        buffer_bytes_ += chunk.Size();
        decode_time_ = chunk.DTS();
        result =
            std::min(result, decode_time_ - TicksFor(n + header_allowance_ + stamp, mux_rate_));
    }
    return result;
}

void StreamMuxer::SetUnitLimit(uint32_t limit) {
    unit_limit_ = limit;
    // If the cursor is already below the limit, EmitPack's equality test could never fire, so the
    // stop flag is set at once.
    stop_ = cursor_.Index() < limit;
}

StreamMuxer* StreamMuxer::FirstOtherUnfinished() const {
    for (const auto& [key, muxer] : key_map_->Muxers()) {
        if (muxer.get() != this && muxer && !muxer->Finished()) return muxer.get();
    }
    return nullptr;
}

}  // namespace lumora
