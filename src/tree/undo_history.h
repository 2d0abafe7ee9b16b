#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tree/accessor.h"

namespace lumora {

namespace AVUndo {

class UndoStack;

/// What a change record reverses; the numbers are stored in histories.
enum ChangeType : uint32_t {
    kChildReplaced = 0,   ///< a named child of a tree was replaced, added or removed
    kNodeInserted = 1,    ///< a node was inserted into a container
    kElementRemoved = 2,  ///< the child at an index was removed
    kElementMoved = 3,    ///< an array element was moved
};

/// One change record of an undo stack; an empty Change stands for no record.
class Change {
  public:
    Change() = default;
    explicit Change(AVTree* record) : record_(record) {}

    bool IsValid() const { return record_ != nullptr; }
    AVTree* GetTree() const { return record_; }

    uint32_t GetType() const;
    void SetType(uint32_t type);
    /// The change's number on its stack ("cn").
    uint32_t GetNumber() const;
    void SetNumber(uint32_t number);
    int32_t GetTo() const;
    void SetTo(int32_t index);
    int32_t GetFrom() const;
    void SetFrom(int32_t index);
    /// The container's path, "/" and the name of the child concerned.
    std::string GetPath() const;
    void SetPath(std::string_view path);
    /// The stored copy of what the change removed or replaced, or null.
    AVTreeNode* GetData() const;
    /// Replaces the stored copy with a copy of the node named "data" (null removes it).
    void SetData(const AVTreeNode* node);

    /// Reverses the change on the document under root, recording the reversal on redo.
    void Apply(AVTreeNode* root, UndoStack redo) const;

  private:
    AVTree* record_ = nullptr;
};

/// One action of an undo stack: a group of consecutive changes undone together.
class ActionAccessor : public AccessorBase {
  public:
    ActionAccessor() = default;
    explicit ActionAccessor(AVTree* action, AVTree* context = nullptr)
        : AccessorBase(action, context) {}

    /// Throws "Use of invalid accessor : Action" when there is no action.
    void CheckValid() const override { AccessorBase::CheckValid("Action"); }

    uint32_t GetID() const;
    void SetID(uint32_t id);
    uint32_t GetType() const;
    void SetType(uint32_t type);
    uint32_t GetStart() const;
    void SetStart(uint32_t number);
    uint32_t GetEnd() const;
    void SetEnd(uint32_t number);
    bool GetRepeated() const;
    void SetRepeated(bool repeated);
    /// Begins that joined this open action and still wait for their End.
    uint32_t GetJoined() const;
    void SetJoined(uint32_t count);
    /// True while the action's end lies below its start.
    bool IsOpen() const { return GetEnd() < GetStart(); }
};

/// The change records and actions of one stack of a history; an empty stack records nothing.
class UndoStack : public AccessorBase {
  public:
    UndoStack() = default;
    explicit UndoStack(AVTree* stack) : AccessorBase(stack, stack) {}

    /// Throws "Use of invalid accessor : AVUndoAccessor" when there is no stack.
    void CheckValid() const override { AccessorBase::CheckValid("AVUndoAccessor"); }

    size_t GetChangeCount() const;
    Change GetChange(size_t index) const;
    /// The number of the newest record, 0 when there is none.
    uint32_t LastChangeNumber() const;
    /// Increases the stack's change counter and returns it.
    uint32_t NextChangeNumber();
    /// Appends a record for a change of the given path, or returns an empty Change when an
    /// earlier record of the current span already restores that path.
    Change NewChange(std::string_view path, ChangeType type);
    /// Removes every change record, keeping the actions.
    void ClearChanges();

    size_t GetActionCount() const;
    ActionAccessor GetAction(size_t index) const;
    /// The newest action, or an empty one.
    ActionAccessor LastAction() const;
    /// Opens an action (or joins the newest one, see repeated) and returns its number.
    uint32_t Begin(uint32_t type, bool repeated);
    /// Closes the action with that number, folding in every action begun after it; an action
    /// that was joined closes at the End of its last Begin, the earlier ones only fold.
    void End(uint32_t id);
    /// Undoes the newest action (and loose changes after it) on the document under root.
    void UndoLast(AVTreeNode* root, UndoStack redo);
    /// Undoes and drops the newest record while its number is at least first.
    void ApplyFrom(AVTreeNode* root, UndoStack redo, uint32_t first);
    /// Undoes and drops the newest record.
    void ApplyLast(AVTreeNode* root, UndoStack redo);

  private:
    AVTreeArray* Changes(bool create) const;
    AVTreeArray* Actions(bool create) const;
    /// The number from which records belong to the current span.
    uint32_t SpanStart() const;
    void DropLastChange();
};

/// The history of one document: an undo stack, a redo stack and "lastUndoSN".
class AVUndoAccessor : public AccessorBase {
  public:
    AVUndoAccessor() = default;
    explicit AVUndoAccessor(AVTree* history) : AccessorBase(history) {}

    /// Throws "Use of invalid accessor : AVUndoAccessor" when there is no history.
    void CheckValid() const override { AccessorBase::CheckValid("AVUndoAccessor"); }

    /// The undo stack, created when absent; an empty stack for an empty accessor.
    UndoStack GetUndoStack() const;
    /// The redo stack, created when absent; an empty stack for an empty accessor.
    UndoStack GetRedoStack() const;
    /// One more than the newest change left on the undo stack by the last undo.
    uint32_t GetLastUndoSN() const;
    /// Sets "lastUndoSN" to the newest change number of the undo stack plus 1.
    void AdvanceLastUndoSN();

    /// Empties the redo stack's records and begins an action on the undo stack; 0 when empty.
    uint32_t BeginAction(uint32_t type, bool repeated);
    /// Ends the action on the undo stack.
    void EndAction(uint32_t id);
    /// Undoes the newest action, recording the reversal on the redo stack when asked.
    void UndoLastAction(AVTreeNode* root, bool record_redo);
    /// Replays the newest action of the redo stack, recording it again on the undo stack.
    void RedoLastAction(AVTreeNode* root);

  private:
    UndoStack StackNamed(const char* name) const;
};

}  // namespace AVUndo
}  // namespace lumora
