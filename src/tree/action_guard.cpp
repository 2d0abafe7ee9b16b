/*
 * Ends the guard's undo action when the guard goes away and, unless the guard was committed,
 * undoes that action while it is still the newest on the stack. Every failure is caught and
 * logged, because an exception must not leave a destructor.
 */
#include "tree/action_guard.h"

#include <exception>

#include "runtime/debug_output.h"

namespace lumora::AVUndo {

ActionGuard::ActionGuard(const AVUndoAccessor& undo, uint32_t type, AVTreeNode* root)
    : undo_(undo), id_(undo_.BeginAction(type, false)), root_(root) {}

ActionGuard::~ActionGuard() {
    // An id of 0 means no action was begun, so there is nothing to end or roll back.
    if (id_ == 0) return;
    try {
        undo_.EndAction(id_);
    } catch (const std::exception& error) {
        DebugPrintf("AVUndo::ActionGuard: ending action %u failed: %s", id_, error.what());
        // When ending fails, the action's state is unknown, so no rollback is tried.
        return;
    } catch (...) {
        DebugPrintf("AVUndo::ActionGuard: ending action %u failed", id_);
        return;
    }
    if (root_ == nullptr) return;
    // An action during which nothing changed is gone after End; undoing then would undo the
    // action before it.
    ActionAccessor newest = undo_.GetUndoStack().LastAction();
    if (!newest.IsValid() || newest.GetID() != id_) return;
    try {
        undo_.UndoLastAction(root_, false);
    } catch (const std::exception& error) {
        DebugPrintf("AVUndo::ActionGuard: rolling back action %u failed: %s", id_, error.what());
    } catch (...) {
        DebugPrintf("AVUndo::ActionGuard: rolling back action %u failed", id_);
    }
}

}  // namespace lumora::AVUndo
