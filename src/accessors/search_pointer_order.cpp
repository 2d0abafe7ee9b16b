/*
 * Decides where a search pointer goes, using only the facts of its program chain, as an index into
 * a list of facts. A position inside a run of one parental group is never chosen. SortedOrder
 * replays the old pointers through a rule, so a whole order is planned without moving any element.
 */
#include "accessors/search_pointer_order.h"

namespace lumora {

namespace {

/// True when the pointer at i continues the parental-group run of the pointer before it.
bool ContinuesRun(size_t i, const std::string& lastGroup, const SearchPointerFacts& current) {
    // A run exists only for a non-empty group, and position 0 always starts a run.
    return i > 0 && !lastGroup.empty() && current.parentalGroup == lastGroup;
}

}  // namespace

size_t MenuPointerPosition(const std::vector<SearchPointerFacts>& existing,
                           const SearchPointerFacts& incoming) {
    std::string lastGroup;
    for (size_t i = 0; i < existing.size(); ++i) {
        const SearchPointerFacts& current = existing[i];
        if (!ContinuesRun(i, lastGroup, current)) {
            if (incoming.isEntry) {
                // Equal ids do not stop an entry pointer, so it lands after them: with entry ids 1
                // and 3, an incoming entry 2 returns 1.
                if (!current.isEntry || incoming.key < current.key) return i;
            } else if (i > 0 && !incoming.parentalGroup.empty() &&
                       incoming.parentalGroup == lastGroup) {
                return i;
            } else if (!current.isEntry && incoming.key < current.key) {
                return i;
            }
        }
        lastGroup = current.parentalGroup;
    }
    return existing.size();
}

size_t TitlePointerPosition(const std::vector<SearchPointerFacts>& existing,
                            const SearchPointerFacts& incoming) {
    std::string lastGroup;
    for (size_t i = 0; i < existing.size(); ++i) {
        const SearchPointerFacts& current = existing[i];
        if (!ContinuesRun(i, lastGroup, current)) {
            if (incoming.key == current.key) {
                if (incoming.isEntry) return i;
                // A pointer without a group moves on, as does one meeting an entry pointer or
                // position 0, and ends after its title's pointers: with keys 1, 1, 2, a groupless
                // pointer of title 1 returns 2.
                const bool passOn = current.isEntry || incoming.parentalGroup.empty() || i == 0;
                if (!passOn && incoming.parentalGroup == lastGroup) return i;
            } else if (incoming.key < current.key) {
                return i;
            }
        }
        lastGroup = current.parentalGroup;
    }
    return existing.size();
}

std::vector<AVTreeNode*> SortedOrder(const std::vector<SearchPointerFacts>& old,
                                     SearchPointerRule rule) {
    std::vector<SearchPointerFacts> placed;
    placed.reserve(old.size());
    for (const SearchPointerFacts& facts : old) {
        // Each pointer is placed among those already placed, so the result follows the rule
        // applied in the old order. An empty input gives an empty order.
        const size_t at = rule(placed, facts);
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), facts);
    }
    std::vector<AVTreeNode*> order;
    order.reserve(placed.size());
    for (const SearchPointerFacts& facts : placed) order.push_back(facts.element);
    return order;
}

}  // namespace lumora
