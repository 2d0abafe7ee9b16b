// The packs of one elementary stream of a program stream: AU bytes, leaf entries and SCRs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mux/chunk_plan.h"
#include "mux/scr_table.h"
#include "planning/au_list.h"
#include "planning/mux_factory.h"
#include "planning/program_stream.h"
#include "planning/program_stream_entry.h"
#include "planning/stream_key.h"

namespace lumora {

/// One pack as a list records it.
struct PackRecord {
    uint32_t au_bytes = 0;
    ProgramStreamEntry* entry = nullptr;  ///< not owned
};

class Pack;

/// The record of how one stream is cut into packs, kept as runs of equal values so that a list
/// stays a few words per run however long the stream is; layouts are recomputed on demand.
class PackList : public PackListBase {
  public:
    /// A stretch of consecutive packs with one value.
    template <typename T>
    struct Run {
        uint32_t count = 0;
        T value{};
    };

    /// An empty list of the AU list's stream; the chunk plan becomes the prototype.
    PackList(const AUList& au_list, ProgramStream* program_stream,
             std::unique_ptr<ChunkPlan> prototype);
    /// A deep copy; a list that already holds packs is refused after the copy with the runtime
    /// error "You just copied a PackList... did you mean to?".
    PackList(const PackList& other);
    PackList& operator=(const PackList&) = delete;
    ~PackList() override = default;

    /// A heap copy (refused like the copy constructor).
    std::unique_ptr<PackListBase> Clone() const override;

    /// Sets the stream index, the second half of the stream's key.
    void SetIndex(uint32_t index) { index_ = index; }
    /// The stream index.
    uint32_t Index() const { return index_; }
    /// The stream key {AU list stream type, stream index}.
    StreamKey Key() const;
    /// Adds a pack at the end.
    void Append(const PackRecord& record);
    /// Takes the last pack off and returns it.
    PackRecord RemoveLast();
    /// Grows the SCR table to n entries (new ones 0); a longer table stays as it is.
    void SizeSCRTable(uint32_t n);
    /// Stores a pack's SCR (absolute 27 MHz) relative to the AU list's start.
    void SetSCR(uint32_t pack_index, int64_t scr);
    /// A pack's absolute SCR; past the SCR table std::out_of_range.
    int64_t SCR(uint32_t pack_index) const;
    /// The number of packs.
    uint32_t PackCount() const override { return pack_count_; }
    /// A cursor on the first pack.
    Pack Begin();
    /// A cursor past the last pack.
    Pack End();

    const AUList& AUs() const { return *au_list_; }
    ProgramStream* Stream() const { return program_stream_; }
    const ChunkPlan& Prototype() const { return *prototype_; }
    const std::vector<Run<uint32_t>>& AUByteRuns() const { return au_byte_runs_; }
    const std::vector<Run<ProgramStreamEntry*>>& LeafRuns() const { return leaf_runs_; }
    size_t SCRTableSize() const { return scr_table_.Size(); }

  private:
    SCRTable scr_table_;
    uint32_t index_ = 0;
    const AUList* au_list_;
    ProgramStream* program_stream_;
    uint32_t pack_count_ = 0;
    std::vector<Run<uint32_t>> au_byte_runs_;
    std::vector<Run<ProgramStreamEntry*>> leaf_runs_;
    std::unique_ptr<ChunkPlan> prototype_;
};

/// A place in a run vector: the run and the offset inside it.
struct RunPosition {
    size_t run = 0;
    uint32_t offset = 0;
};

class ChunkIterator;

/// A cursor on one pack of a list; it plans the pack's layout when one is first asked for.
class Pack {
  public:
    /// The pack at index 0 (at_end false) or past the last pack (at_end true).
    Pack(PackList& list, bool at_end);
    Pack(const Pack& other);
    Pack& operator=(const Pack& other);
    Pack(Pack&&) noexcept = default;
    Pack& operator=(Pack&&) noexcept = default;
    ~Pack() = default;

    /// Steps to the next pack; at the end nothing happens.
    Pack& operator++();
    /// Steps to the previous pack; at index 0 nothing happens.
    Pack& operator--();

    /// The pack's index in its list.
    uint32_t Index() const { return index_; }
    /// True past the last pack.
    bool AtEnd() const { return index_ >= list_->PackCount(); }
    /// The list.
    PackList& List() const { return *list_; }
    /// The AU bytes the pack carries.
    uint32_t AUBytes() const;
    /// The leaf entry the pack belongs to.
    ProgramStreamEntry* Entry() const;
    /// The cursor on the pack's first AU byte.
    const AUByteIterator& Cursor() const { return cursor_; }
    /// The stream key of the list.
    StreamKey Key() const { return list_->Key(); }
    /// The pack's absolute SCR.
    int64_t SCR() const { return list_->SCR(index_); }

    /// Lays the pack out with its recorded AU bytes as the maximum.
    void Plan() const;
    /// The pack's layout (planned first when the cursor moved since the last plan).
    const ChunkPlan& Layout() const;
    const std::vector<Chunk>& Chunks() const { return Layout().Chunks(); }
    bool HasPTS() const { return Layout().HasPTS(); }
    bool HasDTS() const { return Layout().HasDTS(); }
    int64_t PTS() const { return Layout().PTS(); }
    int64_t DTS() const { return Layout().DTS(); }

    /// A chunk iterator on the first chunk.
    ChunkIterator ChunkBegin() const;
    /// A chunk iterator past the last chunk.
    ChunkIterator ChunkEnd() const;

    /// Same list, same index.
    bool operator==(const Pack& other) const {
        return list_ == other.list_ && index_ == other.index_;
    }

  private:
    static std::unique_ptr<ChunkPlan> ClonePlan(const ChunkPlan& plan);

    uint32_t index_ = 0;
    PackList* list_;
    mutable AUByteIterator cursor_;
    RunPosition byte_run_;
    RunPosition leaf_run_;
    std::unique_ptr<ChunkPlan> plan_;
    mutable bool planned_ = false;
};

/// A cursor on the chunks of one pack.
class ChunkIterator {
  public:
    /// At chunk index of the pack, with the cursor on the chunk's first AU byte.
    ChunkIterator(const Pack& pack, uint32_t index, AUByteIterator cursor);

    /// Steps forward; leaving an "AU Data" chunk moves the cursor over it.
    ChunkIterator& operator++();
    /// Steps back; entering an "AU Data" chunk moves the cursor back over it.
    ChunkIterator& operator--();

    uint32_t Index() const { return index_; }
    const Pack& Owner() const { return *pack_; }
    const AUByteIterator& Cursor() const { return cursor_; }
    ChunkKind Kind() const;
    uint32_t Size() const;
    /// True when the chunk's bytes enter the stream's decoder buffer.
    bool IsBufferData() const;
    /// The absolute presentation time of the AU the chunk belongs to.
    int64_t PTS() const;
    /// The absolute decode time of the AU the chunk belongs to.
    int64_t DTS() const;

    bool operator==(const ChunkIterator& other) const {
        return pack_ == other.pack_ && index_ == other.index_;
    }

  private:
    friend class StreamChunkIterator;
    const Chunk& Current() const;
    // The AU the chunk's times come from: the one just finished for an end code or padding.
    AUIterator TimedAU() const;

    uint32_t index_;
    const Pack* pack_;
    AUByteIterator cursor_;
};

/// A cursor on every chunk of every pack of a list, in order.
class StreamChunkIterator {
  public:
    /// At the pack's first chunk.
    explicit StreamChunkIterator(const Pack& pack);
    StreamChunkIterator(const StreamChunkIterator& other);
    StreamChunkIterator& operator=(const StreamChunkIterator& other);
    ~StreamChunkIterator() = default;

    /// Steps to the next chunk, into the next pack after a pack's last chunk.
    StreamChunkIterator& operator++();
    /// Steps to the previous chunk, into the previous pack's last chunk from a first chunk.
    StreamChunkIterator& operator--();

    const Pack& CurrentPack() const { return pack_; }
    const ChunkIterator& Chunk() const { return chunk_; }

  private:
    Pack pack_;
    ChunkIterator chunk_;
};

}  // namespace lumora
