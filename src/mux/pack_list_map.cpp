#include "mux/pack_list_map.h"

#include "runtime/assertion.h"

namespace lumora {

PackList* PackListMap::Find(const StreamKey& key) const {
    auto found = lists_.find(key);
    return found == lists_.end() ? nullptr : found->second.get();
}

PackList* PackListMap::FindMatching(const StreamKey& wanted) const {
    for (const auto& [key, list] : lists_) {
        if (StreamKeyMatches(wanted, key)) return list.get();
    }
    return nullptr;
}

uint32_t PackListMap::TotalPackCount() const {
    uint32_t total = 0;
    for (const auto& [key, list] : lists_) total += list->PackCount();
    return total;
}

PackList* RegisterPackList(PackListMap& map, std::unique_ptr<PackList> list) {
    LUMORA_REQUIRE(list);
    auto [at, inserted] = map.lists_.try_emplace(list->Key(), nullptr);
    if (inserted) at->second = std::move(list);
    return at->second.get();
}

}  // namespace lumora
