/*
 * Implements the VOB set node, which owns the domain's blocks, the line-21 flags and the asset
 * compliance value. VOB IDs are not stored here; they count through the blocks' VOBs in order from
 * 1. FindVOB therefore walks the blocks, subtracting each block's VOB count, and the totals add up
 * over the blocks.
 */
#include "planning/vob_set.h"

#include "build/debug_log.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/vob_node.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

VOBSNode::VOBSNode(const VOBSNode& other)
    : owner_(other.owner_),
      blocks_(other.blocks_),
      line21_field1_(other.line21_field1_),
      line21_field2_(other.line21_field2_),
      asset_compliance_(other.asset_compliance_) {
    DebugLog('=', " Copied a VOBSNode:\n");
    // The copied blocks still point to the original set, so each is pointed back at this copy.
    for (CBlockNode& block : blocks_) block.SetOwner(this);
}

CBlockNode& VOBSNode::AppendBlock(const CBlockNode& block) {
    DebugLog('<', "  Appending New Block:\n");
    CBlockNode& appended = blocks_.emplace_back(block);
    // The owner is set on the stored copy, not on the caller's block.
    appended.SetOwner(this);
    return appended;
}

CVNode& VOBSNode::FindVOB(uint16_t vobID) const {
    if (vobID != 0) {
        // Example: blocks with 2 and 3 VOBs and vobID 4. The first block leaves 2 remaining, so
        // the answer is VOB index 1 of the second block.
        uint32_t remaining = vobID;
        for (const CBlockNode& block : blocks_) {
            if (remaining <= block.VOBCount()) return *block.VOBs()[remaining - 1];
            remaining -= block.VOBCount();
        }
    }
    // Reached for vobID 0 or an ID past the last VOB.
    ThrowCodeError(-1, "Couldn't find specificed VOB in the BLOCK from FindCell.");
}

CCellNode& VOBSNode::FindCell(uint16_t vobID, uint16_t cellID) const {
    CVNode& vob = FindVOB(vobID);
    // Cell IDs count from 1 within the VOB.
    if (cellID == 0 || cellID > vob.CellCount()) {
        ThrowCodeError(-1, "Couldn't find specificed CELL in the VOB from FindCell.");
    }
    return vob.Cells()[cellID - 1];
}

uint32_t VOBSNode::VOBCount() const {
    uint32_t count = 0;
    for (const CBlockNode& block : blocks_) count += block.VOBCount();
    return count;
}

uint32_t VOBSNode::VOBUCount() const {
    uint32_t count = 0;
    for (const CBlockNode& block : blocks_) count += block.VOBUCount();
    return count;
}

uint32_t VOBSNode::PackCount() const {
    uint32_t count = 0;
    for (const CBlockNode& block : blocks_) count += block.PackCount();
    return count;
}

void VOBSNode::SetLine21(int32_t field, uint8_t flag) {
    // Only fields 1 and 2 exist; any other value fails the check.
    LUMORA_CHECK(field == 1 || field == 2);
    (field == 1 ? line21_field1_ : line21_field2_) = flag;
}

uint8_t VOBSNode::Line21(int32_t field) const {
    LUMORA_CHECK(field == 1 || field == 2);
    return field == 1 ? line21_field1_ : line21_field2_;
}

bool VOBSNode::CSSFlag() const {
    // False when the set or its block has no owner.
    return owner_ && owner_->Owner() && owner_->Owner()->CSS() != 0;
}

void VOBSNode::Dump(std::ostream& stream) const {
    for (const CBlockNode& block : blocks_) block.Dump(stream);
}

}  // namespace lumora
