#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/assertion.h"
#include "tree/multi_node.h"
#include "tree/undo_history.h"
#include "tree/undo_recorders.h"

namespace lumora {

// How each kind of typed key reads its value from a node and makes a node holding one.
namespace editor_key_kinds {

struct Bool {
    using Value = bool;
    static Value Read(const AVTreeNode& node) { return node.GetBool(); }
    static AVTreeNode Make(std::string_view name, Value value) { return AVTreeNode(name, value); }
};
struct UInt32 {
    using Value = uint32_t;
    static Value Read(const AVTreeNode& node) { return node.GetUInt32(); }
    static AVTreeNode Make(std::string_view name, Value value) {
        return AVTreeNode(name, static_cast<int32_t>(value));
    }
};
struct Int32 {
    using Value = int32_t;
    static Value Read(const AVTreeNode& node) { return node.GetInt(); }
    static AVTreeNode Make(std::string_view name, Value value) { return AVTreeNode(name, value); }
};
struct UInt64 {
    using Value = uint64_t;
    static Value Read(const AVTreeNode& node) { return node.GetUInt64(); }
    static AVTreeNode Make(std::string_view name, Value value) {
        return AVTreeNode(name, static_cast<int64_t>(value));
    }
};
struct Double {
    using Value = double;
    static Value Read(const AVTreeNode& node) { return node.GetDouble(); }
    static AVTreeNode Make(std::string_view name, Value value) { return AVTreeNode(name, value); }
};
struct String {
    using Value = std::string;
    static Value Read(const AVTreeNode& node) { return node.GetString(); }
    static AVTreeStringNode Make(std::string_view name, const Value& value) {
        return AVTreeStringNode(name, value);
    }
};
struct WideString {
    using Value = std::u16string;
    static Value Read(const AVTreeNode& node) { return node.GetWString(); }
    static AVTreeWideStringNode Make(std::string_view name, const Value& value) {
        return AVTreeWideStringNode(name, value);
    }
};

}  // namespace editor_key_kinds

/// A named value child of an element with a default: the default is never stored, every
/// other change goes through the undo recorders.
template <class Kind>
class ScalarEditorKey {
  public:
    using Value = typename Kind::Value;

    ScalarEditorKey(std::string name, Value default_value)
        : default_(std::move(default_value)), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const Value& KeyDefault() const { return default_; }

    /// The stored value, or the default when the child is absent.
    Value Get(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        return GetFromTree(*tree);
    }
    Value GetFromTree(const AVTree& tree) const {
        const AVTreeNode* child = tree.FindPath(name_);
        return child != nullptr ? Kind::Read(*child) : default_;
    }

    /// Writes the value with the given display form; returns the node written, or null when
    /// nothing was written (the default, which removes the child, or the current value).
    AVTreeNode* Set(AVTree* tree, const Value& value, AVUndo::AVUndoAccessor undo,
                    uint16_t format = kDisplayDecimal) const {
        LUMORA_CHECK(tree);
        return SetInTree(*tree, value, undo, format);
    }
    AVTreeNode* SetInTree(AVTree& tree, const Value& value, const AVUndo::AVUndoAccessor& undo,
                          uint16_t format) const {
        if (value == default_) {
            RemoveWithUndo(tree, undo);
            return nullptr;
        }
        if (GetFromTree(tree) == value) return nullptr;
        AVTreeNode* written = ChangeWithUndo(tree, value, undo.GetUndoStack());
        written->SetDisplay(format);
        return written;
    }

    /// Removes the child, recording the removal.
    void RemoveWithUndo(AVTree& tree, const AVUndo::AVUndoAccessor& undo) const {
        if (tree.FindPath(name_) != nullptr) {
            AVUndo::RemoveChild(&tree, name_, nullptr, undo.GetUndoStack());
        }
    }
    /// Replaces the child with a node holding the value; returns the node now in the tree.
    AVTreeNode* ChangeWithUndo(AVTree& tree, const Value& value, AVUndo::UndoStack undo) const {
        auto node = Kind::Make(name_, value);
        return AVUndo::RemoveChild(&tree, name_, &node, undo);
    }

    /// True when the tree has a child of the key's name.
    bool IsPresent(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        return tree->FindChild(name_) != nullptr;
    }
    /// True when the name is exactly the key's name.
    bool IsNamed(std::string_view name) const { return name == name_; }

  private:
    Value default_;
    std::string name_;
};

using BoolEditorKey = ScalarEditorKey<editor_key_kinds::Bool>;
using IntEditorKey = ScalarEditorKey<editor_key_kinds::UInt32>;
using LongEditorKey = ScalarEditorKey<editor_key_kinds::Int32>;
using Int64EditorKey = ScalarEditorKey<editor_key_kinds::UInt64>;
using DoubleEditorKey = ScalarEditorKey<editor_key_kinds::Double>;
using StringEditorKey = ScalarEditorKey<editor_key_kinds::String>;
using WStringEditorKey = ScalarEditorKey<editor_key_kinds::WideString>;

/// A named array child of unnamed value items; the default is that of a new item.
template <class Kind>
class ArrayEditorKey {
  public:
    using Value = typename Kind::Value;

    ArrayEditorKey(std::string name, Value item_default)
        : default_(std::move(item_default)), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const Value& KeyDefault() const { return default_; }

    /// The number of items, 0 when the array is absent.
    size_t GetCount(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        const AVTreeArray* array = Items(*tree);
        return array != nullptr ? array->Count() : 0;
    }
    /// Grows the array with default items or shrinks it from the end, creating it when absent.
    void SetCount(AVTree* tree, size_t count, const AVUndo::AVUndoAccessor& undo) const {
        LUMORA_CHECK(tree);
        AVUndo::UndoStack stack = undo.GetUndoStack();
        AVTreeArray* array = AVUndo::AddArray(tree, name_, stack);
        ResizeInTree(*array, count, stack);
    }
    /// The value of the item at the index; "index out of range" when there is none.
    Value GetItem(const AVTree* tree, size_t index) const {
        LUMORA_CHECK(tree);
        const AVTreeArray* array = Items(*tree);
        if (array == nullptr) throw std::out_of_range("index out of range");
        return Kind::Read(*array->GetChild(index));
    }
    /// Replaces (removes and inserts) the item at the index, growing the array up to it.
    void SetItem(AVTree* tree, size_t index, const Value& value,
                 const AVUndo::AVUndoAccessor& undo) const {
        LUMORA_CHECK(tree);
        AVUndo::UndoStack stack = undo.GetUndoStack();
        AVTreeArray* treeArray = AVUndo::AddArray(tree, name_, stack);
        LUMORA_CHECK(treeArray);
        if (treeArray->Count() < index) ResizeInTree(*treeArray, index, stack);
        if (index < treeArray->Count()) AVUndo::RemoveElement(treeArray, index, stack);
        auto item = Kind::Make("", value);
        AVUndo::InsertNode(treeArray, "", index, &item, stack);
    }

  private:
    const AVTreeArray* Items(const AVTree& tree) const { return AsArray(tree.FindPath(name_)); }

    void ResizeInTree(AVTreeArray& array, size_t count, AVUndo::UndoStack stack) const {
        while (array.Count() < count) {
            auto item = Kind::Make("", default_);
            AVUndo::InsertNode(&array, "", array.Count(), &item, stack);
        }
        while (array.Count() > count) AVUndo::RemoveElement(&array, array.Count() - 1, stack);
    }

    Value default_;
    std::string name_;
};

using StringArrayEditorKey = ArrayEditorKey<editor_key_kinds::String>;
using BoolArrayEditorKey = ArrayEditorKey<editor_key_kinds::Bool>;

}  // namespace lumora
