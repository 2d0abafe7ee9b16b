// Factories of fresh nodes (no handle yet: the first handle or container adopts them).
#pragma once

#include <string_view>

#include "tree/multi_node.h"

namespace lumora {

// Each factory returns a node with no handle yet; handing it to AddChild, InsertAt or a handle
// gives it an owner.
AVTreeNode* NewBoolNode(std::string_view name, bool value);
AVTreeNode* NewIntNode(std::string_view name, int32_t value);
AVTreeNode* NewUInt32Node(std::string_view name, uint32_t value);
AVTreeNode* NewInt64Node(std::string_view name, int64_t value);
AVTreeNode* NewDoubleNode(std::string_view name, double value);
AVTreeNode* NewStringNode(std::string_view name, std::string_view value);
// Takes a UTF-16 view, where NewStringNode takes a narrow string view.
AVTreeNode* NewWStringNode(std::string_view name, std::u16string_view value);
AVTree* NewTree(std::string_view name);
AVTreeArray* NewArray(std::string_view name);

// The C-suffixed forms forward unchanged to the plain factories, so both spellings build identical
// nodes.
inline AVTreeNode* NewBoolNodeC(std::string_view name, bool value) {
    return NewBoolNode(name, value);
}
inline AVTreeNode* NewIntNodeC(std::string_view name, int32_t value) {
    return NewIntNode(name, value);
}
inline AVTreeNode* NewUInt32NodeC(std::string_view name, uint32_t value) {
    return NewUInt32Node(name, value);
}
inline AVTreeNode* NewInt64NodeC(std::string_view name, int64_t value) {
    return NewInt64Node(name, value);
}
inline AVTreeNode* NewDoubleNodeC(std::string_view name, double value) {
    return NewDoubleNode(name, value);
}
inline AVTreeNode* NewStringNodeC(std::string_view name, std::string_view value) {
    return NewStringNode(name, value);
}
// NewStringNodeCC, like NewStringNodeC, returns exactly what NewStringNode returns.
inline AVTreeNode* NewStringNodeCC(std::string_view name, std::string_view value) {
    return NewStringNode(name, value);
}
inline AVTree* NewTreeC(std::string_view name) {
    return NewTree(name);
}
inline AVTreeArray* NewArrayC(std::string_view name) {
    return NewArray(name);
}

/// Unnamed nodes, as array elements.
inline AVTreeNode* NewBoolValue(bool value) {
    // Passing {} gives an empty name, so such an element is reached by position, for example
    // GetChild(0), rather than by name.
    return NewBoolNode({}, value);
}
inline AVTreeNode* NewIntValue(int32_t value) {
    return NewIntNode({}, value);
}
inline AVTreeNode* NewStringValue(std::string_view value) {
    return NewStringNode({}, value);
}
inline AVTreeNode* NewStringValueC(std::string_view value) {
    return NewStringNode({}, value);
}
// Gives a tree container with an empty name, for use as an array element.
inline AVTree* NewUnnamedTree() {
    return NewTree({});
}

}  // namespace lumora
