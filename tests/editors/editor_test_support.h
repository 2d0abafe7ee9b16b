// Shared helpers of the editor tests: a script document with a history beside it.
#pragma once

#include <sstream>
#include <string>

#include "editors/lm_editor.h"
#include "tree/avtree.h"

namespace lumora::testing {

/// A script parsed from text (or empty) with its own history tree.
struct Script {
    explicit Script(const std::string& text = "DVDTitle = { }") : history(new AVTree("History")) {
        std::istringstream in(text);
        root = AVTreeNodeRef(ParseAVTree(in));
    }

    AVTree* Root() const { return root.AsTree(); }
    AVUndo::AVUndoAccessor Undo() const { return AVUndo::AVUndoAccessor(history.AsTree()); }
    size_t Changes() const { return Undo().GetUndoStack().GetChangeCount(); }
    LMEditor Editor() const { return LMEditor(Root(), Undo()); }
    std::string Text() const {
        std::ostringstream out;
        WriteAVTree(out, *root);
        return out.str();
    }

    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

/// The message of what the call throws, "" when it throws nothing.
template <class Call>
std::string ThrownText(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

}  // namespace lumora::testing
