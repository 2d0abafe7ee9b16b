// The pack lists of one program stream, one per stream key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "mux/pack_list.h"
#include "planning/stream_key.h"

namespace lumora {

/// A program stream's pack lists by stream key; the map owns them.
class PackListMap {
  public:
    using Lists = std::map<StreamKey, std::unique_ptr<PackList>, StreamKeyLess>;

    /// The list under the key, or null.
    PackList* Find(const StreamKey& key) const;
    /// The first list, in key order, whose key the wanted key names (a generic "Audio" key names
    /// every audio coding of its index), or null; a search, not a keyed look-up.
    PackList* FindMatching(const StreamKey& wanted) const;
    /// The sum of the pack counts of all lists (the program stream's pack count).
    uint32_t TotalPackCount() const;
    /// The lists in key order.
    const Lists& All() const { return lists_; }

  private:
    friend PackList* RegisterPackList(PackListMap& map, std::unique_ptr<PackList> list);
    Lists lists_;
};

/// Stores the list under {its stream type, its index} unless the map holds one there already
/// (the given list is then destroyed) and returns the map's list for the key.
PackList* RegisterPackList(PackListMap& map, std::unique_ptr<PackList> list);

}  // namespace lumora
