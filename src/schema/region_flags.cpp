/*
 * Converts between the VMGI region flags and an 8-bit mask. Reading tests each of the eight flags
 * in turn. Writing checks the mask, then replaces only the array items whose type or value differ,
 * recording each change on the manager's undo stack.
 */
#include "schema/region_flags.h"

#include <stdexcept>
#include <string>

#include "tree/undo_recorders.h"

namespace lumora::AuthorCore {

uint32_t RegionExclusionMask(const VMGIEditorBase& vmgi) {
    uint32_t mask = 0;
    for (uint32_t n = 0; n < 8; ++n) {
        if (vmgi.GetRMA(n)) mask |= 1u << n;
    }
    return mask;
}

void SetRegionExclusionMask(VMGIEditorBase& vmgi, uint32_t mask) {
    // A bit above bit 7 would name a ninth region, which has no flag.
    if (mask > 0xFF) throw std::out_of_range("Region mask has bits beyond region 8");
    AVUndo::UndoStack stack = vmgi.GetUndoAccessor().GetUndoStack();
    AVTreeArray* flags = AVUndo::AddArray(vmgi.AsTree(), "VMG_CAT", stack);
    for (uint32_t n = 0; n < 8; ++n) {
        const bool excluded = (mask >> n & 1u) != 0;
        const AVTreeNode* item = flags->ChildAt(n);
        // An item that is already a bool with the wanted value is left alone, so an unchanged mask
        // records no undo step.
        if (item != nullptr && item->NodeType() == tBool && item->GetBool() == excluded) continue;
        if (item != nullptr) AVUndo::RemoveElement(flags, n, stack);
        // The accessors find the flags by these names, the build by their index.
        const AVTreeNode flag("RMA" + std::to_string(n + 1), excluded);
        AVUndo::InsertNode(flags, flag.Name(), n, &flag, stack);
    }
}

}  // namespace lumora::AuthorCore
