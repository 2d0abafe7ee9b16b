// The placement rules of menu and title search pointers, worked out on the facts of their
// program chains so that a whole order can be planned before any element moves.
// The editors sort by a rule of their own (editors/search_pointer_order.h: a selection sort
// over a comparison of two pointers); the two orders differ for some arrays on purpose, as
// scripts kept by each side rely on the order that side gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tree/node.h"

namespace lumora {

/// What the order of a search pointer depends on.
struct SearchPointerFacts {
    AVTreeNode* element = nullptr;  ///< the search pointer (null for one not yet made)
    bool isEntry = false;           ///< its program chain is an entry program chain
    uint32_t key = 0;               ///< menu id, or title number of a title pointer
    std::string parentalGroup;      ///< its program chain's parental group, empty for none
};

/// Where a new pointer goes among existing ones, in 0..existing.size().
using SearchPointerRule = size_t (*)(const std::vector<SearchPointerFacts>& existing,
                                     const SearchPointerFacts& incoming);

/// Menu pointers: entry menus first, each kind by ascending menu id, a new pointer after equal
/// ids; a run of one parental group is never split and a pointer of that group joins its end.
size_t MenuPointerPosition(const std::vector<SearchPointerFacts>& existing,
                           const SearchPointerFacts& incoming);

/// Title pointers: by title number; within a title the entry program chain first, a pointer of
/// a parental group at the end of its run, any other after the title's pointers.
size_t TitlePointerPosition(const std::vector<SearchPointerFacts>& existing,
                            const SearchPointerFacts& incoming);

/// The elements in the order that inserting them one by one, in their old order, gives.
std::vector<AVTreeNode*> SortedOrder(const std::vector<SearchPointerFacts>& old,
                                     SearchPointerRule rule);

}  // namespace lumora
