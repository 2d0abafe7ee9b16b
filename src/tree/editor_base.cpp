/*
 * Editors wrap one tree or array node together with its root and its undo accessor. Each editor
 * registers itself with the node when it is made, copied or repointed, and drops that registration
 * on destruction. This is how GetParentRecord finds the editor of a parent. Changes go through the
 * AVUndo functions with the Recorder stack, so they enter the history. Container editors name new
 * children from per-tag counters kept in the aux root. Read-only editors hold a counted handle on
 * their node where one can safely be taken.
 */
#include "tree/editor_base.h"

#include <string>

#include "runtime/assertion.h"
#include "tree/accessor.h"
#include "tree/multi_node.h"
#include "tree/node_cache.h"
#include "tree/undo_recorders.h"

namespace lumora {

namespace {

std::string WithPrefix(std::string_view prefix, std::string_view text, std::string_view suffix) {
    std::string message(prefix);
    message.append(text);
    message.append(suffix);
    return message;
}

// True when node lies in the subtree of ancestor (or is it).
bool IsWithin(const AVTreeNode* node, const AVTreeNode* ancestor) {
    // The walk follows parents up to the top, so an unrelated node ends at null and gives false.
    for (; node != nullptr; node = node->GetParent()) {
        if (node == ancestor) return true;
    }
    return false;
}

// A counted handle on the node when handles hold it already; none for a node nobody counts,
// which a handle of its own would delete when it lets go. The shared empty nodes live to the
// end of the process and are read by every document: counting them would make readers on
// different threads write to one count.
AVTreeNodeRef HoldIfCounted(const AVTreeMultiNode* node) {
    // A node no handle counts is read without a handle, because a handle's release would delete
    // it.
    if (node == nullptr || node->RefCount() <= 0) return AVTreeNodeRef();
    if (node == EmptyTreePrototype() || node == EmptyArrayPrototype()) return AVTreeNodeRef();
    return AVTreeNodeRef(const_cast<AVTreeMultiNode*>(node), existingRefLegal);
}

}  // namespace

BadEditorExcept::BadEditorExcept(std::string_view word)
    : std::runtime_error(WithPrefix("Use of invalid editor : ", word, "")) {}

NamedItemNotFound::NamedItemNotFound(std::string_view path)
    : std::runtime_error(WithPrefix("Item ", path, " not found in array.")) {}

// ---- EditorBase ----

EditorBase::EditorBase(const EditorRecord& record)
    : node_(record.node), root_(record.root), undo_(record.undo) {
    // The node's cache is prepared before the editor registers on it.
    if (node_ != nullptr) AVUndo::EnsureTreeCache(node_);
    Register();
}

EditorBase::EditorBase(const EditorBase& other)
    : node_(other.node_), root_(other.root_), undo_(other.undo_) {
    Register();
}

EditorBase& EditorBase::operator=(const EditorBase& other) {
    // Assigning an editor to itself would unregister and register it again, so that case is
    // skipped.
    if (this != &other) PointAt(other.GetRecord());
    return *this;
}

EditorBase::~EditorBase() {
    Unregister();
}

void EditorBase::PointAt(const EditorRecord& record) {
    // The registration is dropped while node_ still names the old node.
    Unregister();
    node_ = record.node;
    root_ = record.root;
    undo_ = record.undo;
    Register();
}

void EditorBase::Register() {
    if (node_ != nullptr) AVUndo::RegisterEditor(node_, *this);
}

void EditorBase::Unregister() noexcept {
    // An editor on a null node never registered, so its link stays null and nothing is dropped.
    if (registry_link_.registry != nullptr) registry_link_.registry->Drop(*this);
}

void EditorBase::CheckValid() const {
    if (node_ == nullptr) throw BadEditorExcept("editor");
}

void EditorBase::Invalidate() {
    // Only the node is cleared; the registry link stays, so the destructor still drops it.
    node_ = nullptr;
}

AVTree* EditorBase::AsTree() const {
    CheckValid();
    AVTree* tree = lumora::AsTree(node_);
    if (tree == nullptr) throw BadEditorExcept("Using an array as a tree.");
    return tree;
}

AVTreeArray* EditorBase::AsArray() const {
    CheckValid();
    AVTreeArray* array = lumora::AsArray(node_);
    if (array == nullptr) throw BadEditorExcept("Using an tree as an array.");
    return array;
}

std::string EditorBase::GetName() const {
    CheckValid();
    // AsTree throws when the node is an array.
    return AsTree()->Name();
}

size_t EditorBase::GetIndexInParent() const {
    // A node with no parent, or an editor without a node, reports index 0.
    if (node_ == nullptr || node_->GetParent() == nullptr) return 0;
    return node_->GetParent()->IndexOf(AsTree());
}

bool EditorBase::HasChild(std::string_view path) const {
    return node_ != nullptr && node_->FindPath(path) != nullptr;
}

EditorBase* EditorBase::GetParentRecord() const {
    CheckValid();
    AVTreeMultiNode* parent = node_->GetParent();
    if (parent == nullptr) throw std::runtime_error("Tree has no parent.");
    // The parent's registered editor is found through a record of the parent; null means none is
    // registered.
    EditorBase* editor = AVUndo::GetNodeEditor(EditorRecord(parent, root_, undo_));
    if (editor == nullptr) throw std::runtime_error("Parent class is unregistered.");
    return editor;
}

AVUndo::ClientCache* EditorBase::GetClientCache() const {
    CheckValid();
    return AVUndo::GetCache(node_);
}

void EditorBase::SetClientCache(AVUndo::ClientCache* cache) const {
    // Ownership is taken first, so the cache is deleted if CheckValid throws.
    std::unique_ptr<AVUndo::ClientCache> owned(cache);
    CheckValid();
    AVUndo::SetCache(node_, owned.release());
}

void EditorBase::ClearElements() {
    CheckValid();
    AVUndo::UndoStack undo = Recorder();
    // Removal runs from the last element down, so no removal shifts an index still to come; a
    // count of 3 removes 2, then 1, then 0.
    for (size_t count = node_->Count(); count > 0; --count) {
        AVUndo::RemoveElement(node_, count - 1, undo);
    }
}

void EditorBase::CopyChildrenFrom(const AVTreeMultiNode* source) {
    // A source inside the edited node would be destroyed by the clearing: copy it first.
    std::unique_ptr<AVTreeNode> snapshot;
    // Example: copying the node's own child into the node would clear that child first, so a clone
    // is read instead.
    if (source != nullptr && IsWithin(source, node_)) {
        snapshot.reset(source->Clone());
        source = static_cast<const AVTreeMultiNode*>(snapshot.get());
    }
    ClearElements();
    if (source == nullptr) return;
    AVUndo::UndoStack undo = Recorder();
    for (size_t i = 0; i < source->Count(); ++i) {
        const AVTreeNode* child = source->GetChild(i);
        // The node was cleared above, so position i keeps the source's order, and each child keeps
        // its name.
        AVUndo::InsertNode(node_, child->Name(), i, child, undo);
    }
}

void EditorBase::RemoveAt(size_t index) {
    CheckValid();
    // Arrays and keyed sets both hold their elements in order.
    AVUndo::RemoveElement(GetNode(), index, Recorder());
}

void EditorBase::MoveElement(size_t from, size_t to) {
    CheckValid();
    // AsArray throws for a keyed set, so only arrays can reorder.
    AVUndo::MoveElement(AsArray(), from, to, Recorder());
}

// ---- EditorContainerBase ----

void EditorContainerBase::CheckValid() const {
    // The class key's tag is the word in the message, and empty without a key.
    if (!IsValid()) throw BadEditorExcept(key_ != nullptr ? key_->GetTag() : std::string());
}

std::string EditorContainerBase::MakeUniqueName() const {
    std::string tag = key_ != nullptr ? key_->GetTag() : std::string("unknown");
    AVTree* root = lumora::AsTree(GetAux());
    // Without an aux root tree, the bare tag is returned with no uniqueness check.
    if (root == nullptr) return tag;
    // Kept in the document, outside the history, so that names stay unique across undo and
    // across later openings of the saved document.
    AVTree* counts = root->GetOrAddTree("uniqueCounts");
    const AVTreeNode* last = counts->FindChild(tag);
    // Example: with "clip" counted at 4 the candidate is "clip5"; if the container already has
    // clip5, "clip6" is taken and 6 is stored.
    uint32_t number = (last != nullptr ? last->GetUInt32() : 0) + 1;
    // A script written without its counters may already hold the next name: skip it, so that
    // a new element never shares its name with another of the container.
    std::string name = tag + std::to_string(number);
    while (GetNode() != nullptr && GetNode()->FindPath(name) != nullptr) {
        name = tag + std::to_string(++number);
    }
    // The number actually used is stored, so the next call starts above any skipped names.
    counts->SetInt(tag, static_cast<int32_t>(number));
    return name;
}

size_t EditorContainerBase::GetCount() const {
    return IsValid() ? GetNode()->Count() : 0;
}

size_t EditorContainerBase::IndexOf(std::string_view path) const {
    CheckValid();
    size_t index = 0;
    if (GetNode()->FindPath(path, &index) == nullptr) throw NamedItemNotFound(path);
    return index;
}

EditorRecord EditorContainerBase::RecordOfChild(AVTreeNode* child) const {
    // Only trees and arrays can be edited; a leaf value or a null child throws.
    if (child == nullptr || (child->NodeType() != tTree && child->NodeType() != tArray)) {
        throw BadEditorExcept("Not multi-node in container.");
    }
    // Child records carry the same aux root and undo accessor, so child edits share one history.
    return EditorRecord(static_cast<AVTreeMultiNode*>(child), GetAux(), GetUndoAccessor());
}

EditorRecord EditorContainerBase::GetElementAt(size_t index) const {
    CheckValid();
    return RecordOfChild(GetNode()->GetChild(index));
}

EditorRecord EditorContainerBase::GetChildByName(std::string_view path) const {
    CheckValid();
    return RecordOfChild(GetNode()->Get(path));
}

void EditorContainerBase::RemoveNamed(std::string_view path) {
    // IndexOf throws NamedItemNotFound before anything is removed.
    RemoveAt(IndexOf(path));
}

EditorRecord EditorContainerBase::EditChild(const AVTreeNode* tree, size_t index) {
    CheckValid();
    LUMORA_CHECK(tree);
    AVTreeArray* array = AsArray();
    std::string name = MakeUniqueName();
    // The new element gets a unique name and its insertion is recorded for undo.
    return RecordOfChild(AVUndo::InsertNode(array, name, index, tree, Recorder()));
}

// ---- EditorSetBase ----

EditorRecord EditorSetBase::AddCopy(const AVTreeNode* node) {
    CheckValid();
    LUMORA_CHECK(node);
    // A copy without a given name gets the container's next unique name.
    return AddCopyNamed(node, MakeUniqueName());
}

EditorRecord EditorSetBase::AddCopyNamed(const AVTreeNode* node, std::string_view name) {
    CheckValid();
    LUMORA_CHECK(node);
    AVTreeNode* copy = AVUndo::RemoveChild(AsTree(), name, node, Recorder());
    return EditorRecord(lumora::AsTree(copy), GetAux(), GetUndoAccessor());
}

// ---- read-only editors ----

ConstEditorBase::ConstEditorBase(const AVTreeMultiNode* node)
    : node_(node), hold_(HoldIfCounted(node)) {}

void ConstEditorBase::CheckValid() const {
    if (node_ == nullptr) throw BadEditorExcept("editor");
}

const AVTree* ConstEditorBase::AsTree() const {
    CheckValid();
    const AVTree* tree = lumora::AsTree(node_);
    if (tree == nullptr) throw BadEditorExcept("Using an array as a tree.");
    return tree;
}

size_t ConstEditorContainerBase::GetCount() const {
    return IsValid() ? GetNode()->Count() : 0;
}

const AVTreeMultiNode* ConstEditorContainerBase::GetElementAt(size_t index) const {
    CheckValid();
    const AVTreeNode* child = GetNode()->GetChild(index);
    // Elements that are leaf values throw rather than being cast.
    if (child->NodeType() != tTree && child->NodeType() != tArray) {
        throw BadEditorExcept("Not multi-node in container.");
    }
    return static_cast<const AVTreeMultiNode*>(child);
}

const AVTreeMultiNode* ConstEditorContainerBase::FindChildByName(std::string_view path) const {
    CheckValid();
    const AVTreeNode* child = GetNode()->FindPath(path);
    // Unlike the mutable editors, a missing or leaf child yields null instead of throwing.
    if (child == nullptr || (child->NodeType() != tTree && child->NodeType() != tArray)) {
        return nullptr;
    }
    return static_cast<const AVTreeMultiNode*>(child);
}

// ---- EditorClassKey ----

EditorClassKey::EditorClassKey(std::string tag) : tag_(std::move(tag)) {}

EditorClassKey::~EditorClassKey() = default;

void EditorClassKey::SetPrototype(const EditorBase& editor) {
    // The clone is owned by the key from here on, through prototype_.
    EditorBase* mPrototypeEditor = editor.Clone();
    LUMORA_CHECK(mPrototypeEditor);
    prototype_.reset(mPrototypeEditor);
    // A container prototype points back to this key, so its MakeUniqueName and CheckValid use this
    // key's tag.
    if (auto* container = dynamic_cast<EditorContainerBase*>(mPrototypeEditor)) {
        container->SetClassKey(this);
    }
}

}  // namespace lumora
