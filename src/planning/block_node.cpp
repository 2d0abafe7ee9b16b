/*
 * Holds a block's VOBs by shared reference and keeps each VOB's owner pointing at the block that
 * last copied, assigned or appended it. Counts and the dump are sums or walks over the VOBs in
 * order, and GetIterator finds the block's index in its owner set by address.
 */
#include "planning/block_node.h"

#include <string>

#include "build/debug_log.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {

CBlockNode::CBlockNode(const CBlockNode& other)
    : owner_(other.owner_),
      vobs_(other.vobs_),
      block_type_(other.block_type_),
      seamless_(other.seamless_) {
    // Copies share the same VOBs, so each shared VOB now names this copy as owner rather than the
    // source.
    AdoptVOBs();
}

CBlockNode& CBlockNode::operator=(const CBlockNode& other) {
    if (this != &other) {
        owner_ = other.owner_;
        vobs_ = other.vobs_;
        block_type_ = other.block_type_;
        seamless_ = other.seamless_;
    }
    AdoptVOBs();
    return *this;
}

void CBlockNode::AdoptVOBs() {
    for (const ref_ptr<CVNode>& vob : vobs_) vob->SetOwner(this);
}

CVNode& CBlockNode::AppendVNode() {
    DebugLog('<', "  Appending New VNode:\n");
    ref_ptr<CVNode> vob(new CVNode);
    vobs_.push_back(vob);
    vob->SetOwner(this);
    return *vob;
}

// Found by address comparison, so it only succeeds for the block object stored in the owner's list
// itself, not for a copy of it.
size_t CBlockNode::GetIterator() const {
    if (owner_) {
        const auto& blocks = owner_->Blocks();
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (&blocks[i] == this) return i;
        }
    }
    ThrowError("CBlockNode::GetIterator() failed.");
}

uint32_t CBlockNode::CellCount() const {
    uint32_t count = 0;
    for (const ref_ptr<CVNode>& vob : vobs_) count += vob->CellCount();
    return count;
}

uint32_t CBlockNode::VOBUCount() const {
    uint32_t count = 0;
    for (const ref_ptr<CVNode>& vob : vobs_) count += vob->VOBUCount();
    return count;
}

uint32_t CBlockNode::PackCount() const {
    uint32_t count = 0;
    for (const ref_ptr<CVNode>& vob : vobs_) count += vob->PackCount();
    return count;
}

void CBlockNode::Dump(std::ostream& stream) const {
    const std::string pad(6, ' ');
    stream << pad << "##BLOCK" << std::endl;
    stream << pad << "BlockType: " << block_type_ << std::endl;
    for (const ref_ptr<CVNode>& vob : vobs_) vob->Dump(stream);
}

}  // namespace lumora
