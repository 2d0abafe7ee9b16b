// The language units of a menu program chain table, filled the same way for the video manager's
// menus (VMGM_*), a title set's menus (VTSM_*) and the audio manager's menus (AMGM_*).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "navigation/program_chain_fill.h"
#include "navigation/record_elements.h"
#include "planning/volume_plan.h"

namespace lumora {

/// The rules of the video manager's and the title sets' menus: a search pointer's category takes
/// the entry flag from the chain's "entryType", "MenuID" for an entry chain, block mode 1 for a
/// chain with a parental group and the chain's "PTL_ID_FLD"; an entry chain marks its menu in the
/// unit's search pointer (Records::MarkMenu); the chain's plan node is found by reference over the
/// whole volume plan.
template <class Records>
struct VideoMenuRules {
    template <class UnitPointer, class ChainPointer>
    static void Categorize(UnitPointer& unitPointer, ChainPointer& chainPointer, PGCEditor& pgc,
                           SRPEditor& pointer, std::size_t) {
        auto& category = Records::Category(chainPointer);
        const bool entry = pgc.GetEntryType();
        const uint32_t menu = entry ? pointer.GetMenuID() : 0;
        category.entry.Set(entry ? 1 : 0);
        category.menuId.SetChecked(menu, "Menu identifier of a search pointer (\"MenuID\")");
        category.blockMode.Set(pgc.GetParentalGroupIDReference().empty() ? 0 : 1);
        category.parentalMask.SetChecked(pgc.GetPTL_ID_FLD(),
                                         "Parental mask of a program chain (\"PTL_ID_FLD\")");
        if (entry) Records::MarkMenu(unitPointer, menu);
    }
    static PGCNode& FindChain(CVolumePlan& plan, std::size_t, std::string_view ref) {
        return plan.FindPGC(ref);
    }
};

/// Fills a cleared menu table with one language unit search pointer and one unit per script
/// unit: the language code, then per search pointer its category (Records::Categorize, given the
/// pointer's index in its unit) and the program chain, filled from the plan node that
/// Records::FindChain gives for the unit's index and the pointer's "bpIDReference". Records also
/// names the table type (Table), the domain kind its chains are filled with (kDomain) and the
/// members UnitPointers, Units and ChainPointers.
template <class Records>
void FillMenuLanguageUnits(typename Records::Table& table, LUEditorArray& units, CVolumePlan& plan,
                           bool ntsc, const PGCFillFunction& fill) {
    auto& unitPointers = Records::UnitPointers(table);
    auto& unitRecords = Records::Units(table);
    SizeAndClear(unitPointers, units.GetCount(), &table);
    SizeAndClear(unitRecords, units.GetCount(), &table);
    LMEditor& script = plan.Editor();
    for (std::size_t u = 0; u < units.GetCount(); ++u) {
        LUEditor unit = units.At(u);
        auto& unitPointer = unitPointers[u];
        unitPointer.LCD.SetChecked(unit.GetLCD(), "Language code of a menu language unit");
        MenuSRPEditorArray pointers;
        unit.GetSRPArray(pointers);
        auto& records = unitRecords[u];
        auto& chainPointers = Records::ChainPointers(records);
        SizeAndClear(chainPointers, pointers.GetCount(), &records);
        SizeAndClear(records.PGCI, pointers.GetCount(), &records);
        for (std::size_t j = 0; j < pointers.GetCount(); ++j) {
            SRPEditor pointer = pointers.At(j);
            PGCEditor pgc;
            script.FindPGC(pointer.GetBpIDReference(), pgc);
            Records::Categorize(unitPointer, chainPointers[j], pgc, pointer, j);
            if (fill)
                fill(records.PGCI[j], Records::FindChain(plan, u, pointer.GetBpIDReference()), ntsc,
                     Records::kDomain);
        }
    }
}

}  // namespace lumora
