// The menu questions and the pruning of empty language units of the video and audio managers,
// and the title-set type of an audio title entry.
#include <iterator>
#include <string>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/track_types.h"

namespace lumora {

namespace {

// Each title-set type code is paired with its text; GetTitleSetType and SetTitleSetType both
// search this one table, in opposite directions.
constexpr CodeName kTitleSetTypeNames[] = {
    {kTitleSetTypeAudioOnly, "AOTT"},
    {kTitleSetTypeAudioVideo, "AVTT"},
    {kTitleSetTypeAudioAndBoth, "AOTT/AVTT"},
};

}  // namespace

// A unit counts as empty when it has no "LU_PGCI_SRP" child, or when that child holds no search
// pointers. The child test comes first, so the count is asked only of a unit that has the child.
bool LanguageUnitHasNoSRP(LUEditor unit) {
    return !unit.HasChild("LU_PGCI_SRP") || unit.GetSRPCount() == 0;
}

// menuID and languageCode are outputs, filled in by the unit array's FindPGCSRP.
void VMGEditor::FindMenuPGCSRP(std::string_view srpKey, uint32_t& menuID, uint16_t& languageCode) {
    LUEditorArray units;
    GetLUArray(units).FindPGCSRP(srpKey, menuID, languageCode);
}

bool VMGEditor::MenusHaveLine21Data(int32_t field, const PGCArray& pgcs) {
    LUEditorArray units;
    return GetLUArray(units).AnyPGCHasLine21Data(field, pgcs);
}

bool VMGEditor::MenusHaveUnfilteredPGC(const PGCArray& pgcs) {
    LUEditorArray units;
    return GetLUArray(units).AnyPGCUnfiltered(pgcs);
}

void VMGEditor::RemoveEmptyLanguageUnits() {
    LUEditorArray units;
    // Units that LanguageUnitHasNoSRP accepts are removed, and the others stay.
    GetLUArray(units).RemoveIf(LanguageUnitHasNoSRP);
}

// The same check as the video manager's, run over the audio manager's language units.
bool AMGEditor::MenusHaveLine21Data(int32_t field, const PGCArray& pgcs) {
    LUEditorArray units;
    return GetLUArray(units).AnyPGCHasLine21Data(field, pgcs);
}

void AMGEditor::RemoveEmptyLanguageUnits() {
    LUEditorArray units;
    GetLUArray(units).RemoveIf(LanguageUnitHasNoSRP);
}

int32_t ATTEditor::GetTitleSetType() const {
    const int32_t code =
        LookupCodeByName(GetATTType(), kTitleSetTypeNames, std::size(kTitleSetTypeNames));
    // A negative lookup means the stored text matched no entry of the table. It is reported as
    // kTitleSetTypeNone, so a negative code never reaches the caller.
    return code < 0 ? kTitleSetTypeNone : code;
}

void ATTEditor::SetTitleSetType(int32_t code) {
    // A code that is absent from the table gets whatever LookupNameByCode returns when nothing
    // matches.
    SetATTType(LookupNameByCode(code, kTitleSetTypeNames, std::size(kTitleSetTypeNames)));
}

}  // namespace lumora
