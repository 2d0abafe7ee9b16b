// Whether the program chains of a domain, reached through its search pointers, carry
// closed-caption data or include one that is not marked filtered.
#include "editors/editor_arrays.h"

namespace lumora {
namespace {

// True at the first chain a pointer names for which the test holds.
template <class Test>
bool AnyPGCOfPointers(const SRPEditorArray& pointers, const PGCArray& pgcs, Test test) {
    for (SRPEditor pointer : pointers) {
        PGCEditor pgc = pgcs.Find(pointer.GetBpIDReference());
        if (test(pgc)) return true;
    }
    return false;
}

// True at the first unit whose menu pointers answer true.
template <class Test>
bool AnyPGCOfUnits(const LUEditorArray& units, const PGCArray& pgcs, Test test) {
    for (LUEditor unit : units) {
        MenuSRPEditorArray pointers;
        if (AnyPGCOfPointers(unit.GetSRPArray(pointers), pgcs, test)) return true;
    }
    return false;
}

auto HasLine21(int32_t field) {
    return [field](PGCEditor& pgc) { return pgc.HasLine21Data(field); };
}

bool IsUnfiltered(PGCEditor& pgc) {
    return !pgc.GetFiltered();
}

}  // namespace

bool SRPEditorArray::AnyPGCHasLine21Data(int32_t field, const PGCArray& pgcs) const {
    return AnyPGCOfPointers(*this, pgcs, HasLine21(field));
}

bool SRPEditorArray::AnyPGCUnfiltered(const PGCArray& pgcs) const {
    return AnyPGCOfPointers(*this, pgcs, IsUnfiltered);
}

bool LUEditorArray::AnyPGCHasLine21Data(int32_t field, const PGCArray& pgcs) const {
    return AnyPGCOfUnits(*this, pgcs, HasLine21(field));
}

bool LUEditorArray::AnyPGCUnfiltered(const PGCArray& pgcs) const {
    return AnyPGCOfUnits(*this, pgcs, IsUnfiltered);
}

bool VTSEditor::MenusHaveLine21Data(int32_t field, const PGCArray& pgcs) {
    VTSMEditor menus;
    LUEditorArray units;
    return GetVTSM(menus).GetLUArray(units).AnyPGCHasLine21Data(field, pgcs);
}

bool VTSEditor::TitlesHaveLine21Data(int32_t field, const PGCArray& pgcs) {
    TitleSRPEditorArray pointers;
    return GetTitleSRPArray(pointers).AnyPGCHasLine21Data(field, pgcs);
}

bool VTSEditor::MenusHaveUnfilteredPGC(const PGCArray& pgcs) {
    VTSMEditor menus;
    LUEditorArray units;
    return GetVTSM(menus).GetLUArray(units).AnyPGCUnfiltered(pgcs);
}

bool VTSEditor::TitlesHaveUnfilteredPGC(const PGCArray& pgcs) {
    TitleSRPEditorArray pointers;
    return GetTitleSRPArray(pointers).AnyPGCUnfiltered(pgcs);
}

bool VTSEditor::HasUnfilteredPGC(const PGCArray& pgcs) {
    return MenusHaveUnfilteredPGC(pgcs) || TitlesHaveUnfilteredPGC(pgcs);
}

}  // namespace lumora
