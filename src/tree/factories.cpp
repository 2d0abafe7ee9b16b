/*
 * Builds single nodes on the heap: value nodes of each scalar kind, string and wide-string nodes,
 * and empty trees and arrays, each under the given name. Every function returns a new object and
 * leaves its deletion to the caller.
 */
#include "tree/factories.h"

namespace lumora {

AVTreeNode* NewBoolNode(std::string_view name, bool value) {
    return new AVTreeNode(name, value);
}

AVTreeNode* NewIntNode(std::string_view name, int32_t value) {
    return new AVTreeNode(name, value);
}

// The value is stored through a cast to int32_t, so 4294967295 is stored as -1, the same way the
// UInt32 key kind makes its nodes.
AVTreeNode* NewUInt32Node(std::string_view name, uint32_t value) {
    return new AVTreeNode(name, static_cast<int32_t>(value));
}

AVTreeNode* NewInt64Node(std::string_view name, int64_t value) {
    return new AVTreeNode(name, value);
}

AVTreeNode* NewDoubleNode(std::string_view name, double value) {
    return new AVTreeNode(name, value);
}

// Strings get their own node class, returned through the base pointer.
AVTreeNode* NewStringNode(std::string_view name, std::string_view value) {
    return new AVTreeStringNode(name, value);
}

AVTreeNode* NewWStringNode(std::string_view name, std::u16string_view value) {
    return new AVTreeWideStringNode(name, value);
}

AVTree* NewTree(std::string_view name) {
    return new AVTree(name);
}

AVTreeArray* NewArray(std::string_view name) {
    return new AVTreeArray(name);
}

}  // namespace lumora
