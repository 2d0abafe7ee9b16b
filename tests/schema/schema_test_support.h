// Shared helpers of the schema tests: documents from text with a history beside them, and a
// concrete editor over any generated base (the bases leave Clone to the concrete editors).
#pragma once

#include <sstream>
#include <string>

#include "schema/element_support.h"
#include "tree/avtree.h"

namespace lumora::testing {

inline AVTreeNodeRef Parse(const std::string& text) {
    std::istringstream in(text);
    return AVTreeNodeRef(ParseAVTree(in));
}

inline std::string Text(const AVTreeNode& node) {
    std::ostringstream out;
    WriteAVTree(out, node);
    return out.str();
}

/// A document with its own history tree beside it.
struct Document {
    explicit Document(const std::string& text)
        : root(Parse(text)), history(new AVTree("History")) {}

    AVTree* Root() const { return root.AsTree(); }
    AVUndo::AVUndoAccessor Undo() const { return AVUndo::AVUndoAccessor(history.AsTree()); }
    size_t Changes() const { return Undo().GetUndoStack().GetChangeCount(); }
    EditorHandle Handle(AVTreeMultiNode* node) const { return EditorHandle(node, Root(), Undo()); }
    EditorHandle RootHandle() const { return Handle(Root()); }

    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

/// The concrete editor of a generated base, as the editors of the script give one.
template <class Base>
class Editor : public Base {
  public:
    using Base::Base;
    EditorBase* Clone() const override { return new Editor(*this); }
};

}  // namespace lumora::testing
