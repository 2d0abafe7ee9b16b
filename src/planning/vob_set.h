// The VOB set of one domain: its VOBs in playing order, grouped into blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>

#include "planning/block_node.h"

namespace lumora {

class CCellNode;
class DomainPlan;

/// One domain's VOB set. Blocks are kept in a deque, so appending one never moves the others.
class VOBSNode {
  public:
    VOBSNode() = default;
    /// Copies the blocks (sharing their VOBs) and the flags; the blocks then name the copy.
    VOBSNode(const VOBSNode& other);
    VOBSNode& operator=(const VOBSNode&) = delete;

    /// The domain plan that holds the set.
    DomainPlan* Owner() const { return owner_; }
    void SetOwner(DomainPlan* plan) { owner_ = plan; }

    /// Appends a copy of the block, owned by this set, and answers it.
    CBlockNode& AppendBlock(const CBlockNode& block);
    std::deque<CBlockNode>& Blocks() { return blocks_; }
    const std::deque<CBlockNode>& Blocks() const { return blocks_; }

    /// The cell with the set-wide VOB identifier and the cell identifier, both from 1; a miss
    /// (0 included) raises 'OSer' -1 naming the VOB or the cell.
    CCellNode& FindCell(uint16_t vobID, uint16_t cellID) const;
    /// The VOB with the set-wide identifier from 1; a miss (0 included) raises the VOB error.
    CVNode& FindVOB(uint16_t vobID) const;

    uint32_t VOBCount() const;
    uint32_t VOBUCount() const;
    uint32_t PackCount() const;
    /// True when the set has no pack.
    bool IsEmpty() const { return PackCount() == 0; }

    /// Sets the line-21 flag of field 1 or 2; another field fails a check and selects field 2.
    void SetLine21(int32_t field, uint8_t flag);
    uint8_t Line21(int32_t field) const;
    int32_t AssetCompliance() const { return asset_compliance_; }
    void SetAssetCompliance(int32_t value) { asset_compliance_ = value; }

    /// The css flag of the domain node that holds the set (false without one).
    bool CSSFlag() const;

    /// Writes each block's dump.
    void Dump(std::ostream& stream) const;

  private:
    DomainPlan* owner_ = nullptr;
    std::deque<CBlockNode> blocks_;
    uint8_t line21_field1_ = 0;
    uint8_t line21_field2_ = 0;
    int32_t asset_compliance_ = 0;
};

}  // namespace lumora
