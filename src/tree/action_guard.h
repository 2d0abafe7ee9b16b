#pragma once

#include <cstdint>

#include "tree/undo_history.h"

namespace lumora {

class AVTreeNode;

namespace AVUndo {

/// Makes an operation all-or-nothing: unless committed, the changes made while the guard
/// lives are undone when it goes away.
class ActionGuard {
  public:
    /// Begins an action of the type on the history of the document under root.
    ActionGuard(const AVUndoAccessor& undo, uint32_t type, AVTreeNode* root);
    /// Ends the action and, unless committed, undoes it; failures are logged, never thrown.
    ~ActionGuard();
    ActionGuard(const ActionGuard&) = delete;
    ActionGuard& operator=(const ActionGuard&) = delete;

    /// Keeps the changes.
    void Commit() { root_ = nullptr; }
    /// The number of the action the guard began (0 without a history).
    uint32_t GetID() const { return id_; }

  private:
    AVUndoAccessor undo_;
    uint32_t id_;
    AVTreeNode* root_;
};

}  // namespace AVUndo
}  // namespace lumora
