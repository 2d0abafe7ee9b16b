#include "api/handle_registry.h"

#include <mutex>
#include <unordered_map>

namespace lumora {

struct HandleRegistry::Table {
    struct Entry {
        HandleKind kind;
        std::shared_ptr<void> object;
    };
    mutable std::mutex lock;
    std::unordered_map<uintptr_t, Entry> entries;
    // Starts far from small integers so that a host passing a count or a flag as a handle
    // finds nothing.
    uintptr_t next = 0x10000;
};

HandleRegistry::HandleRegistry() : table_(std::make_unique<Table>()) {}

HandleRegistry::~HandleRegistry() = default;

HandleRegistry& HandleRegistry::Instance() {
    // Never destroyed: a host may dispose handles from its own static destructors.
    static HandleRegistry* registry = new HandleRegistry();
    return *registry;
}

void* HandleRegistry::Add(HandleKind kind, std::shared_ptr<void> object) {
    std::lock_guard guard(table_->lock);
    const uintptr_t handle = table_->next++;
    table_->entries.emplace(handle, Table::Entry{kind, std::move(object)});
    return reinterpret_cast<void*>(handle);
}

std::shared_ptr<void> HandleRegistry::Find(const void* handle, HandleKind kind) const {
    std::lock_guard guard(table_->lock);
    const auto found = table_->entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table_->entries.end() || found->second.kind != kind) return nullptr;
    return found->second.object;
}

std::shared_ptr<void> HandleRegistry::Remove(const void* handle, HandleKind kind) {
    std::shared_ptr<void> object;
    {
        std::lock_guard guard(table_->lock);
        const auto found = table_->entries.find(reinterpret_cast<uintptr_t>(handle));
        if (found == table_->entries.end() || found->second.kind != kind) return nullptr;
        object = std::move(found->second.object);
        table_->entries.erase(found);
    }
    // The caller lets go of the object outside the lock, so that its destructor may use the
    // registry.
    return object;
}

std::size_t HandleRegistry::Count() const {
    std::lock_guard guard(table_->lock);
    return table_->entries.size();
}

}  // namespace lumora
