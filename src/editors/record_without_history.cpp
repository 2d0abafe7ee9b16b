/*
 * Builds an editor record over the cursor's element whose undo accessor keeps no history.
 */
#include "editors/record_without_history.h"

#include "tree/node.h"

namespace lumora {

EditorRecord RecordWithoutHistory(const CAVTreeArrayAccessor& accessor) {
    AVTreeMultiNode* element = accessor.GetCurrent();
    AVTreeNode* root = element;
    while (root && root->GetParent()) root = root->GetParent();
    return EditorRecord(element, root, AVUndo::AVUndoAccessor());
}

}  // namespace lumora
