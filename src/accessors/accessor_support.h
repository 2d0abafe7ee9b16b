// Support shared by the script accessors: checked trees, trees and arrays at a path, the
// not-found error, cursors positioned by element id, argument refusals and array reordering.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tree/array_accessor.h"
#include "tree/multi_node.h"

namespace lumora {

/// 'DVer' code of an argument outside the range an accessor operation accepts.
inline constexpr int32_t kAccessorArgumentOutOfRange = -50;

/// Reports a failed consistency check and, when the reporter returns (it only logs), throws
/// anyway: the operations guarded this way would otherwise follow a bad pointer or index.
void RequireCheck(bool condition, const char* expression);

/// The tree after the check "mTree != 0" (or the given expression); never null.
AVTree* RequireTree(AVTree* tree, const char* expression = "mTree != 0");

/// Throws the document tree's error "Named item (<name>) not found in container".
[[noreturn]] void ThrowNotFound(std::string_view name);

/// Throws 'DVer' kAccessorArgumentOutOfRange: "<operation>: <what> is outside <range>".
[[noreturn]] void ThrowArgumentOutOfRange(std::string_view operation, std::string_view what,
                                          std::string_view range);

/// The tree at a "/"-separated path below the root, or null when a part is absent.
AVTree* FindTreeAt(const AVTree* root, std::string_view path);
/// The tree at a path; the not-found error naming the first absent part.
AVTree* GetTreeAt(const AVTree* root, std::string_view path);
/// The tree at a path, creating the absent trees on it.
AVTree* GetOrAddTreeAt(AVTree* root, std::string_view path);
/// The array at a path; the not-found error naming the first absent part.
AVTreeArray* GetArrayAt(const AVTree* root, std::string_view path);
/// The array at a path, creating the absent trees and the array.
AVTreeArray* GetOrAddArrayAt(AVTree* root, std::string_view path);

/// Makes the element named by the id current; the not-found error when the array has no
/// element of that name. The empty id names no element.
void PositionById(CAVTreeArrayAccessor& cursor, std::string_view id);

/// A copy of the cursor positioned on the element of the id (PositionById); the cursor it was
/// copied from stays where it was.
template <class Cursor>
Cursor CursorAtId(Cursor cursor, std::string_view id) {
    PositionById(cursor, id);
    return cursor;
}

/// Puts the elements of the array into the given order, which must hold each element once.
/// The elements themselves are kept, so cursors on them stay valid.
void ReorderArray(AVTreeArray* array, const std::vector<AVTreeNode*>& order);

/// Reports the failed check; when the reporter returns, refuses the argument as
/// ThrowArgumentOutOfRange does. Used where a bad argument would become a bad shift or index.
void RequireArgument(bool condition, const char* expression, std::string_view operation,
                     std::string_view what, std::string_view range);

}  // namespace lumora