// Pack planning of subpictures, real-time information, highlights, navigation, DIVX data and
// the program end code.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/chunk_plan.h"
#include "mux/pack_list_planner.h"

namespace lumora {

/// A unit cut over as many packs as it needs; its first pack carries its PTS (subpictures with a
/// 1-byte private header, real-time information with a 5-byte one).
class UnitChunkPlan : public ChunkPlan {
  public:
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;

  protected:
    explicit UnitChunkPlan(uint32_t private_header_size)
        : private_header_size_(private_header_size) {}

  private:
    uint32_t private_header_size_;
};

/// Subpicture packs.
class SPUChunkPlan : public UnitChunkPlan {
  public:
    SPUChunkPlan() : UnitChunkPlan(1) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// Real-time-information packs.
class RTIChunkPlan : public UnitChunkPlan {
  public:
    RTIChunkPlan() : UnitChunkPlan(5) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// One AU whole in a pack of its own, the rest of the pack filled.
class WholeAUChunkPlan : public ChunkPlan {
  public:
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;

  protected:
    /// until_leaf_end: the time limit is the leaf's end, else none.
    WholeAUChunkPlan(uint32_t header_size, uint32_t private_header_size, bool until_leaf_end)
        : header_size_(header_size),
          private_header_size_(private_header_size),
          until_leaf_end_(until_leaf_end) {}

  private:
    uint32_t header_size_;
    uint32_t private_header_size_;
    bool until_leaf_end_;
};

/// The highlight pack of a still video set: 41 header bytes, a 1-byte sub-header.
class HLIChunkPlan : public WholeAUChunkPlan {
  public:
    HLIChunkPlan() : WholeAUChunkPlan(41, 1, true) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// The navigation pack: 44 header bytes, a 1-byte sub-header.
class NAVChunkPlan : public WholeAUChunkPlan {
  public:
    NAVChunkPlan() : WholeAUChunkPlan(44, 1, true) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// A DIVX data pack: 23 header bytes and the 9-byte private header the data packer writes.
class DIVXChunkPlan : public WholeAUChunkPlan {
  public:
    DIVXChunkPlan() : WholeAUChunkPlan(23, 9, true) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// The program end pack: 23 header bytes, no time limit.
class ProgramEndChunkPlan : public WholeAUChunkPlan {
  public:
    ProgramEndChunkPlan() : WholeAUChunkPlan(23, 0, false) {}
    std::unique_ptr<ChunkPlan> Clone() const override;
};

/// Subpicture units, time-led.
class SPUPackPlanner : public PackPlannerBase {
  public:
    SPUPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
    uint32_t PlanPacks(uint32_t n) override;
};

/// Real-time information, time-led, the whole stream in one call.
class RTIPackPlanner : public PackPlannerBase {
  public:
    RTIPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves, uint32_t stream_index);
    uint32_t PlanPacks(uint32_t n) override;
};

/// Highlights, one pack per leaf.
class HLIPackPlanner : public PackPlannerBase {
  public:
    HLIPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

/// Navigation units, one pack per leaf.
class NAVPackPlanner : public PackPlannerBase {
  public:
    NAVPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

/// DIVX units, time-led, never two in one leaf.
class DIVXPackPlanner : public PackPlannerBase {
  public:
    DIVXPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                    const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

/// The program end code, time-led, never two in one leaf.
class ProgramEndPackPlanner : public PackPlannerBase {
  public:
    ProgramEndPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                          const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

}  // namespace lumora
