#pragma once

#include "files/model/base_common.h"
#include "files/model/live_objects.h"

namespace lumora {

/// The reference-counting core of the handles: one pointer to an object, or none.
template <typename T, ObjectKind Kind, bool Counted>
class HandleBase {
  public:
    HandleBase() { count(1); }
    explicit HandleBase(T* object) : object_(object) {
        if (object_ != nullptr) object_->retain();
        count(1);
    }
    HandleBase(const HandleBase& other) : HandleBase(other.object_) {}
    HandleBase& operator=(const HandleBase& other) {
        Assign(other.object_);
        return *this;
    }
    ~HandleBase() {
        Release();
        count(-1);
    }

    /// Holds the object instead; the old one is released (destroyed when no one holds it).
    void Assign(T* object) {
        if (object == object_) return;
        T* old = object_;
        object_ = object;
        if (object_ != nullptr) object_->retain();
        ReleaseObject(old);
    }

    /// Drops the held object; the handle is empty afterwards.
    void Release() {
        T* old = object_;
        object_ = nullptr;
        ReleaseObject(old);
    }

    /// The held object, or null.
    T* Get() const { return object_; }

    /// Whether the handle holds nothing.
    bool IsEmpty() const { return object_ == nullptr; }

  protected:
    T* object_ = nullptr;

  private:
    static void count(int delta) {
        if constexpr (Counted) {
            if (delta > 0) {
                CountLiveObject(kHandleCountType, Kind);
            } else {
                UncountLiveObject(kHandleCountType, Kind);
            }
        }
    }
};

}  // namespace lumora
