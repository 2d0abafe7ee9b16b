/*
 * Implements the language unit cursor and its search pointer cursor. Each search pointer names a
 * program chain by "bpIDReference". To order the pointers, the code gathers facts for each one:
 * whether its chain is an entry, its MenuID and its chain's parental group, found by looking the
 * chain up in a caller-given program chain cursor. MenuPointerPosition uses these facts to find a
 * slot, and SortedOrder uses them to find a whole order. New pointers enter only through
 * InsertSorted, because AppendNamed always raises. The unit cursor's sweeping methods move its own
 * current index as they walk the units.
 */
#include "accessors/language_unit_accessors.h"

#include <vector>

#include "accessors/accessor_support.h"
#include "accessors/pgc_accessor.h"
#include "accessors/search_pointer_order.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

/// The facts of a menu search pointer: its program chain is looked up in a copy of pgcs, so
/// the caller's cursor stays where it was.
SearchPointerFacts MenuFacts(const AVTree* pointer, const CPGCArrayAccessor& pgcs) {
    // A pointer whose reference names no chain in pgcs fails here with the not-found error.
    const CPGCArrayAccessor pgc = CursorAtId(pgcs, pointer->Get("bpIDReference")->GetString());
    SearchPointerFacts facts;
    // The facts carry the pointer element itself next to the sort keys.
    facts.element = const_cast<AVTree*>(pointer);
    facts.isEntry = pgc.IsEntry();
    facts.key = pointer->Get("MenuID")->GetUInt32();
    facts.parentalGroup = pgc.GetParentalGroupIDReference();
    return facts;
}

std::vector<SearchPointerFacts> AllMenuFacts(const AVTreeArray* pointers,
                                             const CPGCArrayAccessor& pgcs) {
    std::vector<SearchPointerFacts> all;
    // A null array gives an empty list of facts instead of failing.
    if (pointers == nullptr) return all;
    all.reserve(pointers->Count());
    for (size_t i = 0; i < pointers->Count(); ++i) {
        // All facts are gathered before any caller reorders, so one failed look-up leaves the
        // array as it was.
        const AVTree* pointer = AsTree(pointers->GetChild(i));
        RequireCheck(pointer != nullptr, "search pointer is a tree");
        all.push_back(MenuFacts(pointer, pgcs));
    }
    return all;
}

}  // namespace

// Only the low 16 bits are used, high byte first. For example, 0x656E gives 'e' then 'n', and any
// higher bytes are dropped.
std::string CodeCharacters(uint32_t code) {
    std::string text;
    text += static_cast<char>((code >> 8) & 0xFF);
    text += static_cast<char>(code & 0xFF);
    return text;
}

AVTree* CLUSRPArrayAccessor::Current() const {
    return RequireTree(mTree);
}

int CLUSRPArrayAccessor::AppendNamed(std::string_view /*name*/) {
    // A pointer appended at the end would break the order every reader relies on, and the
    // index 0 a plain refusal would answer is a valid index: raise instead.
    LUMORA_CHECK(false);
    // The throw follows the check, so the call never returns an index, whatever LUMORA_CHECK does.
    ThrowRuntimeError("Search pointers are inserted at their sorted place, never appended");
}

void CLUSRPArrayAccessor::InitElement() {
    AVTree* pointer = Current();
    // The MenuID and reference stay at these values until the caller sets them.
    pointer->SetInt("MenuID", 0);
    pointer->SetString("bpIDReference", "");
}

uint32_t CLUSRPArrayAccessor::GetMenuID() const {
    return Current()->Get("MenuID")->GetUInt32();
}

void CLUSRPArrayAccessor::SetMenuID(int32_t menuID) {
    Current()->SetInt("MenuID", menuID);
}

std::string CLUSRPArrayAccessor::GetBpIDReference() const {
    return Current()->Get("bpIDReference")->GetString();
}

void CLUSRPArrayAccessor::SetBpIDReference(const std::string& pgcID) {
    Current()->SetString("bpIDReference", pgcID);
}

int CLUSRPArrayAccessor::FindInsertPosition(bool isEntry, uint32_t menuID,
                                            const std::string& parentalGroup,
                                            const CPGCArrayAccessor& pgcs) const {
    SearchPointerFacts incoming;
    incoming.isEntry = isEntry;
    incoming.key = menuID;
    incoming.parentalGroup = parentalGroup;
    // The incoming pointer has no element; its facts are compared with those of every existing
    // pointer. Example: existing entry pointers with MenuID 2 and 5 and a non-entry pointer with
    // MenuID 1, all in one parental group. An incoming entry with MenuID 5 goes to index 2, after
    // the equal id and before the non-entry pointer.
    return static_cast<int>(MenuPointerPosition(AllMenuFacts(mArray, pgcs), incoming));
}

int CLUSRPArrayAccessor::InsertSorted(std::string_view name, bool isEntry, uint32_t menuID,
                                      const std::string& parentalGroup,
                                      const CPGCArrayAccessor& pgcs) {
    // Checked before the facts are gathered: on a null array AllMenuFacts returns no facts, and a
    // position would still come back.
    RequireCheck(mArray != nullptr, "mArray != 0");
    return InsertNew(name, FindInsertPosition(isEntry, menuID, parentalGroup, pgcs));
}

void CLUSRPArrayAccessor::Sort(const CPGCArrayAccessor& pgcs) {
    // Zero or one pointer is already in order, so the chain look-ups are skipped and a dangling
    // reference in a single pointer is not reported.
    if (GetCount() < 2) return;
    ReorderArray(mArray, SortedOrder(AllMenuFacts(mArray, pgcs), MenuPointerPosition));
}

AVTree* CLanguageUnitArrayAccessor::Current() const {
    return RequireTree(mTree);
}

void CLanguageUnitArrayAccessor::InitElement() {
    AVTree* unit = Current();
    // The code is stored as a signed int shown in hex, and GetLanguageCode reads it back as
    // uint32.
    unit->SetInt("LCD", static_cast<int32_t>(kNoLanguageCode))->SetDisplay(kDisplayHex);
    unit->AddArray("LU_PGCI_SRP");
}

uint32_t CLanguageUnitArrayAccessor::GetLanguageCode() const {
    return Current()->Get("LCD")->GetUInt32();
}

void CLanguageUnitArrayAccessor::SetLanguageCode(uint32_t code) {
    // Get, not Set: the existing node is changed in place, and a unit without "LCD" raises the
    // not-found error instead of gaining one.
    Current()->Get("LCD")->SetInt(static_cast<int32_t>(code));
}

int CLanguageUnitArrayAccessor::GetSearchPointerCount() const {
    return static_cast<int>(GetArrayAt(Current(), "LU_PGCI_SRP")->Count());
}

CLUSRPArrayAccessor CLanguageUnitArrayAccessor::GetSearchPointers(int index) const {
    // No owner is passed, so the pointer cursor has no script root.
    return CLUSRPArrayAccessor(GetArrayAt(Current(), "LU_PGCI_SRP"), index, nullptr);
}

bool CLanguageUnitArrayAccessor::FindLanguageCode(uint32_t code) {
    for (int i = 0; i < GetCount(); ++i) {
        // This moves the cursor itself: after a miss it is left on the last unit.
        SetIndex(i);
        if (GetLanguageCode() == code) return true;
    }
    return false;
}

void CLanguageUnitArrayAccessor::RemoveSearchPointerOfPGC(const std::string& pgcID) {
    for (int i = 0; i < GetCount(); ++i) {
        SetIndex(i);
        // A fresh pointer cursor is made for each unit, starting at index 0.
        CLUSRPArrayAccessor pointers = GetSearchPointers(0);
        for (int p = 0; p < pointers.GetCount(); ++p) {
            pointers.SetIndex(p);
            if (pointers.GetBpIDReference() == pgcID) {
                // The method returns right after the first match, so later pointers of the same
                // chain, in this unit or in others, stay. The unit cursor is left on the matching
                // unit.
                pointers.RemoveAt(p);
                return;
            }
        }
    }
}

void CLanguageUnitArrayAccessor::SortSearchPointers(const CPGCArrayAccessor& pgcs) {
    for (int i = 0; i < GetCount(); ++i) {
        SetIndex(i);
        // Each unit is sorted on its own, so a dangling reference in a later unit raises after the
        // earlier units are already sorted.
        GetSearchPointers(0).Sort(pgcs);
    }
}

}  // namespace lumora
