// A single-owner pointer holder that raises a coded error when an empty one is used.
#pragma once

#include <utility>

#include "runtime/errors.h"

namespace lumora {

/// Owns at most one object. Moving hands the object over and empties the source (a copy that
/// moved the object silently is not offered).
template <class T>
class CheckedAutoPtr {
  public:
    CheckedAutoPtr() = default;
    explicit CheckedAutoPtr(T* object) : object_(object) {}
    CheckedAutoPtr(CheckedAutoPtr&& other) noexcept : object_(other.Release()) {}
    CheckedAutoPtr& operator=(CheckedAutoPtr&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    CheckedAutoPtr(const CheckedAutoPtr&) = delete;
    CheckedAutoPtr& operator=(const CheckedAutoPtr&) = delete;
    ~CheckedAutoPtr() { delete object_; }

    /// Deletes the old object and takes the new one.
    void Reset(T* object = nullptr) {
        T* old = std::exchange(object_, object);
        delete old;
    }
    /// The object; NullPtrReferenceError "Referencing NULL auto_ptr\n" (-102) when empty.
    T& Get() const {
        if (object_ == nullptr) throw NullPtrReferenceError("Referencing NULL auto_ptr\n", -102);
        return *object_;
    }
    /// The object or null.
    T* Peek() const { return object_; }
    /// Hands the object over and empties the holder.
    T* Release() { return std::exchange(object_, nullptr); }

  private:
    T* object_ = nullptr;
};

}  // namespace lumora
