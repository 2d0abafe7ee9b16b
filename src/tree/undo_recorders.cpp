#include "tree/undo_recorders.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/assertion.h"
#include "tree/accessor.h"
#include "tree/multi_node.h"
#include "tree/node_cache.h"

namespace lumora::AVUndo {

namespace {

bool IsContainer(const AVTreeNode* node) {
    return node != nullptr && (node->NodeType() == tTree || node->NodeType() == tArray);
}

// The node's path as the history finds it again: an unnamed element of an array is written
// as its index in brackets, so that the records of two elements never share a path.
std::string HistoryPath(const AVTreeNode* node) {
    const AVTreeMultiNode* parent = node->GetParent();
    if (parent == nullptr) return node->Name();
    std::string path = HistoryPath(parent);
    path += '/';
    if (node->Name().empty() && parent->NodeType() == tArray) {
        path += '[';
        path += std::to_string(parent->IndexOf(node));
        path += ']';
    } else {
        path += node->Name();
    }
    return path;
}

std::string ChildPath(const AVTreeNode* container, std::string_view name) {
    std::string path = HistoryPath(container);
    path += '/';
    path.append(name);
    return path;
}

NameLedger* LedgerOf(const AVTreeNode* container) {
    AVTreeCache* cache = GetTreeCache(container);
    return cache != nullptr ? &cache->Registry().Ledger() : nullptr;
}

// A copy of node named name, with every container in it indexed. Indexing happens before the
// copy enters the tree, so a copy the ledger refuses leaves the tree and history untouched.
AVTreeNodeRef PreparedCopy(const AVTreeNode& node, std::string_view name) {
    AVTreeNodeRef copy(node.Clone());
    copy->SetName(name);
    IndexSubtree(copy.Get());
    return copy;
}

// Takes a child out of its container after telling the subtree's listeners about it.
void TakeOut(AVTreeMultiNode* container, size_t index) {
    AVTreeNodeRef child(container->GetChild(index), existingRefLegal);
    NotifySubtree(child.Get());
    container->EraseChildAt(index);
    container->MarkModified();
}

}  // namespace

AVTreeNode* RemoveChild(AVTree* tree, std::string_view name, const AVTreeNode* node,
                        UndoStack undo) {
    LUMORA_CHECK(tree);
    size_t index = 0;
    AVTreeNode* old = tree->FindChild(name, &index);
    AVTreeNodeRef copy;
    if (node != nullptr) copy = PreparedCopy(*node, name);

    const bool old_container = IsContainer(old);
    const bool new_container = IsContainer(copy.Pointer());
    NameLedger* ledger = LedgerOf(tree);
    if (ledger != nullptr) {
        if (old_container && !new_container) ledger->CheckRemovedOrMoved(name);
        if (!old_container && new_container) ledger->CheckPresent(name);
    }

    if (undo.IsValid()) {
        // The stored name keeps its letter case when the undo puts the old child back.
        std::string_view recorded = old != nullptr ? std::string_view(old->Name()) : name;
        Change change = undo.NewChange(ChildPath(tree, recorded), kChildReplaced);
        if (change.IsValid() && old != nullptr) change.SetData(old);
    }
    if (old != nullptr) TakeOut(tree, index);
    AVTreeNode* inserted = copy ? tree->Insert(copy) : nullptr;

    if (ledger != nullptr) {
        if (old_container && !new_container) ledger->MarkRemoved(name);
        if (!old_container && new_container) ledger->MarkPresent(name);
    }
    return inserted;
}

AVTree* AddTree(AVTree* tree, std::string_view name, UndoStack undo) {
    LUMORA_CHECK(tree);
    if (AVTree* existing = AsTree(tree->FindChild(name))) return existing;
    return AsTree(RemoveChild(tree, name, EmptyTreePrototype(), undo));
}

AVTreeArray* AddArray(AVTree* tree, std::string_view name, UndoStack undo) {
    LUMORA_CHECK(tree);
    if (AVTreeArray* existing = AsArray(tree->FindChild(name))) return existing;
    return AsArray(RemoveChild(tree, name, EmptyArrayPrototype(), undo));
}

AVTreeNode* InsertNode(AVTreeMultiNode* node, std::string_view name, size_t index,
                       const AVTreeNode* source, UndoStack undo) {
    LUMORA_CHECK(node);
    if (source == nullptr) return nullptr;
    index = std::min(index, node->Count());
    AVTreeNodeRef copy = PreparedCopy(*source, name);

    AVTree* tree = AsTree(node);
    // Refused before anything is recorded: a record of an insertion that never happened
    // would remove the existing child when undone.
    if (tree != nullptr && tree->FindChild(name) != nullptr) {
        throw std::runtime_error("Item " + std::string(name) + " already exists in tree " +
                                 tree->Name());
    }
    const bool tracked = IsContainer(copy.Pointer()) && !name.empty();
    NameLedger* ledger = LedgerOf(node);
    if (ledger != nullptr && tracked) ledger->CheckPresent(name);

    if (undo.IsValid()) {
        Change change = undo.NewChange(ChildPath(node, name), kNodeInserted);
        if (change.IsValid()) change.SetTo(static_cast<int32_t>(index));
    }
    if (ledger != nullptr && tracked) ledger->MarkPresent(name);
    if (tree != nullptr) return tree->Insert(copy);
    AVTreeNode* fresh = copy.Detach();
    return node->InsertAt(fresh, index);
}

void RemoveElement(AVTreeMultiNode* node, size_t index, UndoStack undo) {
    LUMORA_CHECK(node);
    if (node->Count() == 0) return;
    index = std::min(index, node->Count() - 1);
    AVTreeNode* child = node->GetChild(index);
    const std::string name = child->Name();
    const bool tracked = IsContainer(child) && !name.empty();
    NameLedger* ledger = LedgerOf(node);
    if (ledger != nullptr && tracked) ledger->CheckRemovedOrMoved(name);

    if (undo.IsValid()) {
        Change change = undo.NewChange(ChildPath(node, name), kElementRemoved);
        if (change.IsValid()) {
            change.SetTo(static_cast<int32_t>(index));
            change.SetData(child);
        }
    }
    if (ledger != nullptr && tracked) ledger->MarkRemoved(name);
    TakeOut(node, index);
}

void MoveElement(AVTreeArray* array, size_t from, size_t to, UndoStack undo) {
    if (to == from || to == from + 1) return;
    LUMORA_CHECK(array);
    if (array->Count() == 0) return;
    from = std::min(from, array->Count() - 1);
    to = std::min(to, array->Count());
    if (to == from || to == from + 1) return;
    const std::string name = array->GetChild(from)->Name();
    NameLedger* ledger = LedgerOf(array);
    if (ledger != nullptr && !name.empty()) ledger->CheckRemovedOrMoved(name);

    if (undo.IsValid()) {
        Change change = undo.NewChange(ChildPath(array, name), kElementMoved);
        if (change.IsValid()) {
            // The reversal: move the element back from where it ends up.
            if (to >= from) {
                change.SetTo(static_cast<int32_t>(from));
                change.SetFrom(static_cast<int32_t>(to - 1));
            } else {
                change.SetTo(static_cast<int32_t>(from + 1));
                change.SetFrom(static_cast<int32_t>(to));
            }
        }
    }
    if (ledger != nullptr && !name.empty()) ledger->MarkMoved(name);
    array->Move(static_cast<int>(from), static_cast<int>(to));
}

}  // namespace lumora::AVUndo
