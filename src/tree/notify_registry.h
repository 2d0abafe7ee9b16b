#pragma once

#include <cstddef>
#include <vector>

#include "tree/name_ledger.h"

namespace lumora {

class EditorBase;
class ConstEditorBase;

namespace AVUndo {

class NotifyRegistry;

/// The place of one editor in the registry of its node; held by the editor, managed by the
/// registry, so that registering and unregistering cost constant time.
struct RegistryLink {
    NotifyRegistry* registry = nullptr;
    EditorBase* previous = nullptr;
    EditorBase* next = nullptr;
};

/// Told about every container node that the recorders take out of a tree.
class NodeListener {
  public:
    virtual ~NodeListener() = default;
    /// Called with a read-only editor over the node that is leaving the tree.
    virtual void NodeRemoved(const ConstEditorBase& node) = 0;
};

/// The editors that stand for one node, the listeners of the node, and the name ledger of
/// its container children.
class NotifyRegistry {
  public:
    NotifyRegistry() = default;
    NotifyRegistry(const NotifyRegistry&) = delete;
    NotifyRegistry& operator=(const NotifyRegistry&) = delete;
    /// Invalidates every editor still registered, in registration order.
    virtual ~NotifyRegistry();

    /// Appends the editor unless it is registered here already.
    void Add(EditorBase& editor);
    /// Removes the editor, keeping the order of the others; fails with "Unregistered a unknown
    /// notifier." when it is not registered here.
    void Remove(EditorBase& editor);
    /// Removes the editor when it is registered here; never fails.
    void Drop(EditorBase& editor) noexcept;
    /// True when the editor is registered here.
    bool Contains(const EditorBase& editor) const;
    /// The registered editors, in registration order.
    std::vector<EditorBase*> Editors() const;

    /// Adds a listener (not owned); a listener already present is not added twice.
    void AddListener(NodeListener& listener);
    /// Removes a listener; nothing happens when it is not present.
    void RemoveListener(NodeListener& listener);
    /// Tells every listener, in order, about the node seen through the read-only editor.
    void TellListeners(const ConstEditorBase& node) const;

    NameLedger& Ledger() { return ledger_; }
    const NameLedger& Ledger() const { return ledger_; }

  private:
    EditorBase* first_ = nullptr;
    EditorBase* last_ = nullptr;
    std::vector<NodeListener*> listeners_;
    NameLedger ledger_;
};

}  // namespace AVUndo
}  // namespace lumora
