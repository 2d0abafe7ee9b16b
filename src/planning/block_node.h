// A block of a domain's VOB set: VOBs that lie contiguously or interleaved on the disc.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "runtime/ref_ptr.h"

namespace lumora {

class CVNode;
class VOBSNode;

/// One block: shared references to its VOBs, its type and the seamless flag.
class CBlockNode {
  public:
    /// Block type: VOBs one after another.
    static constexpr int32_t kContiguous = 1;
    /// Block type: interleaved for seamless branching.
    static constexpr int32_t kInterleaved = 2;
    /// Block type: interleaved for multiple angles.
    static constexpr int32_t kAngles = 3;

    CBlockNode() = default;
    /// Shares the VOBs, which then name this block as owner; an empty reference raises
    /// "Dereferenced NULL ref_ptr.".
    CBlockNode(const CBlockNode& other);
    /// As the copy, releasing the VOBs held before.
    CBlockNode& operator=(const CBlockNode& other);
    ~CBlockNode() = default;

    /// The set that holds the block.
    VOBSNode* Owner() const { return owner_; }
    void SetOwner(VOBSNode* set) { owner_ = set; }

    /// Makes a new VOB, appends a reference to it, makes this block its owner and answers it.
    CVNode& AppendVNode();
    /// The VOB references in order.
    const std::vector<ref_ptr<CVNode>>& VOBs() const { return vobs_; }
    /// The position of this block in its owner's blocks; "CBlockNode::GetIterator() failed."
    /// when it is not there.
    size_t GetIterator() const;

    uint32_t VOBCount() const { return static_cast<uint32_t>(vobs_.size()); }
    /// Sums over the VOBs.
    uint32_t CellCount() const;
    uint32_t VOBUCount() const;
    uint32_t PackCount() const;

    int32_t BlockType() const { return block_type_; }
    void SetBlockType(int32_t type) { block_type_ = type; }
    uint8_t IsSeamless() const { return seamless_; }
    void SetSeamless(uint8_t flag) { seamless_ = flag; }

    /// Writes "##BLOCK", the block type and each VOB's dump.
    void Dump(std::ostream& stream) const;

  private:
    void AdoptVOBs();

    VOBSNode* owner_ = nullptr;
    std::vector<ref_ptr<CVNode>> vobs_;
    int32_t block_type_ = 0;
    uint8_t seamless_ = 0;
};

}  // namespace lumora
