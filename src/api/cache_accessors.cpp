/*
 * Gives typed access to cache-map nodes: the cache-data accessor keeps one "Completed" flag, and
 * each accessor checks its node through the base class under its own label.
 */
#include "api/cache_accessors.h"

namespace lumora::MediaScript {
namespace {

// SetCompleted and IsCompleted share this one key, so both read and write the same "Completed"
// entry with false as the key's second argument.
const AccessorComponentKey<bool> kCompleted("Completed", false);

}  // namespace

BasicCacheDataAccessor::~BasicCacheDataAccessor() = default;

// Resetting to defaults means only setting the completed flag to false.
void BasicCacheDataAccessor::SetDefaults() {
    SetCompleted(false);
}

void BasicCacheDataAccessor::SetCompleted(bool completed) {
    CheckValid();
    kCompleted.Set(mTree, completed);
}

bool BasicCacheDataAccessor::IsCompleted() const {
    CheckValid();
    return kCompleted.Get(mTree);
}

void BasicCacheDataAccessor::CheckValid() const {
    CAVTreeAccessor::CheckValid("cache data");
}

FilterStateAccessor::~FilterStateAccessor() = default;

void FilterStateAccessor::CheckValid() const {
    CAVTreeAccessor::CheckValid("filter state");
}

}  // namespace lumora::MediaScript
