// Element names turned into the numbers navigation commands use. Nothing is cached: every
// call walks the arrays in their present order.
#include "editors/domain_code.h"
#include "editors/lm_editor.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

// The 1-based position of the element of the key; the tree's not-found error when absent.
template <class Array>
uint32_t PositionOf(const Array& array, std::string_view key) {
    return static_cast<uint32_t>(array.Find(key).GetIndexInParent() + 1);
}

// Whether the domain has search pointers. One without them is reported as a failed check: a
// link command in the first-play chain leads here with its domain, and the caller answers 0.
bool CheckHasSearchPointers(int32_t domain) {
    const bool has = domain == kDomainVMGMenu || domain == kDomainVTSMenu ||
                     domain == kDomainTitle || domain == kDomainAMGMenu;
    if (!has) ReportFailedCheck("false", __FILE__, __LINE__);
    return has;
}

// The search pointers of a domain that has them: the title set's title pointers, or those of
// the menu language unit of the code. A missing unit gives false when allowed, else the
// invalid unit's bad-editor error.
bool FindDomainPointers(LMEditor& root, int32_t domain, std::string_view vtsKey, uint16_t code,
                        bool allowMissingUnit, SRPEditorArray& pointers) {
    LUEditor unit;
    if (domain == kDomainTitle) {
        VTSEditor set;
        TitleSRPEditorArray titles;
        pointers = root.FindVTS(vtsKey, set).GetTitleSRPArray(titles);
        return true;
    }
    if (domain == kDomainAMGMenu) {
        AMGEditor manager;
        root.GetAMG(manager).FindLanguageUnit(code, unit);
    } else if (domain == kDomainVMGMenu) {
        VMGEditor manager;
        root.GetVMG(manager).FindMenuLanguageUnit(code, unit);
    } else {
        VTSEditor set;
        root.FindVTS(vtsKey, set).FindMenuLanguageUnit(code, unit);
    }
    if (!unit.IsValid() && allowMissingUnit) return false;
    MenuSRPEditorArray menus;
    pointers = unit.GetSRPArray(menus);
    return true;
}

// The program chain named by the domain's search pointer of the key.
PGCEditor& FindChainOfPointer(LMEditor& root, int32_t domain, uint16_t code,
                              std::string_view srpKey, std::string_view vtsKey, PGCEditor& chain) {
    SRPEditorArray pointers;
    FindDomainPointers(root, domain, vtsKey, code, false, pointers);
    return root.FindPGC(pointers.Find(srpKey).GetBpIDReference(), chain);
}

}  // namespace

uint32_t LMEditor::GetTitleCount() {
    VTSEditorArray sets;
    return GetVTSArray(sets).GetTitleCount();
}

uint32_t LMEditor::GetVTSTitleCount(std::string_view vtsKey) {
    VTSEditor set;
    return FindVTS(vtsKey, set).GetTitleCount();
}

uint32_t LMEditor::GetPTTCount(std::string_view vtsKey, std::string_view ttKey) {
    VTSEditor set;
    TTEditor title;
    return FindVTS(vtsKey, set).FindTitle(ttKey, title).GetPTTCount();
}

uint32_t LMEditor::GetVTSIndex(std::string_view vtsKey) {
    VTSEditorArray sets;
    return PositionOf(GetVTSArray(sets), vtsKey);
}

uint32_t LMEditor::GetTitleNumber(std::string_view ttKey) {
    VTSEditorArray sets;
    GetVTSArray(sets);
    uint32_t number = 0;
    for (auto set = sets.Begin(); set != sets.End(); ++set) {
        VTSEditor current = *set;
        if (!current.HasChild("VTSTT")) continue;  // no titles; numbering creates nothing
        TTEditorArray titles;
        current.GetTitleArray(titles);
        for (auto title = titles.Begin(); title != titles.End(); ++title) {
            ++number;
            // Exact comparison: the tree's look-ups ignore case, the numbering does not.
            if ((*title).GetName() == ttKey) return number;
        }
    }
    return 0;
}

uint32_t LMEditor::GetTitleNumberOfPGC(std::string_view pgcKey) {
    PGCEditor chain;
    return GetTitleNumber(FindPGC(pgcKey, chain).GetTtIDReference());
}

uint32_t LMEditor::GetVTSTitleIndex(std::string_view vtsKey, std::string_view ttKey) {
    VTSEditor set;
    TTEditorArray titles;
    return PositionOf(FindVTS(vtsKey, set).GetTitleArray(titles), ttKey);
}

uint32_t LMEditor::GetVTSTitleIndexOfPGC(std::string_view vtsKey, std::string_view pgcKey) {
    PGCEditor chain;
    return GetVTSTitleIndex(vtsKey, FindPGC(pgcKey, chain).GetTtIDReference());
}

uint32_t LMEditor::GetPTTIndex(std::string_view vtsKey, std::string_view ttKey,
                               std::string_view pttKey) {
    VTSEditor set;
    TTEditor title;
    EditorArray<PTTEditor> parts;
    return PositionOf(FindVTS(vtsKey, set).FindTitle(ttKey, title).GetPTTArray(parts), pttKey);
}

uint32_t LMEditor::GetPTTIndexOfEntryPoint(std::string_view vtsKey, std::string_view pgcKey,
                                           std::string_view entryKey) {
    PGCEditor chain;
    EntryPointEditor entry;
    FindPGC(pgcKey, chain).GetEntryPointByKey(entryKey, entry);
    return GetPTTIndex(vtsKey, chain.GetTtIDReference(), entry.GetPttIDReference());
}

uint32_t LMEditor::GetSRPIndex(int32_t domain, std::string_view vtsKey, uint16_t languageCode,
                               std::string_view srpKey) {
    if (!CheckHasSearchPointers(domain)) return 0;
    SRPEditorArray pointers;
    if (!FindDomainPointers(*this, domain, vtsKey, languageCode, true, pointers)) return 0;
    return PositionOf(pointers, srpKey);
}

uint32_t LMEditor::GetSRPIndexOfPGC(int32_t domain, std::string_view vtsKey, uint16_t languageCode,
                                    std::string_view pgcKey) {
    PGCEditor chain;
    return GetSRPIndex(domain, vtsKey, languageCode, FindPGC(pgcKey, chain).GetSrpIDReference());
}

uint32_t LMEditor::GetDomainSRPCount(int32_t domain, uint16_t languageCode,
                                     std::string_view vtsKey) {
    if (!CheckHasSearchPointers(domain)) return 0;
    SRPEditorArray pointers;
    if (!FindDomainPointers(*this, domain, vtsKey, languageCode, true, pointers)) return 0;
    return static_cast<uint32_t>(pointers.GetCount());
}

uint32_t LMEditor::GetDomainPGCProgramCount(int32_t domain, uint16_t languageCode,
                                            std::string_view srpKey, std::string_view vtsKey) {
    if (!CheckHasSearchPointers(domain)) return 0;
    PGCEditor chain;
    return FindChainOfPointer(*this, domain, languageCode, srpKey, vtsKey, chain)
        .GetProgramEntryCount();
}

uint32_t LMEditor::GetDomainPGCEntryPointCount(int32_t domain, uint16_t languageCode,
                                               std::string_view srpKey, std::string_view vtsKey) {
    if (!CheckHasSearchPointers(domain)) return 0;
    PGCEditor chain;
    return FindChainOfPointer(*this, domain, languageCode, srpKey, vtsKey, chain)
        .GetEntryPointCount();
}

uint32_t LMEditor::CountVTSWithUnfilteredPGC(const PGCArray& pgcs) {
    VTSEditorArray sets;
    return static_cast<uint32_t>(GetVTSArray(sets).CountIf(UnfilteredPGCPredicate(pgcs)));
}

void LMEditor::UpdateTitleTables() {
    PGCArray pgcs;
    GetPGCArray(pgcs);
    VMGEditor manager;
    if (!GetVMG(manager).GetInitialHasPTL()) pgcs.ResetParentalFields();
    VTSEditorArray sets;
    GetVTSArray(sets).RebuildPTTs(pgcs);
    sets.UpdateTitleTypes(pgcs);
}

}  // namespace lumora
