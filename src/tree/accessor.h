// Accessors: light, non-undoable views of one tree node, read and filled through static keys.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/assertion.h"
#include "tree/multi_node.h"

namespace lumora {

/// Thrown when an accessor without a node is used: "Use of invalid accessor : <word>".
class BadAccessorExcept : public std::runtime_error {
  public:
    explicit BadAccessorExcept(std::string_view word);
};

/// Base of the accessors: the accessed tree (null for an invalid accessor) and a context tree
/// handed on unchanged to the accessors made from this one. Accessors own nothing.
class AccessorBase {
  public:
    explicit AccessorBase(AVTree* tree = nullptr, AVTree* context = nullptr)
        : mTree(tree), mContext(context) {}
    AccessorBase(const AccessorBase&) = default;
    AccessorBase& operator=(const AccessorBase&) = default;
    virtual ~AccessorBase();

    /// Throws BadAccessorExcept with the class's word when the accessor has no tree.
    virtual void CheckValid() const = 0;

    bool IsValid() const { return mTree != nullptr; }
    AVTree* GetTree() const { return mTree; }
    AVTree* GetContext() const { return mContext; }

  protected:
    /// The body of every CheckValid: nothing when valid, else BadAccessorExcept(word).
    void CheckValid(std::string_view word) const;

    AVTree* mTree;
    AVTree* mContext;
};

/// The single-node accessor base under its other name.
using CAVTreeAccessor = AccessorBase;

/// Refuses a value that is not a finite number (not a number, an infinity) for the key of that
/// name: such a value compares unequal to everything and has no text form that reads back.
void RequireFiniteValue(std::string_view name, double value);

/// A static key of an accessor class: a child name and the value an absent child stands for.
/// A value equal to the default is never stored. T is bool, int32_t, uint32_t, int64_t, uint64_t,
/// double, std::string or std::u16string (wide text, compared unit by unit).
template <class T>
class AccessorComponentKey {
  public:
    AccessorComponentKey(std::string_view name, T defaultValue)
        : mDefault(std::move(defaultValue)), mName(name) {}

    const std::string& Name() const { return mName; }
    const T& Default() const { return mDefault; }

    /// The child's value, or the default when the tree has no such child.
    T Get(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        // A check that only logs (or is below the threshold) returns: read nothing then.
        if (tree == nullptr) return mDefault;
        const AVTreeNode* child = tree->FindPath(mName);
        if (child == nullptr) return mDefault;
        if constexpr (std::is_same_v<T, bool>) {
            return child->GetBool();
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return child->GetInt();
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            return child->GetUInt32();
        } else if constexpr (std::is_same_v<T, uint64_t>) {
            return child->GetUInt64();
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return child->GetInt64();
        } else if constexpr (std::is_same_v<T, double>) {
            return child->GetDouble();
        } else if constexpr (std::is_same_v<T, std::u16string>) {
            return child->GetWString();
        } else {
            return child->GetString();
        }
    }

    /// Stores the value, or removes the child when the value is the default.
    void Set(AVTree* tree, const T& value) const {
        LUMORA_CHECK(tree);
        if (tree == nullptr) return;
        if constexpr (std::is_floating_point_v<T>) RequireFiniteValue(mName, value);
        if (value == mDefault) {
            if (tree->FindChild(mName) != nullptr) tree->Remove(mName);
            return;
        }
        if constexpr (std::is_same_v<T, bool>) {
            tree->SetBool(mName, value);
        } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
            tree->SetInt(mName, static_cast<int32_t>(value));
        } else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, int64_t>) {
            tree->SetInt64(mName, static_cast<int64_t>(value));
        } else if constexpr (std::is_same_v<T, double>) {
            tree->SetDouble(mName, value);
        } else if constexpr (std::is_same_v<T, std::u16string>) {
            tree->SetWString(mName, value);
        } else {
            tree->SetString(mName, value);
        }
    }

  private:
    T mDefault;
    std::string mName;
};

/// The part of a path after its first "/", or an empty string when it has none.
std::string PathAfterFirstSlash(std::string_view path);
/// The part of a path before its first "/" (the whole path when none); rest, when given,
/// receives what follows that "/" (empty when nothing does).
std::string SplitPathHead(std::string_view path, std::string* rest = nullptr);

/// The one shared, never changed empty tree named "empty", cloned for new empty children.
AVTree* EmptyTreePrototype();
/// The one shared, never changed empty array named "empty".
AVTreeArray* EmptyArrayPrototype();

}  // namespace lumora
