// Path lookup: a.b, a/b, /a/b, a[2], a.2, {a}{b} walk through trees and arrays.
#include <cstdint>
#include <string_view>

#include "tree/multi_node.h"

namespace lumora {

namespace {

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

// Reads one segment at pos and looks it up under node; a character that starts no segment
// reads nothing and leaves node as it is. Names and numbers are taken whole, however long.
AVTreeNode* ReadSegment(const AVTreeMultiNode* node, std::string_view path, size_t& pos,
                        size_t* outIndex) {
    const size_t start = pos;
    // A name runs over every letter, digit and underscore that follows, so FindChild gets "item2"
    // whole, not "item" and then index 2.
    if (pos < path.size() && IsNameStart(path[pos])) {
        while (pos < path.size() && IsNameChar(path[pos])) ++pos;
        return node->FindChild(path.substr(start, pos - start), outIndex);
    }
    if (pos < path.size() && IsDigit(path[pos])) {
        size_t index = 0;
        bool overflow = false;
        for (; pos < path.size() && IsDigit(path[pos]); ++pos) {
            // Tested before the step: above (SIZE_MAX - 9) / 10, index * 10 + 9 could wrap. The
            // loop still takes the remaining digits, so pos ends past the number and the lookup
            // then fails.
            if (index > (SIZE_MAX - 9) / 10) overflow = true;
            index = index * 10 + static_cast<size_t>(path[pos] - '0');
        }
        if (overflow) return nullptr;
        return node->ChildAt(index, outIndex);
    }
    // With no segment read, pos stays put; FindPath's bracket case lands here, so "a[]" or "a{}"
    // yields a itself when its container type matches.
    return const_cast<AVTreeMultiNode*>(node);
}

const AVTreeMultiNode* AsContainer(const AVTreeNode* node, AVNodeType required) {
    if (node == nullptr) return nullptr;
    // tUndefined accepts either kind of container, while a bracket asks for the exact type: "[" an
    // array, "{" a tree.
    if (required == tUndefined ? !node->IsContainer() : node->NodeType() != required) {
        return nullptr;
    }
    return static_cast<const AVTreeMultiNode*>(node);
}

}  // namespace

AVTreeNode* AVTreeNode::FindPath(std::string_view path, size_t* outIndex) const {
    // Zeroed first, so the caller sees 0 for an empty path or one that never reads a segment.
    if (outIndex != nullptr) *outIndex = 0;
    const AVTreeNode* current = this;
    size_t pos = 0;
    while (pos < path.size() && current != nullptr) {
        const char c = path[pos];
        if (IsNameChar(c)) {
            const AVTreeMultiNode* container = AsContainer(current, tUndefined);
            current = container ? ReadSegment(container, path, pos, outIndex) : nullptr;
        } else if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            const AVTreeMultiNode* container = AsContainer(current, c == '[' ? tArray : tTree);
            ++pos;
            current = container ? ReadSegment(container, path, pos, outIndex) : nullptr;
            // A segment found without its closing bracket still fails the whole lookup.
            if (pos < path.size() && path[pos] == close) {
                ++pos;
            } else {
                current = nullptr;
            }
        } else if (c == '.' || c == '/') {
            ++pos;
            // A separator only requires that the node before it is a container, so "/a", "a//b"
            // and a trailing "a/" are accepted when it is.
            if (!current->IsContainer()) current = nullptr;
        } else {
            current = nullptr;
        }
    }
    return const_cast<AVTreeNode*>(current);
}

}  // namespace lumora
