// The parts of title of a title set and the one-sequential-chain test of a title, planned on the
// facts of the program chains so that the editors and the accessors apply one rule.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

/// What the parts of title depend on, for the program chain one title search pointer names.
struct PTTChainFacts {
    std::string title;          ///< the chain's "ttIDReference"
    bool isEntry = false;       ///< the chain's "entryType"
    std::string parentalGroup;  ///< the chain's "parentalGroupIDReference", empty for none
    std::string srpKey;         ///< the chain's own "srpIDReference"
    std::string nextKey;        ///< the search pointer its next link names, empty for none
    size_t parts = 0;           ///< how many of its entry points start a part of title
};

/// One part of title to add: the n-th part-starting entry point of a pointer's chain.
struct PlannedPart {
    size_t pointer = 0;
    size_t part = 0;
};

/// The index of the title search pointer of a key; throws the caller's not-found error.
using PointerOfKey = std::function<size_t(const std::string& key)>;

/// The parts of each title, in the order given: first along the title's entry chain and its next
/// links, then the other chains of the title in pointer order, one per parental-group run. A
/// chain gives its parts once across all titles, so a loop of next links ends at the first
/// pointer met again. `chains` holds the facts of every pointer's chain in pointer order.
std::vector<std::vector<PlannedPart>> PlanPartsOfTitles(const std::vector<PTTChainFacts>& chains,
                                                        const std::vector<std::string>& titles,
                                                        const PointerOfKey& pointerOf);

/// What the title type depends on, for one title-domain program chain of the title.
struct TitleChainFacts {
    bool linked = false;      ///< it has a next, previous or go-up link
    bool sequential = false;  ///< its programs play in sequence
};

/// Whether a title is one sequential program chain: at most one chain, without links and
/// playing in sequence. `chains` holds the title's chains in order; two already decide.
bool IsOneSequentialPGCTitle(const std::vector<TitleChainFacts>& chains);

}  // namespace lumora
