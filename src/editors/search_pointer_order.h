// The order of search pointers within their array, and sorting by it. A sort is planned first
// on the facts the order compares (every program chain looked up before anything moves), then
// its moves are replayed on the array, so a dangling reference leaves the array as it was.
// The accessors order search pointers by a rule of their own (accessors/search_pointer_order.h:
// each pointer inserted at its place among the ones before it); the two orders differ for some
// arrays on purpose, as scripts kept by each side rely on the order that side gives.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editors/editor_arrays.h"

namespace lumora {

class LMEditor;

/// The facts the order of a menu search pointer depends on.
struct MenuSRPFacts {
    uint32_t menuID = 0;
    bool entry = false;  ///< its program chain has "entryType" set
    std::string group;   ///< its program chain's "parentalGroupIDReference"
};

/// The facts the order of a title search pointer depends on.
struct TitleSRPFacts {
    uint32_t titleIndex = 0;  ///< the chain's title within its title set, from 1
    bool entry = false;
    std::string group;
    std::string title;  ///< the chain's "ttIDReference"
};

/// Whether menu search pointer a goes before b, for pointers in the given order (positions in
/// that order stand for the pointers' indexes).
class MenuSRPLess {
  public:
    /// Looks up the program chain of every pointer; the tree's not-found error for a dangling one.
    MenuSRPLess(const PGCArray& pgcs, const MenuSRPEditorArray& pointers);
    bool operator()(const std::vector<MenuSRPFacts>& order, size_t a, size_t b) const;
    const std::vector<MenuSRPFacts>& Facts() const { return facts_; }

  private:
    std::vector<MenuSRPFacts> facts_;
};

/// Whether title search pointer a goes before b, for pointers in the given order.
class TitleSRPLess {
  public:
    TitleSRPLess(LMEditor& root, const TitleSRPEditorArray& pointers);
    bool operator()(const std::vector<TitleSRPFacts>& order, size_t a, size_t b) const;
    const std::vector<TitleSRPFacts>& Facts() const { return facts_; }

  private:
    std::vector<TitleSRPFacts> facts_;
};

/// The planned moves of one array's sort, replayed by Apply.
class SortPlan {
  public:
    SortPlan() = default;
    SortPlan(const SRPEditorArray& array, std::vector<std::pair<size_t, size_t>> moves)
        : array_(array), moves_(std::move(moves)) {}
    /// Moves the elements as planned, each move with an undo record.
    void Apply();

  private:
    SRPEditorArray array_;
    std::vector<std::pair<size_t, size_t>> moves_;
};

/// A selection sort of the facts by the order: at each position the least of the rest (the
/// first of equal ones) moves there. Returns the moves (from, to) in the order made.
template <class Facts, class Less>
std::vector<std::pair<size_t, size_t>> PlanSelectionSort(std::vector<Facts> order,
                                                         const Less& less) {
    std::vector<std::pair<size_t, size_t>> moves;
    if (order.size() < 2) return moves;
    for (size_t position = 0; position + 1 < order.size(); ++position) {
        size_t least = position;
        for (size_t i = position + 1; i < order.size(); ++i) {
            if (less(order, i, least)) least = i;
        }
        if (least == position) continue;
        Facts moved = std::move(order[least]);
        order.erase(order.begin() + static_cast<ptrdiff_t>(least));
        order.insert(order.begin() + static_cast<ptrdiff_t>(position), std::move(moved));
        moves.emplace_back(least, position);
    }
    return moves;
}

}  // namespace lumora
