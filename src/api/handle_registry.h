// The live handles of the C interface: which opaque values name which objects of which kind.
#pragma once

#include <cstdint>
#include <memory>

namespace lumora {

/// What a handle names; a handle of one kind is never taken for another.
enum class HandleKind : uint8_t { Bitmap, Project, Menu, Button, Timeline };

/// Every handle the C interface has handed out and not yet taken back. Handles are serial
/// numbers that are never reused, so a disposed handle stays unknown for good; the registry
/// holds the only strong reference to each object, and the objects refer to one another weakly.
class HandleRegistry {
  public:
    /// The registry of the process.
    static HandleRegistry& Instance();

    /// Registers the object under a new handle and answers it.
    void* Add(HandleKind kind, std::shared_ptr<void> object);
    /// The object of a live handle of the kind; null for anything else (NULL included).
    std::shared_ptr<void> Find(const void* handle, HandleKind kind) const;
    /// Takes the handle back and answers its object (null when the handle is not live or of
    /// another kind); the object dies with the last reference to it.
    std::shared_ptr<void> Remove(const void* handle, HandleKind kind);
    /// Number of live handles.
    std::size_t Count() const;

    /// The object of a live handle as its class; null for anything else.
    template <class T>
    std::shared_ptr<T> Get(const void* handle, HandleKind kind) const {
        return std::static_pointer_cast<T>(Find(handle, kind));
    }

  private:
    HandleRegistry();
    ~HandleRegistry();

    struct Table;
    std::unique_ptr<Table> table_;
};

}  // namespace lumora
