// What every generated element editor base stands on: the handles its child getters return,
// the set of child names its static tests take, and the few tree steps all bases share.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "tree/accessor.h"
#include "tree/editor_base.h"
#include "tree/editor_keys.h"
#include "tree/node_cache.h"

namespace lumora {

/// What the getter of a child element returns: the child, the document root, the history.
using EditorHandle = EditorRecord;

/// What the getter of a child array or keyed collection returns: the record of the container
/// and the class key of its items, from which a container editor is built.
struct EditorArrayHandle : EditorRecord {
    EditorArrayHandle() = default;
    EditorArrayHandle(const EditorRecord& record, EditorClassKey* key)
        : EditorRecord(record), class_key(key) {}

    EditorClassKey* GetClassKey() const { return class_key; }

    EditorClassKey* class_key = nullptr;
};

/// Builds the handle of a child array or keyed collection.
EditorArrayHandle EditorRecordFromNode(AVTreeMultiNode* node, AVTreeNode* aux,
                                       const AVUndo::AVUndoAccessor& undo,
                                       EditorClassKey* class_key);

/// The names of an element's children, compared exactly, for the static Has tests.
using ChildNames = std::set<std::string, std::less<>>;

/// The owner of class T's prototype: empty until T::SetPrototype, freed at unload.
template <class T>
std::unique_ptr<EditorBase>& PrototypeSlot() {
    static std::unique_ptr<EditorBase> prototype;
    return prototype;
}

/// Stores the resolver on the handle's node (nothing for a handle without node).
void StoreResolver(const EditorHandle& handle, AVUndo::SchemaResolver resolver);

/// The tree child of that name, created (with undo) when absent or of another type.
EditorHandle GetTreeChild(EditorBase& editor, std::string_view name);
/// Replaces the child by a copy of the source's node, or removes it when the source has none.
void ReplaceChild(EditorBase& editor, std::string_view name, const EditorBase& source);
/// The array child of that name, created (with undo) when absent, with its item key.
EditorArrayHandle GetArrayChild(EditorBase& editor, std::string_view name, EditorClassKey& key);
/// The collection (a plain tree child) of that name, created when absent, with its item key.
EditorArrayHandle GetCollectionChild(EditorBase& editor, std::string_view name,
                                     EditorClassKey& key);
/// Creates the array child of that name when there is none.
void CreateArrayChild(EditorBase& editor, std::string_view name);
/// Creates the tree child of that name when there is none.
void CreateTreeChild(EditorBase& editor, std::string_view name);

/// Resolves the path below a child array or collection: an empty rest gives the prototype of
/// the item key; otherwise the item segment (not checked) is dropped and the item class goes on
/// (null item_resolver: items of no class, nothing below them resolves).
EditorBase* ResolveItemPath(const std::string& rest, const EditorClassKey& key,
                            AVUndo::SchemaResolver item_resolver);

}  // namespace lumora
