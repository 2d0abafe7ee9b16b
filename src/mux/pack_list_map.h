// The program stream's map of pack lists: registering, finding and counting the lists.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/pack_list.h"
#include "planning/mux_factory.h"
#include "planning/stream_key.h"

namespace lumora {

/// Stores the list under {its stream type, its index} unless the map holds one there already
/// (the given list is then destroyed) and returns the map's list for the key.
PackList* RegisterPackList(PackListMap& map, std::unique_ptr<PackList> list);
/// The list under exactly the key, or null.
PackList* FindPackList(const PackListMap& map, const StreamKey& key);
/// The first list, in key order, whose key the wanted key names (a generic "Audio" key names
/// every audio coding of its index), or null; a search, not a keyed look-up.
PackList* FindMatchingPackList(const PackListMap& map, const StreamKey& wanted);
/// The sum of the pack counts of all lists (the program stream's pack count).
uint32_t TotalPackCount(const PackListMap& map);

}  // namespace lumora
