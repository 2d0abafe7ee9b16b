#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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
        const AVTreeNode* child = FindChild(tree);
        return child != nullptr ? Kind::Read(*child) : default_;
    }
    /// The read from a tree under the name the string keys are called by.
    Value Read(const AVTree& tree) const { return GetFromTree(tree); }
    /// The child named by the key, or null.
    const AVTreeNode* FindChild(const AVTree& tree) const { return tree.FindPath(name_); }

    /// Writes the value with the given display form; returns the node written, or null when
    /// nothing was written (the default, which removes the child, or the current value).
    AVTreeNode* Set(AVTree* tree, const Value& value, AVUndo::AVUndoAccessor undo,
                    uint16_t format = kDisplayDecimal) const {
        LUMORA_CHECK(tree);
        return SetInTree(*tree, value, undo, format);
    }
    AVTreeNode* SetInTree(AVTree& tree, const Value& value, const AVUndo::AVUndoAccessor& undo,
                          uint16_t format) const {
        if constexpr (std::is_floating_point_v<Value>) RequireFiniteValue(name_, value);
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

/// The largest item index, and item count, an array key accepts: an index taken from a negative
/// number would otherwise grow the array by billions of items.
inline constexpr size_t kMaxArrayKeyItems = 65535;

/// A named array child of unnamed value items; the default is that of a new item.
template <class Kind>
class ArrayEditorKey {
  public:
    using Value = typename Kind::Value;

    ArrayEditorKey(std::string name, Value item_default)
        : default_(std::move(item_default)), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const Value& KeyDefault() const { return default_; }

    /// The number of items, 0 when the child is absent or holds a value.
    size_t GetCount(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        return CountInTree(*tree);
    }
    /// The number of children of the key's container child (a tree counts too); 0 otherwise.
    size_t CountInTree(const AVTree& tree) const {
        const AVTreeNode* child = tree.FindPath(name_);
        if (child == nullptr || !child->IsContainer()) return 0;
        return static_cast<const AVTreeMultiNode*>(child)->Count();
    }

    /// Grows the array with default items or shrinks it from the end, creating it when absent.
    void SetCount(AVTree* tree, size_t count, const AVUndo::AVUndoAccessor& undo) const {
        LUMORA_CHECK(tree);
        ResizeInTree(*tree, count, undo.GetUndoStack());
    }
    /// The array child (replacing a child of another type) resized to count, each step recorded.
    void ResizeInTree(AVTree& tree, size_t count, AVUndo::UndoStack stack) const {
        CheckBound(count, "count");
        AVTreeArray* array = AVUndo::AddArray(&tree, name_, stack);
        LUMORA_CHECK(array);
        Resize(*array, count, stack);
    }

    /// The value of the item at the index; the item default when there is none.
    Value GetItem(const AVTree* tree, size_t index) const {
        LUMORA_CHECK(tree);
        return GetItemFromTree(*tree, index);
    }
    Value GetItemFromTree(const AVTree& tree, size_t index) const {
        const AVTreeArray* array = AsArray(tree.FindPath(name_));
        if (array == nullptr || index >= array->Count()) return default_;
        return Kind::Read(*array->GetChild(index));
    }

    /// Replaces (removes and inserts) the item at the index, growing the array up to it.
    void SetItem(AVTree* tree, size_t index, const Value& value,
                 const AVUndo::AVUndoAccessor& undo) const {
        LUMORA_CHECK(tree);
        SetItemInTree(*tree, index, value, undo.GetUndoStack());
    }
    void SetItemInTree(AVTree& tree, size_t index, const Value& value,
                       AVUndo::UndoStack stack) const {
        CheckBound(index, "index");
        AVTreeArray* treeArray = AVUndo::AddArray(&tree, name_, stack);
        LUMORA_CHECK(treeArray);
        if (treeArray->Count() < index) Resize(*treeArray, index, stack);
        if (index < treeArray->Count()) AVUndo::RemoveElement(treeArray, index, stack);
        AppendItemWithUndo(*treeArray, index, value, stack);
    }

    /// Inserts one unnamed item holding the value before the index (at the end when beyond it).
    void AppendItemWithUndo(AVTreeArray& array, size_t index, const Value& value,
                            AVUndo::UndoStack stack) const {
        auto item = Kind::Make("", value);
        AVUndo::InsertNode(&array, "", index, &item, stack);
    }

  private:
    void CheckBound(size_t value, const char* what) const {
        if (value > kMaxArrayKeyItems) {
            throw std::out_of_range("Array \"" + name_ + "\": " + what + " " +
                                    std::to_string(value) + " is above " +
                                    std::to_string(kMaxArrayKeyItems));
        }
    }
    void Resize(AVTreeArray& array, size_t count, AVUndo::UndoStack stack) const {
        while (array.Count() < count) AppendItemWithUndo(array, array.Count(), default_, stack);
        while (array.Count() > count) AVUndo::RemoveElement(&array, array.Count() - 1, stack);
    }

    Value default_;
    std::string name_;
};

using StringArrayEditorKey = ArrayEditorKey<editor_key_kinds::String>;
using BoolArrayEditorKey = ArrayEditorKey<editor_key_kinds::Bool>;

}  // namespace lumora
