// Cursors over arrays of tree elements, and the typed array accessors and keys built on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/assertion.h"
#include "tree/accessor.h"
#include "tree/multi_node.h"

namespace lumora {

/// A cursor over an array whose elements are trees: the array, the current element and the
/// last known index of that element, which is found again by identity when the array changes.
class CAVTreeArrayAccessor {
  public:
    CAVTreeArrayAccessor() = default;
    /// A cursor on the element at the index (none when the array is empty).
    CAVTreeArrayAccessor(AVTreeArray* array, int index, AVTree* owner);
    CAVTreeArrayAccessor(const CAVTreeArrayAccessor&) = default;
    CAVTreeArrayAccessor& operator=(const CAVTreeArrayAccessor&) = default;
    virtual ~CAVTreeArrayAccessor();

    /// Appends a new tree with the name, makes it current, initialises it; its index.
    virtual int AppendNamed(std::string_view name);
    /// Appends a new unnamed tree, makes it current, initialises it; its index.
    virtual int AppendNew();
    /// Inserts a new tree with the name before an index, makes it current, initialises it.
    virtual int InsertNew(std::string_view name, int inBefore);
    /// Gives the new current element the defaults of the array's element class.
    virtual void InitElement() = 0;

    int GetCount() const;
    bool IsLast() const;
    void SetIndex(int inIndex);
    /// The index of the current element, found again by identity when the array has changed.
    int GetIndex() const;
    void Next();
    /// Makes the element at the path current and answers true; false changes nothing.
    bool Find(std::string_view path);
    /// Makes the element at the path current and returns its index; throws when absent.
    int Get(std::string_view path);
    /// Removes the element at the index; the element now there, or the last, becomes current.
    void RemoveAt(int index);
    void RemoveCurrent();
    void Remove(std::string_view path);
    /// Moves an element within the array; its new index.
    int MoveElement(int from, int to);
    /// A copy of the current element's name.
    std::string GetName() const;

    AVTreeArray* GetArray() const { return mArray; }
    AVTree* GetCurrent() const { return mTree; }
    AVTree* GetOwner() const { return mOwner; }

  protected:
    AVTree* mOwner = nullptr;
    AVTreeArray* mArray = nullptr;
    AVTree* mTree = nullptr;
    mutable int mIndex = 0;

  private:
    void MakeCurrent(AVTreeNode* element, int index);
};

/// A cursor over an array of elements of accessor class T, which is built from (element tree,
/// context tree) and has an InitElement that gives a new element its defaults.
template <class T>
class ArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    void InitElement() override {
        T element(mTree, mOwner);
        element.InitElement();
    }

    /// The current element as a T accessor (invalid when there is none).
    T Current() const { return T(mTree, mOwner); }
};

/// The static key of an array child whose elements are of accessor class T.
template <class T>
class ArrayKey {
  public:
    explicit ArrayKey(std::string_view name) : mName(name) {}

    const std::string& Name() const { return mName; }

    /// A cursor at the index over the named array of the parent, created empty when absent.
    ArrayAccessor<T> Get(AVTree* parent, int index, AVTree* owner) const {
        return ArrayAccessor<T>(parent->GetOrAddArray(mName), index, owner);
    }

    /// Appends a new element with the name to the named array (created when absent); the cursor
    /// stands on the new element.
    ArrayAccessor<T> Append(AVTree* parent, std::string_view elementName, AVTree* owner) const {
        AVTreeArray* treeArray = parent->GetOrAddArray(mName);
        LUMORA_CHECK(treeArray);
        ArrayAccessor<T> cursor(treeArray, 0, owner);
        cursor.AppendNamed(elementName);
        return cursor;
    }

    /// The number of elements of the named array child, 0 when absent.
    int Count(const AVTree* parent) const {
        LUMORA_CHECK(parent);
        const AVTreeArray* array = lumora::AsArray(parent->FindChild(mName));
        return array != nullptr ? static_cast<int>(array->Count()) : 0;
    }

  private:
    std::string mName;
};

/// The array key under the name the accessor classes use for it.
template <class T>
using AccessorArrayKey = ArrayKey<T>;

/// A static key of an array of plain values (32-bit integers) under an accessor's element:
/// the array's name and the value an item that was never set stands for.
template <class T>
class AccessorComponentArrayKey {
    static_assert(std::is_same_v<T, int32_t>, "only arrays of 32-bit integers are kept");

  public:
    AccessorComponentArrayKey(std::string_view name, T defaultValue)
        : mDefault(defaultValue), mName(name) {}

    const std::string& Name() const { return mName; }
    const T& Default() const { return mDefault; }

    /// The number of items, 0 when the array is absent.
    size_t Count(const AVTree* tree) const {
        LUMORA_CHECK(tree);
        const AVTreeArray* array = tree ? lumora::AsArray(tree->FindChild(mName)) : nullptr;
        return array != nullptr ? array->Count() : 0;
    }

    /// The item at the index, or the default when the array has no such item.
    T Get(const AVTree* tree, size_t index) const {
        LUMORA_CHECK(tree);
        const AVTreeArray* array = tree ? lumora::AsArray(tree->FindChild(mName)) : nullptr;
        if (array == nullptr || index >= array->Count()) return mDefault;
        return array->ChildAt(index)->GetInt();
    }

    /// Stores the value at the index, creating the array when absent and filling the items
    /// before the index with the default.
    void Set(AVTree* tree, size_t index, const T& value) const {
        LUMORA_CHECK(tree);
        if (tree == nullptr) return;
        AVTreeArray* array = tree->GetOrAddArray(mName);
        LUMORA_CHECK(array);
        while (array->Count() < index + 1) array->AppendInt(mDefault);
        array->ChildAt(index)->SetInt(value);
    }

  private:
    T mDefault;
    std::string mName;
};

}  // namespace lumora
