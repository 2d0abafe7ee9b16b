/*
 * Implements the tree steps shared by the generated element editors. Each getter finds or adds a
 * named child on the editor's tree through AVUndo, using the editor's undo stack, and wraps the
 * child with the editor's aux node and undo accessor into a handle. Array and collection getters
 * also attach the item class key. ReplaceChild copies or removes a child, and ResolveItemPath
 * continues schema path resolution below a container.
 */
#include "schema/element_support.h"

#include "tree/multi_node.h"
#include "tree/undo_recorders.h"

namespace lumora {

EditorArrayHandle EditorRecordFromNode(AVTreeMultiNode* node, AVTreeNode* aux,
                                       const AVUndo::AVUndoAccessor& undo,
                                       EditorClassKey* class_key) {
    // The handle holds the class key only by pointer and does not own it.
    return EditorArrayHandle(EditorRecord(node, aux, undo), class_key);
}

void StoreResolver(const EditorHandle& handle, AVUndo::SchemaResolver resolver) {
    // A handle without a node is skipped without any effect.
    if (handle.node != nullptr) AVUndo::SetSchemaResolver(handle.node, resolver);
}

EditorHandle GetTreeChild(EditorBase& editor, std::string_view name) {
    const AVUndo::AVUndoAccessor& undo = editor.GetUndoAccessor();
    // The creation, when it happens, is recorded on the editor's undo stack.
    AVTree* child = AVUndo::AddTree(editor.AsTree(), name, undo.GetUndoStack());
    return EditorHandle(child, editor.GetAux(), undo);
}

void ReplaceChild(EditorBase& editor, std::string_view name, const EditorBase& source) {
    AVTree* tree = editor.AsTree();
    const AVTreeNode* copy = source.GetNode();
    // Removing a child that is not there would still leave a record behind.
    if (copy == nullptr && tree->FindChild(name) == nullptr) return;
    AVUndo::RemoveChild(tree, name, copy, editor.GetUndoAccessor().GetUndoStack());
}

EditorArrayHandle GetArrayChild(EditorBase& editor, std::string_view name, EditorClassKey& key) {
    const AVUndo::AVUndoAccessor& undo = editor.GetUndoAccessor();
    AVTreeArray* child = AVUndo::AddArray(editor.AsTree(), name, undo.GetUndoStack());
    return EditorRecordFromNode(child, editor.GetAux(), undo, &key);
}

EditorArrayHandle GetCollectionChild(EditorBase& editor, std::string_view name,
                                     EditorClassKey& key) {
    const AVUndo::AVUndoAccessor& undo = editor.GetUndoAccessor();
    // A collection is a plain tree, so only the attached key tells its items' class.
    AVTree* child = AVUndo::AddTree(editor.AsTree(), name, undo.GetUndoStack());
    return EditorRecordFromNode(child, editor.GetAux(), undo, &key);
}

void CreateArrayChild(EditorBase& editor, std::string_view name) {
    AVUndo::AddArray(editor.AsTree(), name, editor.GetUndoAccessor().GetUndoStack());
}

void CreateTreeChild(EditorBase& editor, std::string_view name) {
    AVUndo::AddTree(editor.AsTree(), name, editor.GetUndoAccessor().GetUndoStack());
}

EditorBase* ResolveItemPath(const std::string& rest, const EditorClassKey& key,
                            AVUndo::SchemaResolver item_resolver) {
    // An empty rest means the path ends at the container itself, so the item prototype answers it.
    if (rest.empty()) return key.GetPrototype();
    // Items of no element class (the country tables of the parental management) resolve nothing.
    if (item_resolver == nullptr) return nullptr;
    // The leading segment names the item and is not looked at; the item class resolves what
    // follows it.
    return item_resolver(PathAfterFirstSlash(rest));
}

}  // namespace lumora
