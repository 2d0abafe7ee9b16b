#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tree/node_ref.h"
#include "tree/notify_registry.h"
#include "tree/undo_history.h"

namespace lumora {

class AVTreeNode;
class AVTreeMultiNode;
class AVTree;
class AVTreeArray;
class EditorClassKey;

namespace AVUndo {
class ClientCache;
}

/// Raised when an editor is used without a node, or on a node of the wrong kind.
class BadEditorExcept : public std::runtime_error {
  public:
    explicit BadEditorExcept(std::string_view word);
};

/// Raised when a container editor cannot find the element a path names.
class NamedItemNotFound : public std::runtime_error {
  public:
    explicit NamedItemNotFound(std::string_view path);
};

/// What an editor is built from: the node to edit, its document's root and its history.
class EditorRecord {
  public:
    EditorRecord() = default;
    EditorRecord(AVTreeMultiNode* node, AVTreeNode* root, AVUndo::AVUndoAccessor undo)
        : node(node), root(root), undo(undo) {}

    AVTreeMultiNode* GetNode() const { return node; }

    AVTreeMultiNode* node = nullptr;
    AVTreeNode* root = nullptr;
    AVUndo::AVUndoAccessor undo;
};

/// An editable view of one container node of a document; every change it makes goes through
/// the undo recorders. It is invalidated when its node is destroyed.
class EditorBase {
  public:
    EditorBase() = default;
    /// Gives the node a node cache when it has none and registers with it.
    explicit EditorBase(const EditorRecord& record);
    EditorBase(const EditorBase& other);
    EditorBase& operator=(const EditorBase& other);
    virtual ~EditorBase();

    /// A new heap copy of the most derived editor.
    virtual EditorBase* Clone() const = 0;
    /// Throws BadEditorExcept when the editor has no node.
    virtual void CheckValid() const;
    /// Forgets the node; called when the node goes away.
    virtual void Invalidate();

    AVTreeMultiNode* GetNode() const { return node_; }
    /// The root of the document that holds the node.
    AVTreeNode* GetAux() const { return root_; }
    AVUndo::AVUndoAccessor& GetUndoAccessor() { return undo_; }
    const AVUndo::AVUndoAccessor& GetUndoAccessor() const { return undo_; }
    /// The node, root and history of this editor.
    EditorRecord GetRecord() const { return EditorRecord(node_, root_, undo_); }
    /// Points the editor at another record, moving its registration to the record's node.
    void PointAt(const EditorRecord& record);

    bool IsValid() const { return node_ != nullptr; }
    /// The node as a tree; BadEditorExcept when invalid or when the node is an array.
    AVTree* AsTree() const;
    /// The node as an array; BadEditorExcept when invalid or when the node is a tree.
    AVTreeArray* AsArray() const;
    /// The name of the edited tree.
    std::string GetName() const;
    /// The index of the node in its container parent, 0 when there is none.
    size_t GetIndexInParent() const;
    /// True when the path names a node below the edited one.
    bool HasChild(std::string_view path) const;
    /// The editor of the parent's element class, owned by the parent's node cache.
    EditorBase* GetParentRecord() const;
    AVUndo::ClientCache* GetClientCache() const;
    /// Attaches a cache to the node, which owns it from now on.
    void SetClientCache(AVUndo::ClientCache* cache) const;

    /// Removes every child, the last first.
    void ClearElements();
    /// Replaces the children with copies of the children of source (null: just clears).
    void CopyChildrenFrom(const AVTreeMultiNode* source);
    /// Removes the element at the index of the edited array or set.
    void RemoveAt(size_t index);
    /// Moves the element at from before the element at to in the edited array.
    void MoveElement(size_t from, size_t to);

  protected:
    /// The undo stack that changes made through this editor are recorded on.
    AVUndo::UndoStack Recorder() const { return undo_.GetUndoStack(); }

  private:
    friend class AVUndo::NotifyRegistry;

    void Register();
    void Unregister() noexcept;

    AVTreeMultiNode* node_ = nullptr;
    AVTreeNode* root_ = nullptr;
    AVUndo::AVUndoAccessor undo_;
    AVUndo::RegistryLink registry_link_;
};

/// Base of the editors of arrays and sets of elements of one class.
class EditorContainerBase : public EditorBase {
  public:
    EditorContainerBase() = default;
    EditorContainerBase(const EditorRecord& record, EditorClassKey* key)
        : EditorBase(record), key_(key) {}

    /// Throws BadEditorExcept naming the container's item tag when the editor has no node.
    void CheckValid() const override;
    /// A name for a new element: the tag and the next number of the root's counter for it.
    virtual std::string MakeUniqueName() const;

    EditorClassKey* GetClassKey() const { return key_; }
    void SetClassKey(EditorClassKey* key) { key_ = key; }

    /// The number of elements, 0 for an invalid editor.
    size_t GetCount() const;
    /// The index of the element the path names; NamedItemNotFound when there is none.
    size_t IndexOf(std::string_view path) const;
    /// The record of the container element at the index.
    EditorRecord GetElementAt(size_t index) const;
    /// The record of the container element the path names.
    EditorRecord GetChildByName(std::string_view path) const;
    /// Removes the array element the path names.
    void RemoveNamed(std::string_view path);
    /// Inserts a copy of node under a new unique name at the index of the edited array and
    /// returns the record of the new element.
    EditorRecord EditChild(const AVTreeNode* node, size_t index);

  private:
    EditorRecord RecordOfChild(AVTreeNode* child) const;

    EditorClassKey* key_ = nullptr;
};

/// Base of the editors of ordered arrays of elements.
class EditorArrayBase : public EditorContainerBase {
  public:
    using EditorContainerBase::EditorContainerBase;
};

/// Base of the editors of sets of elements found by name.
class EditorSetBase : public EditorContainerBase {
  public:
    using EditorContainerBase::EditorContainerBase;

    /// Adds a copy of node under a new unique name and returns its record.
    EditorRecord AddCopy(const AVTreeNode* node);
    /// Adds a copy of node under the name, replacing a child of that name.
    EditorRecord AddCopyNamed(const AVTreeNode* node, std::string_view name);
};

/// A read-only view of one container node; it neither registers nor records. A node held
/// through counted handles is held by the view too, so that it lives as long as the view.
class ConstEditorBase {
  public:
    ConstEditorBase() = default;
    explicit ConstEditorBase(const AVTreeMultiNode* node);
    virtual ~ConstEditorBase() = default;

    /// Throws BadEditorExcept ("editor") when there is no node.
    virtual void CheckValid() const;

    const AVTreeMultiNode* GetNode() const { return node_; }
    bool IsValid() const { return node_ != nullptr; }
    /// The node as a tree; BadEditorExcept when it is an array.
    const AVTree* AsTree() const;

  private:
    const AVTreeMultiNode* node_ = nullptr;
    // Empty for a node nobody counts: a caller's own object, or one being destroyed while its
    // removal is told.
    AVTreeNodeRef hold_;
};

/// Base of the read-only editors of arrays and sets.
class ConstEditorContainerBase : public ConstEditorBase {
  public:
    using ConstEditorBase::ConstEditorBase;

    /// The number of elements, 0 without a node.
    size_t GetCount() const;
    /// The container element at the index.
    const AVTreeMultiNode* GetElementAt(size_t index) const;
    /// The container element the path names, or null.
    const AVTreeMultiNode* FindChildByName(std::string_view path) const;
};

/// The class key of an editor class: its item tag and its registered prototype editor.
class EditorClassKey {
  public:
    explicit EditorClassKey(std::string tag);
    ~EditorClassKey();
    EditorClassKey(const EditorClassKey&) = delete;
    EditorClassKey& operator=(const EditorClassKey&) = delete;

    const std::string& GetTag() const { return tag_; }
    /// The registered prototype, or null.
    EditorBase* GetPrototype() const { return prototype_.get(); }
    /// Stores a clone of the (container) editor as the prototype and gives it this key.
    void SetPrototype(const EditorBase& editor);

  private:
    std::string tag_;
    std::unique_ptr<EditorBase> prototype_;
};

}  // namespace lumora
