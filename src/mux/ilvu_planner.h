// Groups the VOBUs of interleaved blocks into interleaved units and checks the jumps between
// them against the seamless-playback rate bands.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "planning/block_node.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"

namespace lumora {

/// One interleaved unit of one VOB.
struct ILVUInfo {
    uint32_t size = 0;       ///< packs of the unit
    int64_t duration = 0;    ///< end - start, ticks
    int64_t start = 0;       ///< range start of its first VOBU
    int64_t end = 0;         ///< range end of its last VOBU
    uint32_t vobuCount = 0;  ///< VOBUs of the unit
    uint32_t skip = 0;       ///< packs from the unit's end to the next unit of the same VOB
};

/// One VOB of an interleaved block with its units.
struct ILVUVOBInfo {
    std::vector<ILVUInfo> units;
    int64_t playTime = 0;
    uint32_t packCount = 0;
    CVNode* vob = nullptr;
    /// The VOB's VOBUs in order, across its cells.
    std::vector<CVobuNode*> vobus;
};

/// Jumps longer than this many sectors cannot be played seamlessly.
inline constexpr uint32_t kMaxInterleaveSkip = 20000;
/// The stretch before an interleaved block that must be readable within the jump into it.
inline constexpr int64_t kInterleaveLeadIn = 40500000;
/// Fewest VOBUs an interleaved unit may hold.
inline constexpr uint32_t kMinVOBUsPerILVU = 2;
/// Margin applied to the summed sizes of the units jumped over.
inline constexpr double kSkipMargin = 1.05;

/// The units of one interleaved block, shared by the director's-cut and angle planners.
class InterleaveILVUPlanner {
  public:
    virtual ~InterleaveILVUPlanner() = default;

    /// Checks the contiguous block that may lead into an interleaved block and sets its VOBUs'
    /// multiplex rates and unit numbers; answers 0.
    static uint32_t CheckContiguousBlock(CBlockNode& block, uint32_t next_skip);

    /// Fills one entry per VOB of the block, with no units yet.
    void Init(CBlockNode& block);
    /// Units of the first VOB.
    uint32_t ILVUCount() const;
    /// VOBs of the block.
    uint32_t VOBCount() const { return static_cast<uint32_t>(vobs_.size()); }
    /// The jump over unit k of every VOB but the last, with margin; 0 past the last unit.
    uint32_t Skip(uint32_t k) const;
    /// Gives every unit the jump from its end to the next unit of its own VOB.
    virtual void AssignSkips();
    /// The largest amount by which some VOB's unit k is faster than its jump allows.
    double ExcessRate(uint32_t k) const;
    /// Unit k absorbs unit k + 1 in every VOB; skips are assigned again.
    void Merge(uint32_t k);
    /// Merges units until each holds enough VOBUs and is slow enough for its jump.
    void MergeILVUs();
    /// Writes the unit-start flags, unit numbers and multiplex rates into the VOBUs.
    void ApplyILVUs();
    /// Rebuilds the units from the unit numbers the VOBUs carry.
    void ReadILVUs();
    /// Checks the multiplexed units against their jumps; answers the skip into the block.
    uint32_t Verify(CBlockNode& block, uint32_t next_skip);
    /// Writes every VOB's units to the stream.
    void Dump(std::ostream& stream) const;

    /// The VOBs and their units, in block order.
    const std::vector<ILVUVOBInfo>& VOBs() const { return vobs_; }
    std::vector<ILVUVOBInfo>& VOBs() { return vobs_; }

  protected:
    /// The checks every interleaved block must pass before planning or verifying.
    static void CheckInterleavedBlock(const CBlockNode& block, uint32_t next_skip);
    /// One unit per VOBU in every VOB.
    void MakeUnitPerVOBU(bool with_duration);
    /// The skip into the block, refused when it is too long.
    uint32_t CheckedEntrySkip() const;

    std::vector<ILVUVOBInfo> vobs_;
};

/// Units of a seamless director's-cut block.
class DirectorsILVUPlanner : public InterleaveILVUPlanner {
  public:
    /// Plans the units from the VOBUs' sizes; answers the skip into the block.
    uint32_t Plan(CBlockNode& block, uint32_t next_skip);
};

/// Units of an angle block, aligned across the angles.
class AngleILVUPlanner : public InterleaveILVUPlanner {
  public:
    /// Plans aligned units; answers the skip into the block.
    uint32_t Plan(CBlockNode& block, uint32_t next_skip);
};

/// Plans the interleaved units of a block before multiplexing; answers the skip into the block,
/// or 0 when it is not seamless.
uint32_t PlanInterleavedUnits(CBlockNode& block, uint32_t next_skip);
/// Checks the units of a multiplexed block; answers the skip into the block, or 0 when it is
/// not seamless.
uint32_t CheckInterleavedUnits(CBlockNode& block, uint32_t next_skip);

}  // namespace lumora
