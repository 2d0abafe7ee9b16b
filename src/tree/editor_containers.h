#pragma once

#include <cstddef>
#include <string_view>

#include "tree/accessor.h"
#include "tree/editor_base.h"
#include "tree/multi_node.h"

namespace lumora {

/// Walks the elements of a container editor, giving an element editor of class T for each.
template <class Container, class T>
class ContainerIterator {
  public:
    ContainerIterator() = default;
    ContainerIterator(const Container& container, size_t index)
        : container_(container), index_(index) {}

    T operator*() const { return container_.At(index_); }
    ContainerIterator& operator++() {
        ++index_;
        return *this;
    }
    ContainerIterator& operator--() {
        --index_;
        return *this;
    }
    ContainerIterator& operator+=(ptrdiff_t n) {
        index_ = static_cast<size_t>(static_cast<ptrdiff_t>(index_) + n);
        return *this;
    }
    ContainerIterator& operator-=(ptrdiff_t n) { return *this += -n; }
    /// The iterator n elements further on, or back for a negative n.
    ContainerIterator operator+(ptrdiff_t n) const {
        ContainerIterator moved = *this;
        return moved += n;
    }
    /// The iterator n elements back.
    ContainerIterator operator-(ptrdiff_t n) const { return *this + -n; }
    /// Iterators compare by index only, whatever container they walk.
    bool operator==(const ContainerIterator& other) const { return index_ == other.index_; }
    bool operator<(const ContainerIterator& other) const { return index_ < other.index_; }
    ptrdiff_t operator-(const ContainerIterator& other) const {
        return static_cast<ptrdiff_t>(index_) - static_cast<ptrdiff_t>(other.index_);
    }
    size_t Index() const { return index_; }

  private:
    Container container_;
    size_t index_ = 0;
};

/// An editor of an ordered array of elements edited by T.
template <class T>
class EditorArray : public EditorArrayBase {
  public:
    using Iterator = ContainerIterator<EditorArray, T>;
    using EditorArrayBase::EditorArrayBase;

    EditorBase* Clone() const override { return new EditorArray(*this); }

    /// The editor of the element at the index.
    T At(size_t index) const { return T(GetElementAt(index)); }
    /// The editor of the element of that name; the tree's not-found error when absent.
    T Find(std::string_view name) const { return T(GetChildByName(name)); }
    /// Inserts an empty element under a new unique name at the index.
    T Insert(size_t index) { return T(EditChild(EmptyTreePrototype(), index)); }
    /// Inserts an empty element at the end.
    T Append() { return Insert(GetCount()); }
    Iterator Begin() const { return Iterator(*this, 0); }
    Iterator End() const { return Iterator(*this, GetCount()); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }
    /// The number of elements for which the predicate holds; the end is taken before the walk.
    template <class Predicate>
    size_t CountIf(Predicate predicate) const {
        size_t count = 0;
        for (Iterator i = Begin(), e = End(); i != e; ++i) {
            if (predicate(*i)) ++count;
        }
        return count;
    }
};

/// An editor of a set of elements edited by T, found by their names.
template <class T>
class EditorSet : public EditorSetBase {
  public:
    using Iterator = ContainerIterator<EditorSet, T>;
    using EditorSetBase::EditorSetBase;

    EditorBase* Clone() const override { return new EditorSet(*this); }

    T At(size_t index) const { return T(GetElementAt(index)); }
    /// The editor of the element of that name; the tree's not-found error when absent.
    T Find(std::string_view name) const { return T(GetChildByName(name)); }
    /// Adds an empty element under a new unique name.
    T Add() { return T(AddCopy(EmptyTreePrototype())); }
    /// The element of that name, added empty when absent.
    T Add(std::string_view name) {
        if (HasChild(name)) return Find(name);
        return T(AddCopyNamed(EmptyTreePrototype(), name));
    }
    T AddWithKey(std::string_view name) { return Add(name); }
    Iterator Begin() const { return Iterator(*this, 0); }
    Iterator End() const { return Iterator(*this, GetCount()); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }
};

/// A read-only editor of an array (or set) of elements read by T.
template <class T>
class ConstEditorArray : public ConstEditorContainerBase {
  public:
    using Iterator = ContainerIterator<ConstEditorArray, T>;
    using ConstEditorContainerBase::ConstEditorContainerBase;

    T At(size_t index) const { return T(GetElementAt(index)); }
    Iterator Begin() const { return Iterator(*this, 0); }
    Iterator End() const { return Iterator(*this, GetCount()); }
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }
};

/// A read-only editor of a set of elements read by T.
template <class T>
class ConstEditorSet : public ConstEditorArray<T> {
  public:
    using ConstEditorArray<T>::ConstEditorArray;

    /// The element of that name; a reader without a node when absent.
    T Find(std::string_view name) const { return T(this->FindChildByName(name)); }
};

}  // namespace lumora
