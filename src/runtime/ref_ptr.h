#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace lumora {

namespace ref_ptr_detail {
// One block per owned object, shared by every ref_ptr of it whatever its pointer type.
struct Block {
    int32_t count;
    void* object;
    void (*destroy)(void*);
};

/// Drops one owner; the last one destroys the object and frees the block.
void Release(Block* block);
}  // namespace ref_ptr_detail

/// Shared ownership through a count kept beside the object, so any class can be held. The count
/// is not atomic: a ref_ptr and its copies are used by one thread at a time.
template <typename T>
class ref_ptr {
  public:
    /// Thrown when an empty ref_ptr is dereferenced.
    class null_exception : public std::runtime_error {
      public:
        null_exception() : std::runtime_error("Dereferenced NULL ref_ptr.") {}
    };

    ref_ptr() = default;
    /// Takes ownership of the object; null gives an empty ref_ptr and allocates nothing. Give a
    /// pointer to at most one such construction.
    explicit ref_ptr(T* object) {
        if (object) {
            block_ = new Block{1, object, [](void* p) { delete static_cast<T*>(p); }};
            object_ = object;
        }
    }
    ref_ptr(const ref_ptr& other) : block_(other.block_), object_(other.object_) { Retain(); }
    ref_ptr(ref_ptr&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)),
          object_(std::exchange(other.object_, nullptr)) {}
    /// Shares a ref_ptr of a derived class.
    template <typename U>
    requires std::convertible_to<U*, T*> ref_ptr(const ref_ptr<U>& other)
        : block_(other.block_), object_(other.object_) {
        Retain();
    }
    ~ref_ptr() { Release(); }

    ref_ptr& operator=(ref_ptr other) noexcept {
        std::swap(block_, other.block_);
        std::swap(object_, other.object_);
        return *this;
    }

    /// The object; throws null_exception when empty.
    T& operator*() const { return *Checked(); }
    /// The object; throws null_exception when empty.
    T* operator->() const { return Checked(); }
    /// The object, or null.
    T* get() const { return object_; }
    /// Number of ref_ptr objects sharing the object (0 when empty).
    int32_t use_count() const { return block_ ? block_->count : 0; }
    explicit operator bool() const { return object_ != nullptr; }
    /// Releases the object (deleting it when this was the last owner).
    void reset() { ref_ptr().swap(*this); }
    void swap(ref_ptr& other) noexcept {
        std::swap(block_, other.block_);
        std::swap(object_, other.object_);
    }

    friend bool operator==(const ref_ptr& a, const ref_ptr& b) { return a.object_ == b.object_; }

  private:
    template <typename U>
    friend class ref_ptr;

    using Block = ref_ptr_detail::Block;

    T* Checked() const {
        if (!object_) throw null_exception();
        return object_;
    }
    void Retain() {
        if (block_) ++block_->count;
    }
    void Release() {
        if (block_) ref_ptr_detail::Release(block_);
        block_ = nullptr;
        object_ = nullptr;
    }

    Block* block_ = nullptr;
    T* object_ = nullptr;
};

}  // namespace lumora
