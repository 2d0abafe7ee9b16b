/*
 * Keeps the program stream's pack lists in a map keyed by stream key and hands them out as
 * PackList pointers after checking each entry's dynamic type.
 */
#include "mux/pack_list_map.h"

#include "runtime/assertion.h"

namespace lumora {
namespace {

// Null passes through as null; a non-null entry of another type fails the requirement.
PackList* AsPackList(PackListBase* list) {
    auto* packs = dynamic_cast<PackList*>(list);
    if (list != nullptr && packs == nullptr) {
        RequireFailed("dynamic_cast<PackList*>(list)", __FILE__, __LINE__);
    }
    return packs;
}

}  // namespace

PackList* RegisterPackList(PackListMap& map, std::unique_ptr<PackList> list) {
    LUMORA_REQUIRE(list);
    // Emplacing null first leaves an existing entry untouched; the given list is then destroyed
    // when the function returns.
    auto [at, inserted] = map.try_emplace(list->Key(), nullptr);
    if (inserted) at->second = std::move(list);
    return AsPackList(at->second.get());
}

PackList* FindPackList(const PackListMap& map, const StreamKey& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : AsPackList(found->second.get());
}

PackList* FindMatchingPackList(const PackListMap& map, const StreamKey& wanted) {
    for (const auto& [key, list] : map) {
        if (StreamKeyMatches(wanted, key)) return AsPackList(list.get());
    }
    return nullptr;
}

uint32_t TotalPackCount(const PackListMap& map) {
    uint32_t total = 0;
    for (const auto& [key, list] : map) total += list->PackCount();
    return total;
}

}  // namespace lumora
