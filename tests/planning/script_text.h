// An authoring script parsed from text for the planning tests, owned by the fixture.
#pragma once

#include <sstream>
#include <string>

#include "tree/avtree.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora::testing {

/// The script tree parsed from the text; it lives as long as this object.
struct ScriptText {
    explicit ScriptText(const std::string& text) {
        std::istringstream in(text);
        root = AVTreeNodeRef(ParseAVTree(in));
    }
    AVTree* Tree() const { return root.AsTree(); }

    AVTreeNodeRef root;
};

}  // namespace lumora::testing
