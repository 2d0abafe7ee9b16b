/*
 * Keeps an intrusive doubly linked list of editors whose links live in each editor's RegistryLink.
 * Adding, dropping and membership tests therefore touch only the editor and its neighbours. An
 * editor sits in at most one registry, because Add first drops it from any other. Listeners are
 * kept apart in a vector of pointers the registry does not own, and the name ledger is carried
 * alongside.
 */
#include "tree/notify_registry.h"

#include <algorithm>
#include <stdexcept>

#include "tree/editor_base.h"

namespace lumora::AVUndo {

NotifyRegistry::~NotifyRegistry() {
    EditorBase* editor = first_;
    while (editor != nullptr) {
        RegistryLink& link = editor->registry_link_;
        // The next pointer is saved and the link reset before Invalidate, so the editor is already
        // detached from this list while Invalidate runs.
        EditorBase* next = link.next;
        link = RegistryLink{};
        editor->Invalidate();
        editor = next;
    }
}

void NotifyRegistry::Add(EditorBase& editor) {
    RegistryLink& link = editor.registry_link_;
    // Re-adding an editor does nothing, so it keeps its first place in the order.
    if (link.registry == this) return;
    if (link.registry != nullptr) link.registry->Drop(editor);
    link.registry = this;
    link.previous = last_;
    link.next = nullptr;
    if (last_ != nullptr) {
        last_->registry_link_.next = &editor;
    } else {
        first_ = &editor;
    }
    last_ = &editor;
}

void NotifyRegistry::Remove(EditorBase& editor) {
    // Membership is read from the editor's own link, so the check takes constant time.
    if (!Contains(editor)) throw std::runtime_error("Unregistered a unknown notifier.");
    Drop(editor);
}

void NotifyRegistry::Drop(EditorBase& editor) noexcept {
    RegistryLink& link = editor.registry_link_;
    if (link.registry != this) return;
    if (link.previous != nullptr) {
        link.previous->registry_link_.next = link.next;
    } else {
        first_ = link.next;
    }
    if (link.next != nullptr) {
        link.next->registry_link_.previous = link.previous;
    } else {
        last_ = link.previous;
    }
    link = RegistryLink{};
}

bool NotifyRegistry::Contains(const EditorBase& editor) const {
    return editor.registry_link_.registry == this;
}

std::vector<EditorBase*> NotifyRegistry::Editors() const {
    std::vector<EditorBase*> editors;
    for (EditorBase* editor = first_; editor != nullptr; editor = editor->registry_link_.next) {
        editors.push_back(editor);
    }
    return editors;
}

void NotifyRegistry::AddListener(NodeListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void NotifyRegistry::RemoveListener(NodeListener& listener) {
    std::erase(listeners_, &listener);
}

void NotifyRegistry::TellListeners(const ConstEditorBase& node) const {
    // Listeners are told in the order they were first added.
    for (NodeListener* listener : listeners_) listener->NodeRemoved(node);
}

}  // namespace lumora::AVUndo
