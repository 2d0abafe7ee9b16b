/*
 * Groups change records into actions and replays them. Begin and End bracket a run of records on
 * an UndoStack. UndoLast reverses the newest action's records, newest first, through
 * Change::Apply. Apply passes each record to the recorders (RemoveChild, InsertNode,
 * RemoveElement, MoveElement), which write the reversal onto a second stack. AVUndoAccessor joins
 * the two stacks: undoing records onto the redo stack, and redoing records onto the undo stack.
 * End must get the id that Begin returned.
 */
#include <stdexcept>
#include <string>

#include "runtime/assertion.h"
#include "tree/history_keys.h"
#include "tree/multi_node.h"
#include "tree/undo_history.h"
#include "tree/undo_recorders.h"

namespace lumora::AVUndo {

// ---- actions of a stack ----

size_t UndoStack::GetActionCount() const {
    const AVTreeArray* actions = Actions(false);
    return actions != nullptr ? actions->Count() : 0;
}

ActionAccessor UndoStack::GetAction(size_t index) const {
    const AVTreeArray* actions = Actions(false);
    return actions != nullptr ? ActionAccessor(AsTree(actions->GetChild(index)), mTree)
                              : ActionAccessor();
}

ActionAccessor UndoStack::LastAction() const {
    size_t count = GetActionCount();
    return count == 0 ? ActionAccessor() : GetAction(count - 1);
}

// A repeated Begin of the same type does not open a new action when the newest action is still
// open and was begun as repeated. It only raises that action's joined count and returns its id, so
// End must still be called once per Begin.
uint32_t UndoStack::Begin(uint32_t type, bool repeated) {
    if (mTree == nullptr) return 0;
    ActionAccessor newest = LastAction();
    if (repeated && newest.IsValid() && newest.GetRepeated() && newest.GetType() == type &&
        newest.IsOpen()) {
        newest.SetJoined(newest.GetJoined() + 1);
        return newest.GetID();
    }
    // Action ids come from a counter on the stack. The start is the number the next change record
    // will get, so the action covers every record added after this call.
    uint32_t id = keys::kActionNumber.Get(mTree) + 1;
    keys::kActionNumber.Set(mTree, id);
    auto* tree = new AVTree();
    ActionAccessor action(tree);
    action.SetStart(keys::kChangeNumber.Get(mTree) + 1);
    action.SetType(type);
    action.SetID(id);
    action.SetRepeated(repeated);
    Actions(true)->AddChild(tree);
    return id;
}

void UndoStack::End(uint32_t id) {
    if (mTree == nullptr) return;
    AVTreeArray* actions = Actions(false);
    size_t count = actions != nullptr ? actions->Count() : 0;
    // Walks back from the newest action and erases each action newer than the one ending, so their
    // records fall into its span. Example: with actions 3 and 4, End(3) erases 4 and sets 3's end
    // to the newest record number.
    while (count > 0) {
        size_t index = count - 1;
        ActionAccessor action(AsTree(actions->GetChild(index)));
        if (action.GetID() == id) {
            if (const uint32_t joined = action.GetJoined(); joined > 0) {
                // An inner Begin ends: the action stays open for the outer one.
                action.SetJoined(joined - 1);
                actions->MarkModified();
                return;
            }
            // When no record is numbered at or above the start, the action recorded nothing and is
            // dropped rather than kept empty.
            uint32_t newest = LastChangeNumber();
            if (newest < action.GetStart()) {
                actions->EraseChildAt(index);
            } else {
                action.SetEnd(newest);
            }
            actions->MarkModified();
            return;
        }
        actions->EraseChildAt(index);
        actions->MarkModified();
        count = index;
    }
    // Reached only when no action had the id; by then the loop has erased every action.
    throw std::runtime_error("AVUndo::End of an unknown Action.");
}

void UndoStack::ApplyLast(AVTreeNode* root, UndoStack redo) {
    size_t count = GetChangeCount();
    if (count == 0) return;
    // Apply reads the record's data while it is still in the array; the record is dropped only
    // afterwards.
    GetChange(count - 1).Apply(root, redo);
    DropLastChange();
}

void UndoStack::ApplyFrom(AVTreeNode* root, UndoStack redo, uint32_t first) {
    while (GetChangeCount() > 0 && LastChangeNumber() >= first) ApplyLast(root, redo);
}

void UndoStack::UndoLast(AVTreeNode* root, UndoStack redo) {
    ActionAccessor newest = LastAction();
    if (!newest.IsValid()) return;
    // Records after a closed action belong to no action and are undone first, outside any redo
    // action. An open action has no end, so everything from its start is undone.
    if (!newest.IsOpen()) ApplyFrom(root, redo, newest.GetEnd() + 1);
    // The reversal is grouped as one redo action of the same type. With an empty redo stack, Begin
    // returns 0 and End does nothing.
    uint32_t redo_id = redo.Begin(newest.GetType(), false);
    ApplyFrom(root, redo, newest.GetStart());
    redo.End(redo_id);
    // Actions is non-null here because LastAction found an action.
    AVTreeArray* actions = Actions(false);
    actions->EraseChildAt(actions->Count() - 1);
    actions->MarkModified();
}

// ---- replaying one record ----

void Change::Apply(AVTreeNode* root, UndoStack redo) const {
    LUMORA_CHECK(root);
    const std::string path = GetPath();
    // The path is the root's name, the container's path and the child's name, joined by '/'. The
    // part before the first slash is ignored, so the record replays against the given root.
    // Example: "doc/a/b/x" gives name "x" and container path "/a/b"; "doc/x" uses root itself.
    const size_t first_slash = path.find('/');
    const size_t last_slash = path.rfind('/');
    const std::string name = last_slash == std::string::npos ? path : path.substr(last_slash + 1);
    const std::string container_path = first_slash == last_slash
                                           ? std::string()
                                           : path.substr(first_slash, last_slash - first_slash);
    AVTreeNode* container = container_path.empty() ? root : root->FindPath(container_path);

    const uint32_t type = GetType();
    if (type == kChildReplaced) {
        AVTree* tree = AsTree(container);
        if (tree == nullptr) throw std::runtime_error("Tree undo on a non-tree: " + container_path);
        // Puts the stored copy back under the name, or removes the child when no copy was stored.
        RemoveChild(tree, name, GetData(), redo);
        return;
    }
    // dynamic_cast yields null for a missing container, so a path that no longer resolves throws
    // here.
    auto* multi = dynamic_cast<AVTreeMultiNode*>(container);
    if (multi == nullptr) {
        throw std::runtime_error("Array undo on a non-container: " + container_path);
    }
    const auto to = static_cast<size_t>(GetTo());
    // Types other than the three handled below leave the document unchanged.
    if (type == kNodeInserted) {
        // A tree places an insertion by name, not at the recorded index.
        if (AsTree(multi) != nullptr) {
            size_t index = 0;
            if (multi->FindChild(name, &index) != nullptr) RemoveElement(multi, index, redo);
        } else {
            // RemoveElement clamps the index to the last element.
            RemoveElement(multi, to, redo);
        }
    } else if (type == kElementRemoved) {
        // Reinserts the stored copy at the recorded index; InsertNode returns without change when
        // no copy was stored.
        InsertNode(multi, name, to, GetData(), redo);
    } else if (type == kElementMoved) {
        AVTreeArray* array = AsArray(multi);
        if (array == nullptr) {
            throw std::runtime_error("Array undo on a non-container: " + container_path);
        }
        // The record already holds the reversed indices, so the move is replayed as stored.
        MoveElement(array, static_cast<size_t>(GetFrom()), to, redo);
    }
}

// ---- the history ----

uint32_t AVUndoAccessor::BeginAction(uint32_t type, bool repeated) {
    if (mTree == nullptr) return 0;
    // Only the redo stack's change records are cleared; its actions stay.
    GetRedoStack().ClearChanges();
    return GetUndoStack().Begin(type, repeated);
}

void AVUndoAccessor::EndAction(uint32_t id) {
    if (mTree != nullptr) GetUndoStack().End(id);
}

void AVUndoAccessor::UndoLastAction(AVTreeNode* root, bool record_redo) {
    if (mTree == nullptr) return;
    UndoStack undo = GetUndoStack();
    if (undo.GetActionCount() == 0) return;
    // An empty UndoStack records nothing, so the undo leaves no trace on the redo stack.
    undo.UndoLast(root, record_redo ? GetRedoStack() : UndoStack());
    // lastUndoSN ends one above the newest record still on the undo stack.
    AdvanceLastUndoSN();
}

void AVUndoAccessor::RedoLastAction(AVTreeNode* root) {
    if (mTree == nullptr) return;
    UndoStack redo = GetRedoStack();
    if (redo.GetActionCount() == 0) return;
    // The redo stack is unwound exactly like the undo stack, with the undo stack as the recording
    // target, so a redone action can be undone again.
    redo.UndoLast(root, GetUndoStack());
}

}  // namespace lumora::AVUndo
