// Pack planning of the audio streams of a VOB: AC-3, MPEG audio, LPCM and DTS.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/chunk_plan.h"
#include "mux/pack_list_planner.h"

namespace lumora {

/// The layout of a DVD-Video audio pack: a PTS wherever a frame begins in it.
class AudioChunkPlan : public ChunkPlan {
  public:
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;
    bool AddAUData(PackFrame& frame, uint32_t n) override;
    /// The bytes of the kind's private-stream sub-header.
    virtual uint32_t PrivateHeaderSize() const = 0;
};

/// AC-3: a 4-byte private header.
class AC3ChunkPlan : public AudioChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    uint32_t PrivateHeaderSize() const override { return 4; }
};

/// MPEG audio: no private header.
class MPAChunkPlan : public AudioChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    uint32_t PrivateHeaderSize() const override { return 0; }
};

/// DVD-Video LPCM: a 7-byte private header.
class PCMChunkPlan : public AudioChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    uint32_t PrivateHeaderSize() const override { return 7; }
};

/// DTS: a 4-byte private header.
class DTSChunkPlan : public AudioChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    uint32_t PrivateHeaderSize() const override { return 4; }
};

/// Plans the pack at the cursor with the record's AU bytes as budget and chooses its leaf from
/// the end time of its last frame; a pack that would hold no frame start takes the previous
/// pack back and plans it shorter. Leaves the cursor after the pack and returns the leaf steps.
int32_t PlanAudioPack(AUByteIterator& cursor, PackRecord& record, ChunkPlan& plan, PackList& list,
                      LeafIterator& leaf_it, int32_t depth);

/// The audio pack loop shared by the four DVD-Video audio kinds.
class AudioPackPlanner : public PackPlannerBase {
  public:
    uint32_t PlanPacks(uint32_t n) override;

  protected:
    /// budget: AU bytes offered to each pack; to_end: plan the whole stream in one call.
    AudioPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                     const LeafIterator& leaves, std::unique_ptr<ChunkPlan> plan,
                     uint32_t stream_index, uint32_t budget, bool to_end);
    /// Sets the per-pack budget (the kinds that fix it from the stream).
    void SetBudget(uint32_t budget) { budget_ = budget; }

  private:
    void StartNewLeafOnFrame(uint32_t offset);

    uint32_t budget_;
    bool to_end_;
};

/// AC-3: up to n packs per call.
class AC3PackPlanner : public AudioPackPlanner {
  public:
    AC3PackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
};

/// MPEG audio: a pack that opens a VOBU starts on a frame; the whole stream in one call.
class MPAPackPlanner : public AudioPackPlanner {
  public:
    MPAPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
};

/// LPCM: whole sample units per pack, at most 2010 bytes; the whole stream in one call.
class PCMPackPlanner : public AudioPackPlanner {
  public:
    PCMPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
};

/// DTS: whole frames per pack; frames of another size than the DVD rates give the runtime error
/// "Illegal DTS data rate."; the whole stream in one call.
class DTSPackPlanner : public AudioPackPlanner {
  public:
    DTSPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
};

/// The bytes of one LPCM sample unit of group 1 of the coding mode (channels × bits ÷ 4).
uint32_t PCMUnitBytes(const AUList& au_list);

}  // namespace lumora
