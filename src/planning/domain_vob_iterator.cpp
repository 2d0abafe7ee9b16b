/*
 * Walks a volume plan's VOBs using kind_, titleSet_, block_ and vob_ as the position, and
 * re-resolves the domain, block and VOB from the plan on each query. SettleOnVOB moves that
 * position forward until it names an existing VOB. Passing the last title set wraps back to the
 * VMG menus and counts a wrap.
 */
#include "planning/domain_vob_iterator.h"

#include "planning/block_node.h"
#include "planning/domain_nodes.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"

namespace lumora {

DomainVOBIterator::DomainVOBIterator(CVolumePlan& plan) : plan_(&plan) {
    SettleOnVOB();
}

void DomainVOBIterator::Reset(int32_t kind, int32_t titleSet) {
    kind_ = kind;
    titleSet_ = titleSet;
    block_ = 0;
    vob_ = 0;
}

DomainPlan* DomainVOBIterator::CurrentDomain() const {
    if (kind_ == kVMGMenus) return &plan_->VMGNode().MenuDomain();
    // Title sets are numbered from 1, hence the index titleSet_ - 1; a number past VTSCount yields
    // no domain.
    if (titleSet_ < 1 || static_cast<uint32_t>(titleSet_) > plan_->VTSCount()) return nullptr;
    CVTSNode& set = plan_->VTSNodes()[static_cast<size_t>(titleSet_ - 1)];
    return kind_ == kVTSMenus ? &set.MenuDomain() : &set.TitleDomain();
}

CBlockNode* DomainVOBIterator::CurrentBlock() const {
    DomainPlan* domain = CurrentDomain();
    if (domain == nullptr || block_ >= domain->VOBS().Blocks().size()) return nullptr;
    return &domain->VOBS().Blocks()[block_];
}

CVNode* DomainVOBIterator::CurrentVOBNode() const {
    CBlockNode* block = CurrentBlock();
    if (block == nullptr || vob_ >= block->VOBCount()) return nullptr;
    return block->VOBs()[vob_].get();
}

void DomainVOBIterator::NextDomain() {
    block_ = 0;
    vob_ = 0;
    if (kind_ == kVMGMenus) {
        kind_ = kVTSMenus;
        titleSet_ = 1;
    } else if (kind_ == kVTSMenus) {
        kind_ = kVTSTitles;
    } else {
        kind_ = kVTSMenus;
        ++titleSet_;
    }
    // Example with two title sets: after set 2's titles the step gives set 3's menus, which do not
    // exist, so the walk returns to the VMG menus and wraps_ becomes 1.
    if (kind_ != kVMGMenus && static_cast<uint32_t>(titleSet_) > plan_->VTSCount()) {
        kind_ = kVMGMenus;
        titleSet_ = 0;
        ++wraps_;
    }
}

void DomainVOBIterator::SettleOnVOB() {
    // Every domain is visited at most once per wrap, so two wraps end a walk over empty plans.
    while (wraps_ < 2 && CurrentVOBNode() == nullptr) {
        CBlockNode* block = CurrentBlock();
        // Here vob_ is below the count, so the entry itself is a null pointer and is skipped.
        if (block != nullptr && vob_ + 1 < block->VOBCount()) {
            ++vob_;
        } else if (block != nullptr) {
            ++block_;
            vob_ = 0;
        } else {
            NextDomain();
        }
    }
}

void DomainVOBIterator::NextVOB() {
    ++vob_;
    SettleOnVOB();
}

}  // namespace lumora
