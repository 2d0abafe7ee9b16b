/*
 * Reads and writes value children of a tree so that a default value (0, false, empty string) is
 * kept as no child at all. A write of the default removes any existing child, and a read of an
 * absent child yields the default. Unsigned values are written through the signed writer after a
 * cast.
 */
#include "tree/history_fields.h"

#include "tree/multi_node.h"

namespace lumora::AVUndo {

namespace {

// Remove throws for an absent name, so the lookup first turns removing a missing child into a
// no-op.
void RemoveIfPresent(AVTree* tree, std::string_view name) {
    if (tree->FindChild(name) != nullptr) tree->Remove(name);
}

}  // namespace

uint32_t ReadUInt(const AVTree* tree, std::string_view name) {
    const AVTreeNode* child = tree->FindChild(name);
    return child != nullptr ? child->GetUInt32() : 0;
}

void WriteUInt(AVTree* tree, std::string_view name, uint32_t value) {
    // The cast keeps the bit pattern, and only 0 maps to 0, so the remove-on-default rule carries
    // over unchanged.
    WriteInt(tree, name, static_cast<int32_t>(value));
}

int32_t ReadInt(const AVTree* tree, std::string_view name) {
    const AVTreeNode* child = tree->FindChild(name);
    return child != nullptr ? child->GetInt() : 0;
}

void WriteInt(AVTree* tree, std::string_view name, int32_t value) {
    // A write of 0 leaves no child behind, and ReadInt of the missing child gives back 0.
    if (value == 0) {
        RemoveIfPresent(tree, name);
    } else {
        tree->SetInt(name, value);
    }
}

bool ReadBool(const AVTree* tree, std::string_view name) {
    const AVTreeNode* child = tree->FindChild(name);
    return child != nullptr && child->GetBool();
}

void WriteBool(AVTree* tree, std::string_view name, bool value) {
    if (!value) {
        RemoveIfPresent(tree, name);
    } else {
        // Only true is ever stored, since false removes the child instead.
        tree->SetBool(name, true);
    }
}

std::string ReadString(const AVTree* tree, std::string_view name) {
    const AVTreeNode* child = tree->FindChild(name);
    return child != nullptr ? child->GetString() : std::string();
}

void WriteString(AVTree* tree, std::string_view name, std::string_view value) {
    // An empty string is stored as absence, so ReadString cannot tell an empty value from a
    // missing one.
    if (value.empty()) {
        RemoveIfPresent(tree, name);
    } else {
        tree->SetString(name, value);
    }
}

}  // namespace lumora::AVUndo
