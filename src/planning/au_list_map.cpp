/*
 * Stores and looks up the AU lists of a program stream keyed by {stream type, index}. Insert keeps
 * its own clone, so the map owns what it stores. Find resolves the generic audio kind by probing
 * each specific audio coding in turn, and DumpAUListMap writes every list in key order.
 */
#include "planning/au_list_map.h"

#include <new>

#include "planning/au_list_dump.h"

namespace lumora {

AUList* Insert(AUListMap& map, std::unique_ptr<AUList> list, uint32_t index) {
    const StreamKey key{list->StreamType(), index};
    const auto found = map.find(key);
    // If the key is already present, the existing list wins and the list passed in is destroyed on
    // return.
    if (found != map.end()) return found->second.get();
    std::unique_ptr<AUList> stored = list->Clone();
    // A null clone is reported as bad_alloc, and the map is left unchanged.
    if (!stored) throw std::bad_alloc();
    return map.emplace(key, std::move(stored)).first->second.get();
}

AUList* Find(const AUListMap& map, PlanStreamType kind, uint32_t index) {
    if (kind != AUList::StreamType::kAudio) {
        const auto found = map.find(StreamKey{kind, index});
        return found == map.end() ? nullptr : found->second.get();
    }
    // Codes are probed from kAC3 to kDTS inclusive in numeric order, so the lowest matching code
    // wins.
    for (int32_t code = static_cast<int32_t>(AUList::StreamType::kAC3);
         code <= static_cast<int32_t>(AUList::StreamType::kDTS); ++code) {
        const auto found = map.find(StreamKey{static_cast<PlanStreamType>(code), index});
        if (found != map.end()) return found->second.get();
    }
    return nullptr;
}

void DumpAUListMap(std::ostream& stream, const AUListMap& map) {
    for (const auto& [key, list] : map) DumpAUList(stream, *list);
}

}  // namespace lumora
