// A script opened from its text with a history tree beside it, as the editor benchmarks use it.
#pragma once

#include <sstream>
#include <string>

#include "editors/lm_editor.h"
#include "tree/avtree.h"

namespace lumora::bench {

struct OpenedScript {
    explicit OpenedScript(const std::string& text) : history(new AVTree("History")) {
        std::istringstream in(text);
        root = AVTreeNodeRef(ParseAVTree(in));
    }
    LMEditor Editor() const {
        return LMEditor(root.AsTree(), AVUndo::AVUndoAccessor(history.AsTree()));
    }
    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

}  // namespace lumora::bench
