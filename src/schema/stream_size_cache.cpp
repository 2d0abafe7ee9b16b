#include "schema/stream_size_cache.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumora::AuthorCore {
namespace {

// Whole seconds toward zero; a time outside the key's range cannot name a cached range.
uint32_t WholeSeconds(double seconds) {
    if (!(seconds >= 0.0) || seconds >= 4294967296.0) {
        throw std::out_of_range("Cached stream range: time out of range");
    }
    return static_cast<uint32_t>(std::trunc(seconds));
}

}  // namespace

void StoreCachedSize(SFStreamEditorBase& entry, int32_t id, const CachedStreamRange& range,
                     uint64_t size) {
    const uint32_t start = WholeSeconds(range.start);
    const uint32_t end = WholeSeconds(range.end);
    entry.SetId(id);
    entry.SetSizeStart(start);
    entry.SetSizeEnd(end);
    entry.SetSizeLine21(range.line21);
    const bool fits = size <= std::numeric_limits<uint32_t>::max();
    entry.SetSize(fits ? static_cast<uint32_t>(size) : 0);
    entry.SetAssetModDate(range.asset_mod_date);
}

std::optional<uint64_t> FindCachedSize(const SFStreamEditorBase& entry,
                                       const CachedStreamRange& range) {
    const uint32_t size = entry.GetSize();
    // No stream range is empty: a size of 0 is no size, whatever the other keys hold.
    if (size == 0) return std::nullopt;
    if (entry.GetSizeStart() != WholeSeconds(range.start) ||
        entry.GetSizeEnd() != WholeSeconds(range.end) || entry.GetSizeLine21() != range.line21 ||
        entry.GetAssetModDate() != range.asset_mod_date) {
        return std::nullopt;
    }
    return size;
}

}  // namespace lumora::AuthorCore
