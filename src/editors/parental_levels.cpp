// The video manager's parental management table: the level masks of each country, the parental
// fields of a menu's program chains and the countries of the manager's overview.
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace lumora {

namespace {

constexpr int32_t kMinimumParentalLevel = 1;
constexpr int32_t kMaximumParentalLevel = 8;
// ZZ: the country whose level masks are computed rather than read from the table.
constexpr uint16_t kDefaultCountryCode = 0x5A5A;

char LetterOf(uint32_t byte) {
    return static_cast<char>(static_cast<unsigned char>(byte & 0xFF));
}

// The name of a country's table in "PTL_MAI": the low byte's letter, then the high byte's.
std::string TableNameOf(uint16_t countryCode) {
    return {LetterOf(countryCode), LetterOf(countryCode >> 8u)};
}

// The country's table; an editor without a node when "PTL_MAI" has none. Names compare as the
// tree compares them (ignoring case), element by element, so that no letter of the code is read
// as part of a path.
PTLLevelArray FindCountryTable(VMGEditor& manager, uint16_t countryCode) {
    if (!manager.HasChild("PTL_MAI")) return {};
    const std::string name = TableNameOf(countryCode);
    EditorArray<PTLLevelArray> table;
    for (PTLLevelArray country : manager.GetParentalTable(table)) {
        if (StringUtil::EqualNoCase(country.GetNode()->Name(), name)) return country;
    }
    return {};
}

// The program chain of the menu's first search pointer in the unit; false when none carries it.
bool FindMenuPGC(LUEditor& unit, uint32_t menuID, const PGCArray& pgcs, PGCEditor& pgc) {
    MenuSRPEditorArray pointers;
    for (const SRPEditor& pointer : unit.GetSRPArray(pointers)) {
        if (pointer.GetMenuID() != menuID) continue;
        pgc = pgcs.Find(pointer.GetBpIDReference());
        return true;
    }
    return false;
}

}  // namespace

bool VMGEditor::HasParentalCountry(uint16_t countryCode) const {
    VMGEditor manager(*this);
    return FindCountryTable(manager, countryCode).IsValid();
}

void VMGEditor::ClearParentalTable() {
    if (!HasChild("PTL_MAI")) return;
    EditorArray<PTLLevelArray> table;
    GetParentalTable(table).ClearElements();
}

uint16_t VMGEditor::GetParentalLevelMask(uint16_t countryCode, int32_t level) {
    if (level < kMinimumParentalLevel || level > kMaximumParentalLevel) {
        ThrowIfEDErrMsg(-1, "Parental level " + std::to_string(level) + " is outside 1 to 8");
    }
    if (countryCode == kDefaultCountryCode) return static_cast<uint16_t>(1u << (2 * level - 2));
    PTLLevelArray country = FindCountryTable(*this, countryCode);
    if (!country.IsValid()) {
        ReportFailedCheck("false", __FILE__, __LINE__);
        return 0;
    }
    return static_cast<uint16_t>(country.At(static_cast<size_t>(level - 1)).GetPTL_ID_FLD_VMG() &
                                 0xFFFFu);
}

void VMGEditor::GetMenuParentalInfo(uint32_t& mask, uint16_t& countryCode, uint16_t languageCode,
                                    uint32_t menuID, const PGCArray& pgcs) {
    LUEditor unit;
    FindMenuLanguageUnit(languageCode, unit);
    PGCEditor pgc;
    if (!FindMenuPGC(unit, menuID, pgcs, pgc)) {
        mask = 0;
        countryCode = kDefaultCountryCode;
        return;
    }
    const std::string group = pgc.GetParentalGroupIDReference();
    mask = group.empty() ? pgc.GetPTL_ID_FLD() : pgcs.GetGroupParentalLevels(group);
    countryCode = static_cast<uint16_t>(pgc.GetPtlCountryCode());
}

void VMGEditor::SetMenuParentalInfo(uint32_t mask, uint16_t countryCode, uint16_t languageCode,
                                    uint32_t menuID, const PGCArray& pgcs) {
    LUEditor unit;
    FindMenuLanguageUnit(languageCode, unit);
    MenuSRPEditorArray pointers;
    unit.GetSRPArray(pointers);
    std::vector<PGCEditor> chains;
    for (const SRPEditor& pointer : pointers) {
        if (pointer.GetMenuID() == menuID) chains.push_back(pgcs.Find(pointer.GetBpIDReference()));
    }
    for (PGCEditor& pgc : chains) pgc.SetPTLBlockOpDone(false);
    PGCArray blocks(pgcs);
    for (PGCEditor& pgc : chains) {
        if (pgc.GetPTLBlockOpDone()) continue;
        const std::string group = pgc.GetParentalGroupIDReference();
        if (!group.empty()) {
            // Marks every member of the block done, so that the block is assigned once.
            blocks.AssignGroupParentalLevels(group, mask, countryCode, true);
            continue;
        }
        if (pgc.GetPTL_ID_FLD() != mask) {
            pgc.SetPTL_ID_FLD(mask);
            pgc.SetNeedsRefresh(true);
        }
        pgc.SetPtlCountryCode(countryCode);
    }
}

void VMGOverviewEditor::SetParentalCountry(uint32_t index, uint16_t countryCode) {
    SetParentalCountry(index, std::string{LetterOf(countryCode >> 8u), LetterOf(countryCode)});
}

uint16_t VMGOverviewEditor::GetParentalCountryCode(uint32_t index) const {
    const std::string text = GetParentalCountry(index);
    // A missing second letter counts as 0, so one letter stays in the high byte.
    uint32_t code = 0;
    if (!text.empty()) code = static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 8u;
    if (text.size() > 1) code |= static_cast<unsigned char>(text[1]);
    return static_cast<uint16_t>(code);
}

}  // namespace lumora
