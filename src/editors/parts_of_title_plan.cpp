/*
 * Decides, from plain facts about the program chains, which parts of title each title receives,
 * and tests whether a title is one sequential chain. PlanPartsOfTitles handles the titles in
 * order. For each title it first follows the title's entry chain along its next links, then sweeps
 * every chain of the title that is still unused. One used flag per pointer is shared by all
 * titles, so a pointer claimed by an earlier title gives nothing to a later one.
 */
#include "editors/parts_of_title_plan.h"

namespace lumora {

std::vector<std::vector<PlannedPart>> PlanPartsOfTitles(const std::vector<PTTChainFacts>& chains,
                                                        const std::vector<std::string>& titles,
                                                        const PointerOfKey& pointerOf) {
    std::vector<std::vector<PlannedPart>> plan(titles.size());
    if (titles.empty()) return plan;
    // One flag per pointer, kept across titles.
    std::vector<bool> used(chains.size(), false);
    // The parts of a chain are added as (pointer, n) for n from 0 to the chain's part count minus
    // one. A chain with 0 parts adds nothing but can still be marked used.
    const auto addParts = [&](size_t pointer, std::vector<PlannedPart>& parts) {
        for (size_t n = 0; n < chains[pointer].parts; ++n) parts.push_back({pointer, n});
    };
    for (size_t t = 0; t < titles.size(); ++t) {
        const std::string& title = titles[t];
        std::vector<PlannedPart>& parts = plan[t];
        // at starts past the end, so a title with no entry chain skips the walk and gets its parts
        // only from the sweep.
        size_t at = chains.size();
        for (size_t i = 0; i < chains.size(); ++i) {
            if (chains[i].isEntry && chains[i].title == title) {
                at = i;
                break;
            }
        }
        while (at < chains.size()) {
            const PTTChainFacts& chain = chains[at];
            const size_t own = pointerOf(chain.srpKey);
            if (used[own]) break;
            addParts(at, parts);
            used[own] = true;
            // An empty next key ends the walk by moving past the end. A key that is not found
            // raises the error of pointerOf.
            at = chain.nextKey.empty() ? chains.size() : pointerOf(chain.nextKey);
        }
        for (size_t i = 0; i < chains.size(); ++i) {
            if (used[i] || chains[i].title != title) continue;
            const std::string& group = chains[i].parentalGroup;
            // In a run of neighbouring chains that share a parental group, only the first one can
            // give parts. For example, chains 3 and 4 both in group "A": chain 4 is skipped
            // because chain 3 has the same group, even when chain 3 was already used.
            if (!group.empty() && i > 0 && chains[i - 1].parentalGroup == group) continue;
            addParts(i, parts);
            used[i] = true;
        }
    }
    return plan;
}

bool IsOneSequentialPGCTitle(const std::vector<TitleChainFacts>& chains) {
    // An empty list counts as one sequential chain.
    if (chains.empty()) return true;
    const TitleChainFacts& only = chains.front();
    return !only.linked && only.sequential && chains.size() == 1;
}

}  // namespace lumora
