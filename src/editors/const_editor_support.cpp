/*
 * Reads named children of a read-only editor's tree, substituting the shared empty tree or array
 * when the child is absent or of the other kind, so callers never receive null.
 */
#include "editors/const_editor_support.h"

#include "tree/multi_node.h"

namespace lumora {

const AVTree* ConstChildTree(const ConstEditorBase& reader, std::string_view name) {
    const AVTree* tree = lumora::AsTree(reader.AsTree()->FindPath(name));
    return tree != nullptr ? tree : EmptyTreePrototype();
}

const AVTreeArray* ConstChildArray(const ConstEditorBase& reader, std::string_view name) {
    const AVTreeArray* array = lumora::AsArray(reader.AsTree()->FindPath(name));
    return array != nullptr ? array : EmptyArrayPrototype();
}

}  // namespace lumora
