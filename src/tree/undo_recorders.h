#pragma once

#include <cstddef>
#include <string_view>

#include "tree/undo_history.h"

namespace lumora {

class AVTreeNode;
class AVTreeMultiNode;
class AVTree;
class AVTreeArray;

namespace AVUndo {

/// Replaces the named child of a tree with a copy of node (null: removes it); returns the copy.
AVTreeNode* RemoveChild(AVTree* tree, std::string_view name, const AVTreeNode* node,
                        UndoStack undo);
/// The tree child of that name, added empty (and recorded) when there is no tree child.
AVTree* AddTree(AVTree* tree, std::string_view name, UndoStack undo);
/// The array child of that name, added empty (and recorded) when there is no array child.
AVTreeArray* AddArray(AVTree* tree, std::string_view name, UndoStack undo);
/// Inserts a copy of node named name (arrays at the index, trees in name order); an index
/// past the end means the end. Returns the copy; a null node changes nothing.
AVTreeNode* InsertNode(AVTreeMultiNode* container, std::string_view name, size_t index,
                       const AVTreeNode* node, UndoStack undo);
/// Removes the child at the index (an index past the last means the last).
void RemoveElement(AVTreeMultiNode* container, size_t index, UndoStack undo);
/// Moves the element at from so that it comes before the element that was at to.
void MoveElement(AVTreeArray* array, size_t from, size_t to, UndoStack undo);

}  // namespace AVUndo
}  // namespace lumora
