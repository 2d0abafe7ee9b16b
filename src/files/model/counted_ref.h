#pragma once

#include "files/model/base_common.h"

namespace lumora {

/// One counted reference that an object holds on another (an entry's volume, a channel's entry).
template <typename T>
class CountedRef {
  public:
    CountedRef() = default;
    explicit CountedRef(T* object) { set(object); }
    CountedRef(const CountedRef&) = delete;
    CountedRef& operator=(const CountedRef&) = delete;
    ~CountedRef() { set(nullptr); }

    /// Holds the object instead: the old one is released (destroyed when unused), the new kept.
    void set(T* object) {
        if (object == object_) return;
        T* old = object_;
        object_ = object;
        if (object_ != nullptr) object_->retain();
        ReleaseObject(old);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

}  // namespace lumora
