/*
 * Path and checking helpers for the script accessors. A "/"-separated path is walked one part at a
 * time with NextPart, and each step finds, requires or creates the tree it names. An array is
 * reached by splitting off the last part as its name. Failed checks go through RequireCheck or
 * RequireArgument, which report when the assertion level is enabled and then throw whether or not
 * the report returned, so no caller runs on past a failed check.
 */
#include "accessors/accessor_support.h"

#include <stdexcept>
#include <string>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

/// Splits off the first part of a "/"-separated path; the rest is left in path.
std::string_view NextPart(std::string_view& path) {
    // The part runs to the first slash, or is the whole path when there is none: "a/b/c" gives "a"
    // and leaves "b/c", and "a" gives "a" and leaves the path empty, which ends the callers'
    // loops.
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return part;
}

/// The named child of the tree, which must be a container of the type; the not-found error
/// when absent, the tree's bad cast for another type.
AVTreeNode* ChildOfType(const AVTree* tree, std::string_view name, AVNodeType type) {
    AVTreeNode* child = tree->FindChild(name);
    if (child == nullptr) ThrowNotFound(name);
    if (child->NodeType() != type) throw AVTreeBadCast("Bad dynamic_cast!");
    return child;
}

}  // namespace

void RequireCheck(bool condition, const char* expression) {
    if (condition) return;
    if (AssertLevelEnabled(kAssertLevel)) Assert(expression, __FILE__, __LINE__, kAssertLevel);
    throw AssertionException(FormatAssertion(expression, __FILE__, __LINE__, kAssertLevel),
                             expression, __FILE__, __LINE__, kAssertLevel);
}

AVTree* RequireTree(AVTree* tree, const char* expression) {
    RequireCheck(tree != nullptr, expression);
    return tree;
}

void ThrowNotFound(std::string_view name) {
    std::string text = "Named item (";
    text += name;
    text += ") not found in container";
    throw std::runtime_error(text);
}

void ThrowArgumentOutOfRange(std::string_view operation, std::string_view what,
                             std::string_view range) {
    std::string text(operation);
    text += ": ";
    text += what;
    text += " is outside ";
    text += range;
    ThrowDVDErrMsg(kAccessorArgumentOutOfRange, text);
}

// An empty path answers the root itself. The walk stops at the first part that yields no tree, so
// the answer is null rather than an error.
AVTree* FindTreeAt(const AVTree* root, std::string_view path) {
    const AVTree* tree = root;
    while (tree != nullptr && !path.empty()) tree = AsTree(tree->FindChild(NextPart(path)));
    return const_cast<AVTree*>(tree);
}

AVTree* GetTreeAt(const AVTree* root, std::string_view path) {
    const AVTree* tree = root;
    while (!path.empty()) tree = AsTree(ChildOfType(tree, NextPart(path), tTree));
    return const_cast<AVTree*>(tree);
}

AVTree* GetOrAddTreeAt(AVTree* root, std::string_view path) {
    AVTree* tree = root;
    while (!path.empty()) tree = tree->GetOrAddTree(NextPart(path));
    return tree;
}

AVTreeArray* GetArrayAt(const AVTree* root, std::string_view path) {
    // Only the last part names the array: "a/b/list" requires the tree "a/b" and then the array
    // "list" in it, while "list" alone is looked up in the root.
    const size_t slash = path.rfind('/');
    const AVTree* parent =
        slash == std::string_view::npos ? root : GetTreeAt(root, path.substr(0, slash));
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return AsArray(ChildOfType(parent, name, tArray));
}

AVTreeArray* GetOrAddArrayAt(AVTree* root, std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return root->GetOrAddArray(path);
    return GetOrAddTreeAt(root, path.substr(0, slash))->GetOrAddArray(path.substr(slash + 1));
}

void PositionById(CAVTreeArrayAccessor& cursor, std::string_view id) {
    AVTreeArray* array = cursor.GetArray();
    RequireCheck(array != nullptr, "mArray != 0");
    size_t index = 0;
    // The empty id is refused before any lookup, and an element that is found but is not a tree is
    // reported as not found as well.
    const AVTreeNode* element = id.empty() ? nullptr : array->FindChild(id, &index);
    if (element == nullptr || element->NodeType() != tTree) ThrowNotFound(id);
    cursor.SetIndex(static_cast<int>(index));
}

void ReorderArray(AVTreeArray* array, const std::vector<AVTreeNode*>& order) {
    RequireCheck(array != nullptr && order.size() == array->Count(),
                 "order.size() == array->Count()");
    for (size_t target = 0; target < order.size(); ++target) {
        // After each pass, positions 0..target hold order[0..target], so an element named twice is
        // found before target and fails the check. With [A,B,C] and order [C,A,B], C moves from 2
        // to 0, and A and B are then already in place.
        const size_t from = array->IndexOf(order[target]);
        RequireCheck(from >= target, "each element once in the order");
        if (from != target) array->Move(static_cast<int>(from), static_cast<int>(target));
    }
}

void RequireArgument(bool condition, const char* expression, std::string_view operation,
                     std::string_view what, std::string_view range) {
    if (condition) return;
    if (AssertLevelEnabled(kAssertLevel)) Assert(expression, __FILE__, __LINE__, kAssertLevel);
    ThrowArgumentOutOfRange(operation, what, range);
}

}  // namespace lumora
