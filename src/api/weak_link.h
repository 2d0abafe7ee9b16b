// A link from one project object to another that the host may dispose at any time.
#pragma once

#include <memory>

namespace lumora::MediaScript {

/// A weak reference that remembers whether it was ever set, so that a link to a disposed
/// object (expired) can be told from no link at all.
template <class T>
class WeakLink {
  public:
    WeakLink() = default;
    WeakLink(const std::shared_ptr<T>& target) { Set(target); }

    /// Links the object, or clears the link for null.
    void Set(const std::shared_ptr<T>& target) {
        target_ = target;
        set_ = target != nullptr;
    }
    void Clear() { Set(nullptr); }
    /// The linked object while it lives; null when unset or expired.
    std::shared_ptr<T> Get() const { return target_.lock(); }
    /// True when the link was set and its object has been disposed since.
    bool IsExpired() const { return set_ && target_.expired(); }
    /// True when the link was set (whether or not its object still lives).
    bool IsSet() const { return set_; }

  private:
    std::weak_ptr<T> target_;
    bool set_ = false;
};

}  // namespace lumora::MediaScript
