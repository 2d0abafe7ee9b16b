// The access-unit lists of one program stream, one per stream key.
#pragma once

#include <map>
#include <memory>
#include <ostream>

#include "planning/au_list.h"
#include "planning/stream_key.h"

namespace lumora {

/// The AU lists of a program stream, owned, in key order.
using AUListMap = std::map<StreamKey, std::unique_ptr<AUList>, StreamKeyLess>;

/// Stores a clone of a new, empty list under {its kind, index} unless the key is present, and
/// returns the list stored under the key (so a second insert returns the first list).
AUList* Insert(AUListMap& map, std::unique_ptr<AUList> list, uint32_t index);
/// The list under exactly {kind, index}; for the generic Audio kind the first list of a specific
/// audio coding (5 to 12) with that index. None when absent.
AUList* Find(const AUListMap& map, PlanStreamType kind, uint32_t index);

/// Writes every list of the map in key order (DumpAUList each).
void DumpAUListMap(std::ostream& stream, const AUListMap& map);

}  // namespace lumora
