// The byte size of a time range of a stream, cached in the stream's session-file entry so that
// planning need not read the stream again.
#pragma once

#include <cstdint>
#include <optional>

#include "schema/generated/session_files_bases.h"

namespace lumora::AuthorCore {

/// The range a cached size belongs to, and the stream file's date when it was measured.
struct CachedStreamRange {
    double start = 0.0;  ///< seconds; stored truncated toward zero
    double end = 0.0;    ///< seconds; stored truncated toward zero
    bool line21 = false;
    int32_t asset_mod_date = 0;
};

/// Stores the entry's id, range, date and size together. The "size" key holds 32 bits: a size
/// of 4 GiB or more is not cached at all, and the entry then holds no size (reads as stale).
void StoreCachedSize(SFStreamEditorBase& entry, int32_t id, const CachedStreamRange& range,
                     uint64_t size);

/// The cached size when the entry holds one for the same whole-second range, caption choice
/// and date; none otherwise (an entry without a size is stale).
std::optional<uint64_t> FindCachedSize(const SFStreamEditorBase& entry,
                                       const CachedStreamRange& range);

}  // namespace lumora::AuthorCore
