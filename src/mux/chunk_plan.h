// The byte layout of one 2048-byte pack: its chunks, time stamps and the layout algorithm.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "planning/au_list.h"
#include "planning/program_stream_entry.h"

namespace lumora {

/// The size of every pack of a program stream.
inline constexpr uint32_t kPackBytes = 2048;

/// What a piece of a pack holds (the codes are those of the dumps).
enum class ChunkKind : uint32_t {
    kHeader = 0,           ///< pack header and PES header with its optional fields
    kStuffing = 1,         ///< 1 to 7 stuffing bytes inside the PES header
    kPrivateHeader = 2,    ///< the sub-stream header of a private stream
    kAUData = 3,           ///< a contiguous piece of elementary-stream data
    kSequenceEndCode = 4,  ///< the 4-byte sequence end code after a sequence's last picture
    kPESPadding = 5,       ///< a padding packet that fills the rest of the pack
};

/// The dump name of a chunk kind code ("Empty" for an unknown code).
std::string_view ChunkKindName(uint32_t code);

/// One piece of a pack.
struct Chunk {
    ChunkKind kind = ChunkKind::kHeader;
    uint32_t size = 0;
};

/// The working record of one pack while it is laid out. The cursor is the caller's: the layout
/// moves it over the AUs it takes and puts it back where it stood before it returns.
struct PackFrame {
    AUByteIterator* cursor = nullptr;
    uint32_t header_size = 0;
    uint32_t private_header_size = 0;
    uint32_t au_budget = 0;
    /// Absolute 27 MHz time: no byte of an AU presented at or after it enters the pack.
    int64_t time_limit = 0;
};

/// The chunk layout of one pack of a stream kind; each kind fills the frame and lays it out.
class ChunkPlan {
  public:
    ChunkPlan();
    ChunkPlan(const ChunkPlan& other) = default;
    ChunkPlan& operator=(const ChunkPlan& other) = default;
    virtual ~ChunkPlan() = default;

    /// A heap copy of the same kind.
    virtual std::unique_ptr<ChunkPlan> Clone() const = 0;
    /// Lays out the pack that starts at the cursor and takes at most maximum AU bytes; the
    /// cursor stands where it stood when this returns.
    virtual void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) = 0;
    /// The presentation time stamp (absolute 27 MHz).
    virtual int64_t PTS() const { return pts_; }
    /// The decode time stamp when one was set, else the presentation time stamp.
    virtual int64_t DTS() const { return has_dts_ ? dts_ : pts_; }
    /// Adds n AU bytes at the frame's cursor as an "AU Data" chunk; false refuses them and the
    /// pack ends before them.
    virtual bool AddAUData(PackFrame& frame, uint32_t n);

    /// Turns the frame's header sizes, budget and time limit into chunks that fill the pack.
    void PlanPack(PackFrame& frame);
    /// Records the presentation time stamp unless one is recorded since the last reset.
    void SetPTS(int64_t time);
    /// Records the decode time stamp unless one is recorded since the last reset.
    void SetDTS(int64_t time);
    /// Appends a chunk.
    void AddChunk(ChunkKind kind, uint32_t size);
    /// Inserts n stuffing bytes right after the "Header" chunk.
    void InsertStuffing(uint32_t n);
    /// Empties the layout: no chunks, no AU bytes, no flags, zero times.
    void Reset();

    /// AU bytes carried by the pack.
    uint32_t AUData() const { return au_data_; }
    /// The chunks in pack order; their sizes add up to 2048 after a layout.
    const std::vector<Chunk>& Chunks() const { return chunks_; }
    /// A "Sequence End Code" chunk belongs to the pack.
    bool HasSequenceEnd() const { return sequence_end_; }
    bool HasPTS() const { return has_pts_; }
    bool HasDTS() const { return has_dts_; }
    /// How many AU frame starts the pack's data chunks contain.
    uint32_t FrameStartCount() const { return frame_starts_; }

  private:
    void MoveSequenceEndToNextPack(uint32_t& free_space);

    uint32_t au_data_ = 0;
    std::vector<Chunk> chunks_;
    bool sequence_end_ = false;
    bool has_pts_ = false;
    bool has_dts_ = false;
    int64_t pts_ = 0;
    int64_t dts_ = 0;
    uint32_t frame_starts_ = 0;
};

}  // namespace lumora
