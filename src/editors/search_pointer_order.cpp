/*
 * Gives the order of menu and title search pointers and replays a planned sort. Each comparator
 * reads its facts from the program chains once, in its constructor. It then compares two positions
 * of a working order vector, so position breaks ties and earlier pointers stay first. Entry chains
 * lead, and a parental group that holds its menu's or title's entry chain comes before other
 * groups. SortPlan::Apply plays back the moves that PlanSelectionSort recorded.
 */
#include "editors/search_pointer_order.h"

#include "editors/lm_editor.h"

namespace lumora {
namespace {

// The parental group of the first entry pointer, in the present order, that matches; "" when
// none does.
template <class Facts, class Matches>
std::string GroupOfFirstEntry(const std::vector<Facts>& order, Matches matches) {
    // The scan follows the present order, so when several entries match, the one nearest the front
    // decides.
    for (const Facts& facts : order) {
        if (facts.entry && matches(facts)) return facts.group;
    }
    return "";
}

// The order of pointers that are entries or not, when the entries decide.
bool ByEntries(bool entryA, bool entryB, uint32_t menuA, uint32_t menuB, bool& decided) {
    // `decided` stays true when at least one pointer is an entry. Two entries go by menu ID, so
    // menu 3 comes before menu 5.
    decided = true;
    if (entryA && entryB) return menuA < menuB;
    if (entryA) return true;
    if (entryB) return false;
    decided = false;
    return false;
}

}  // namespace

MenuSRPLess::MenuSRPLess(const PGCArray& pgcs, const MenuSRPEditorArray& pointers) {
    for (SRPEditor pointer : pointers) {
        // One fact is pushed per pointer in array order, so facts_[i] stands for pointer i.
        const PGCEditor chain = pgcs.Find(pointer.GetBpIDReference());
        facts_.push_back(
            {pointer.GetMenuID(), chain.GetEntryType(), chain.GetParentalGroupIDReference()});
    }
}

bool MenuSRPLess::operator()(const std::vector<MenuSRPFacts>& order, size_t a, size_t b) const {
    const MenuSRPFacts& A = order[a];
    const MenuSRPFacts& B = order[b];
    bool decided = false;
    // Within one group, ungrouped pointers go by entries. In a named group, an entry chain leads.
    // Any tie left over keeps the present positions.
    if (A.group == B.group) {
        if (A.group.empty()) {
            const bool less = ByEntries(A.entry, B.entry, A.menuID, B.menuID, decided);
            if (decided) return less;
        } else {
            if (A.entry) return true;
            if (B.entry) return false;
        }
        return a < b;
    }
    // The group of the entry chain of each pointer's menu.
    const auto entryGroup = [&](const MenuSRPFacts& facts) {
        // A pointer's "entry group" is its own group when its chain is an entry. Otherwise it is
        // the group of the first entry pointer with the same menu ID, or "" when there is none.
        if (facts.entry) return facts.group;
        return GroupOfFirstEntry(
            order, [&](const MenuSRPFacts& other) { return other.menuID == facts.menuID; });
    };
    const std::string entryA = entryGroup(A);
    const std::string entryB = entryGroup(B);
    // A pointer that lies in its menu's entry group goes first. When both do, the lower menu ID
    // wins: for example, A (menu 2, group "g1") goes after B (menu 1, group "g2").
    if (A.group == entryA) return B.group == entryB ? A.menuID < B.menuID : true;
    if (B.group == entryB) return false;
    const bool less = ByEntries(A.entry, B.entry, A.menuID, B.menuID, decided);
    if (decided) return less;
    // In the remaining cases, grouped pointers come before ungrouped ones, and groups compare by
    // name.
    if (A.group.empty()) return false;
    if (B.group.empty()) return true;
    return A.group < B.group;
}

TitleSRPLess::TitleSRPLess(LMEditor& root, const TitleSRPEditorArray& pointers) {
    for (SRPEditor pointer : pointers) {
        PGCEditor chain;
        // FindPGC fills `chain`. The title index is then looked up within the chain's own title
        // set.
        root.FindPGC(pointer.GetBpIDReference(), chain);
        const std::string title = chain.GetTtIDReference();
        facts_.push_back({root.GetVTSTitleIndex(chain.GetVtsIDReference(), title),
                          chain.GetEntryType(), chain.GetParentalGroupIDReference(), title});
    }
}

bool TitleSRPLess::operator()(const std::vector<TitleSRPFacts>& order, size_t a, size_t b) const {
    const TitleSRPFacts& A = order[a];
    const TitleSRPFacts& B = order[b];
    // The title index decides first, so every pointer of title 1 comes before those of title 2.
    if (A.titleIndex != B.titleIndex) return A.titleIndex < B.titleIndex;
    if (A.entry) return true;
    if (B.entry) return false;
    if (A.group == B.group) return a < b;
    if (A.group.empty()) return false;
    if (B.group.empty()) return true;
    // Among non-entry pointers of different named groups, the group that holds the title's first
    // entry pointer leads.
    const std::string entryGroup = GroupOfFirstEntry(
        order, [&](const TitleSRPFacts& other) { return other.title == A.title; });
    if (!entryGroup.empty()) {
        if (entryGroup == A.group) return true;
        if (entryGroup == B.group) return false;
    }
    return A.group < B.group;
}

void SortPlan::Apply() {
    // Each move's indexes refer to the array as the earlier moves left it, which matches the way
    // PlanSelectionSort erased and reinserted its facts.
    for (const auto& [from, to] : moves_) array_.MoveElement(from, to);
}

}  // namespace lumora
