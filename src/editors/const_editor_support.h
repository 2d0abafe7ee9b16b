// What every generated read-only editor stands on: its children read as the shared empty tree or
// array when they are absent or of the other kind, and its array keys count arrays only.
#pragma once

#include <cstdint>
#include <string_view>

#include "tree/accessor.h"
#include "tree/editor_base.h"
#include "tree/editor_containers.h"
#include "tree/editor_keys.h"

namespace lumora {

/// The tree child of that name of the reader's element; the shared empty tree when the child
/// is absent or not a tree. Validates the reader first.
const AVTree* ConstChildTree(const ConstEditorBase& reader, std::string_view name);
/// The array child of that name; the shared empty array when it is absent or not an array.
const AVTreeArray* ConstChildArray(const ConstEditorBase& reader, std::string_view name);

/// The number of items of an array key: the items of its array child, 0 when the child is
/// absent or is a value or a tree (which the item reads treat as absent too).
template <class Kind>
uint32_t ConstArrayKeyCount(const ArrayEditorKey<Kind>& key, const AVTree& tree) {
    const AVTreeArray* array = lumora::AsArray(tree.FindPath(key.Name()));
    return array != nullptr ? static_cast<uint32_t>(array->Count()) : 0;
}

}  // namespace lumora
