/*
 * Lays out one 2048-byte pack as a list of sized chunks. PlanPack resets the layout and places the
 * header and private header. It then takes AU bytes through the frame's cursor, across AU
 * boundaries, until the budget, the end of the AUs or the time limit stops it, and rewinds the
 * cursor. Leftover bytes go to a sequence end code, PES stuffing or a padding packet. AddAUData is
 * the one virtual step, and a false return ends the pack before those bytes; time stamps keep the
 * first value set after each Reset.
 */
#include "mux/chunk_plan.h"

#include <array>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Indexed by the ChunkKind codes 0 to 5, so the order must follow the enum.
constexpr std::array<std::string_view, 6> kChunkKindNames = {
    "Header", "Stuffing", "Private Header", "AU Data", "Sequence End Code", "PES Padding"};

// A pack holds a header, a stuffing run, a private header, a few AU pieces, an end code and a
// padding packet: room for that many chunks is made once, so planning a pack allocates nothing.
constexpr size_t kTypicalChunkCount = 8;

}  // namespace

std::string_view ChunkKindName(uint32_t code) {
    // Codes 6 and up fall outside the table and map to "Empty".
    if (code < kChunkKindNames.size()) return kChunkKindNames[code];
    return "Empty";
}

ChunkPlan::ChunkPlan() {
    chunks_.reserve(kTypicalChunkCount);
}

void ChunkPlan::Reset() {
    au_data_ = 0;
    chunks_.clear();
    sequence_end_ = false;
    has_pts_ = false;
    has_dts_ = false;
    pts_ = 0;
    dts_ = 0;
    frame_starts_ = 0;
}

// The first stamp set after Reset wins; later calls within the same layout are ignored.
void ChunkPlan::SetPTS(int64_t time) {
    if (has_pts_) return;
    pts_ = time;
    has_pts_ = true;
}

void ChunkPlan::SetDTS(int64_t time) {
    if (has_dts_) return;
    dts_ = time;
    has_dts_ = true;
}

void ChunkPlan::AddChunk(ChunkKind kind, uint32_t size) {
    chunks_.push_back(Chunk{kind, size});
}

void ChunkPlan::InsertStuffing(uint32_t n) {
    // Stuffing goes after the first Header chunk so that its bytes extend the PES header; with no
    // Header chunk, the run lands at the end.
    auto at = chunks_.begin();
    while (at != chunks_.end() && at->kind != ChunkKind::kHeader) ++at;
    if (at != chunks_.end()) ++at;
    chunks_.insert(at, Chunk{ChunkKind::kStuffing, n});
}

bool ChunkPlan::AddAUData(PackFrame& frame, uint32_t n) {
    if (n == 0) ThrowError("Adding empty chunk.");
    const AUByteIterator& cursor = *frame.cursor;
    const AUIterator& au = cursor.Iterator();
    AddChunk(ChunkKind::kAUData, n);
    au_data_ += n;
    // This is the distance from the cursor to the AU's frame start, and the piece holds the start
    // when 0 <= distance < n; e.g. offset 100, frame start 150 and n 60 count one start.
    const int64_t to_frame_start = int64_t{au.FrameStartOffset()} - cursor.GetOffset();
    if (to_frame_start >= 0 && to_frame_start < int64_t{n}) ++frame_starts_;
    // The end flag is raised only when this piece reaches the AU's last byte.
    if (uint64_t{cursor.GetOffset()} + n == au.Bytes() && au.IsSequenceEnd()) {
        sequence_end_ = true;
    }
    return true;
}

void ChunkPlan::PlanPack(PackFrame& frame) {
    Reset();
    const uint32_t fixed = frame.header_size + frame.private_header_size;
    // Written as two comparisons so the unsigned sum cannot wrap before the 2048 check.
    if (fixed > kPackBytes || frame.au_budget > kPackBytes - fixed) {
        RequireFailed("header + private header + AU budget <= 2048", __FILE__, __LINE__);
    }
    uint32_t free_space = kPackBytes - fixed - frame.au_budget;
    AddChunk(ChunkKind::kHeader, frame.header_size);
    if (frame.private_header_size != 0) {
        AddChunk(ChunkKind::kPrivateHeader, frame.private_header_size);
    }

    AUByteIterator& cursor = *frame.cursor;
    uint64_t moved = 0;
    uint32_t remaining = frame.au_budget;
    uint32_t available = cursor.Iterator().Bytes() - cursor.GetOffset();
    // If the budget fits in the current AU, it is taken whole; otherwise the AU's rest is taken,
    // then following AUs. E.g. a budget of 2024, with 500 bytes left and a next AU of 3000, takes
    // 500, then 1524, and moves 500.
    if (remaining <= available) {
        if (AddAUData(frame, remaining)) remaining = 0;
    } else if (AddAUData(frame, available)) {
        while (true) {
            remaining -= available;
            cursor.Advance(available);
            moved += available;
            const AUIterator& next = cursor.Iterator();
            // The end of the AUs, or an AU presented at or after the time limit, ends the pack
            // with the rest of the budget unused.
            if (next.AtEnd() || next.PTS() >= frame.time_limit) break;
            available = next.Bytes();
            if (available >= remaining) {
                if (AddAUData(frame, remaining)) remaining = 0;
                break;
            }
            // A refused AU leaves its bytes in remaining, so they turn into free space.
            if (!AddAUData(frame, available)) break;
        }
    }
    // Rewinds over the whole AUs passed, so the caller's cursor is unchanged.
    cursor.Retreat(moved);
    free_space += remaining;

    if (sequence_end_) {
        if (free_space >= 4) {
            AddChunk(ChunkKind::kSequenceEndCode, 4);
            free_space -= 4;
        } else {
            MoveSequenceEndToNextPack(free_space);
        }
    }
    if (free_space == 0) return;
    // Fewer than 8 bytes go as PES-header stuffing, matching the 1-to-7 range of the Stuffing
    // kind; larger gaps become a padding chunk.
    if (free_space < 8) {
        InsertStuffing(free_space);
    } else {
        AddChunk(ChunkKind::kPESPadding, free_space);
    }
}

// Too little room for the end code: the pack gives up the AU's last byte, so the next pack
// starts with it, completes the AU there and carries the end code.
void ChunkPlan::MoveSequenceEndToNextPack(uint32_t& free_space) {
    // The AU piece that raised the flag must be the last chunk, and a one-byte piece disappears.
    // E.g. free space 2 becomes 3, which PlanPack then lays out as 3 stuffing bytes.
    Chunk& last = chunks_.back();
    if (last.kind != ChunkKind::kAUData) {
        RequireFailed("last chunk is AU Data", __FILE__, __LINE__);
    }
    --last.size;
    if (last.size == 0) chunks_.pop_back();
    --au_data_;
    ++free_space;
    sequence_end_ = false;
}

}  // namespace lumora
