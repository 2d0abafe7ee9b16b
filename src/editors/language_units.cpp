/*
 * Looks up, removes and sorts the menu and title search pointers of language units and title sets.
 * Lookups walk the units in array order and stop at the first pointer that matches a predicate,
 * through FindPointer; units without a "LU_PGCI_SRP" child are passed over. Pointers are matched
 * either by their own name or by the key of the program chain they reference. Sorting is split
 * into planning and applying, and every SortPlan for a group of units, together with a title set's
 * title-pointer plan, is made before any of them is applied.
 */
#include <string>
#include <vector>

#include "editors/lm_editor.h"
#include "editors/search_pointer_order.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int32_t kSRPNotFound = -1;

BR_X SRPNotFound(std::string_view srpKey) {
    // The error carries domain kDomainED, code -1 and the key that was looked for.
    return BR_X(kDomainED, kSRPNotFound, "Failed to find PGC SRP " + std::string(srpKey));
}

// The unit's menu search pointers, when it has any; creates nothing.
bool ReadPointers(LUEditor unit, MenuSRPEditorArray& pointers) {
    // Testing for the child first lets each caller skip a unit that has no search pointers.
    if (!unit.HasChild("LU_PGCI_SRP")) return false;
    unit.GetSRPArray(pointers);
    return true;
}

// Calls found(unit, pointer) for the first pointer, over the units in order, for which the
// predicate holds; false when none does.
template <class Predicate, class Found>
bool FindPointer(const LUEditorArray& units, Predicate predicate, Found found) {
    for (LUEditor unit : units) {
        MenuSRPEditorArray pointers;
        if (!ReadPointers(unit, pointers)) continue;
        for (SRPEditor pointer : pointers) {
            if (!predicate(pointer)) continue;
            // Returning right after the callback lets the callback change the array without the
            // loop going on over it.
            found(unit, pointer);
            return true;
        }
    }
    return false;
}

}  // namespace

LUEditor LUEditorArray::FindByLanguageCode(uint16_t code) const {
    for (LUEditor unit : *this) {
        // Only the low 16 bits of the unit's LCD are compared; the first match wins, and a default
        // LUEditor means none matched.
        if (static_cast<uint16_t>(unit.GetLCD()) == code) return unit;
    }
    return LUEditor();
}

void LUEditorArray::FindPGCSRP(std::string_view srpKey, uint32_t& menuID,
                               uint16_t& languageCode) const {
    const bool found = FindPointer(
        *this, [&](const SRPEditor& pointer) { return pointer.GetName() == srpKey; },
        [&](const LUEditor& unit, const SRPEditor& pointer) {
            menuID = pointer.GetMenuID();
            languageCode = static_cast<uint16_t>(unit.GetLCD());
        });
    // The outputs are written only on success; a missing key throws instead of leaving defaults.
    if (!found) throw SRPNotFound(srpKey);
}

uint16_t LUEditorArray::GetLanguageCodeOfSRP(std::string_view srpKey) const {
    uint32_t menuID = 0;
    uint16_t code = 0;
    // Throws through FindPGCSRP when no pointer has the name; the menu ID is dropped.
    FindPGCSRP(srpKey, menuID, code);
    return code;
}

std::string LUEditorArray::GetPGCKeyOfSRP(std::string_view srpKey) const {
    std::string key;
    // Unlike FindPGCSRP, this returns "" instead of throwing when no pointer has the name.
    FindPointer(
        *this, [&](const SRPEditor& pointer) { return pointer.GetName() == srpKey; },
        [&](const LUEditor&, const SRPEditor& pointer) { key = pointer.GetBpIDReference(); });
    return key;
}

void LUEditorArray::RemoveSRPOfPGC(std::string_view pgcKey) {
    FindPointer(
        *this, [&](const SRPEditor& pointer) { return pointer.GetBpIDReference() == pgcKey; },
        [&](LUEditor unit, const SRPEditor& pointer) {
            // Only the first pointer that references the chain is removed, by its index, through a
            // fresh array of the unit that holds it.
            MenuSRPEditorArray pointers;
            unit.GetSRPArray(pointers).RemoveAt(pointer.GetIndexInParent());
        });
}

std::vector<SortPlan> LUEditorArray::PlanSortSearchPointers(const PGCArray& pgcs) const {
    std::vector<SortPlan> plans;
    for (LUEditor unit : *this) {
        MenuSRPEditorArray pointers;
        // Units without pointers add no plan, so the vector can be shorter than the number of
        // units.
        if (ReadPointers(unit, pointers)) plans.push_back(pointers.PlanSort(pgcs));
    }
    return plans;
}

void LUEditorArray::SortSearchPointers(const PGCArray& pgcs) {
    // All plans are made before any is applied, so each one is planned from the unsorted tree.
    for (SortPlan& plan : PlanSortSearchPointers(pgcs)) plan.Apply();
}

void LUEditor::SortSearchPointers(const PGCArray& pgcs) {
    MenuSRPEditorArray pointers;
    if (ReadPointers(*this, pointers)) pointers.Sort(pgcs);
}

void VTSMEditor::SortSearchPointers(const PGCArray& pgcs) {
    // A menu domain without language units has nothing to sort.
    if (!HasChild("VTSM_LU")) return;
    LUEditorArray units;
    GetLUArray(units).SortSearchPointers(pgcs);
}

void VTSEditor::FindMenuPGCSRP(std::string_view srpKey, uint32_t& menuID, uint16_t& languageCode) {
    VTSMEditor menus;
    LUEditorArray units;
    // A key found in no unit throws from FindPGCSRP.
    GetVTSM(menus).GetLUArray(units).FindPGCSRP(srpKey, menuID, languageCode);
}

void VTSEditor::SortSearchPointers(LMEditor& root) {
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    std::vector<SortPlan> plans;
    // The menu plans and the title-pointer plan are all gathered first and then applied together
    // below.
    if (HasChild("VTSM")) {
        VTSMEditor menus;
        LUEditorArray units;
        if (GetVTSM(menus).HasChild("VTSM_LU")) {
            plans = menus.GetLUArray(units).PlanSortSearchPointers(pgcs);
        }
    }
    if (HasChild("VTS_PGCI_SRP")) {
        TitleSRPEditorArray pointers;
        plans.push_back(GetTitleSRPArray(pointers).PlanSort(root));
    }
    for (SortPlan& plan : plans) plan.Apply();
}

PGCEditor MenuSRPEditorArray::FindEntryPGC(uint32_t menuID, const PGCArray& pgcs) const {
    for (SRPEditor pointer : *this) {
        // Each pointer's chain is looked up before the test; the first chain with an entry type
        // and the matching menu ID wins, and a default PGCEditor means none.
        PGCEditor chain = pgcs.Find(pointer.GetBpIDReference());
        if (chain.GetEntryType() && pointer.GetMenuID() == menuID) return chain;
    }
    return PGCEditor();
}

std::string MenuSRPEditorArray::FindEntryPGCKey(uint32_t menuID, const PGCArray& pgcs) const {
    const PGCEditor chain = FindEntryPGC(menuID, pgcs);
    // An invalid chain means no match and gives the empty key.
    return chain.IsValid() ? chain.GetName() : "";
}

SortPlan MenuSRPEditorArray::PlanSort(const PGCArray& pgcs) const {
    // Fewer than two pointers have no order to fix, so an empty plan is returned.
    if (GetCount() < 2) return SortPlan();
    const MenuSRPLess less(pgcs, *this);
    // The comparator's facts are gathered once and fed to a selection-sort plan over this array.
    return SortPlan(*this, PlanSelectionSort(less.Facts(), less));
}

void MenuSRPEditorArray::Sort(const PGCArray& pgcs) {
    PlanSort(pgcs).Apply();
}

PGCEditor TitleSRPEditorArray::FindEntryPGCOfTitle(std::string_view titleKey,
                                                   const PGCArray& pgcs) const {
    for (SRPEditor pointer : *this) {
        PGCEditor chain = pgcs.Find(pointer.GetBpIDReference());
        // The match here uses the chain's title reference, not the pointer's name.
        if (chain.GetEntryType() && chain.GetTtIDReference() == titleKey) return chain;
    }
    return PGCEditor();
}

std::string TitleSRPEditorArray::FindEntryPGCKeyOfTitle(std::string_view titleKey,
                                                        const PGCArray& pgcs) const {
    const PGCEditor chain = FindEntryPGCOfTitle(titleKey, pgcs);
    return chain.IsValid() ? chain.GetName() : "";
}

SortPlan TitleSRPEditorArray::PlanSort(LMEditor& root) const {
    if (GetCount() < 2) return SortPlan();
    const TitleSRPLess less(root, *this);
    return SortPlan(*this, PlanSelectionSort(less.Facts(), less));
}

void TitleSRPEditorArray::Sort(LMEditor& root) {
    PlanSort(root).Apply();
}

}  // namespace lumora
