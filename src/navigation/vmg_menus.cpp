#include "navigation/vmg_menus.h"

#include <cstddef>
#include <cstdint>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"

namespace lumora {

namespace {

template <class Element, class Holder>
void SizeAndClear(std::vector<Element>& elements, std::size_t count, Holder* holder) {
    elements.resize(count);
    for (Element& element : elements) {
        element.Attach(nullptr, holder);
        element.Clear();
    }
}

bool AnyMenu(LUEditorArray& units) {
    for (std::size_t u = 0; u < units.GetCount(); ++u)
        if (units.At(u).GetSRPCount() != 0) return true;
    return false;
}

}  // namespace

void FillVideoManagerMenus(VMGI& vmgi, CVolumePlan& plan, VMGEditor& vmg, bool ntsc,
                           const PGCFillFunction& fill) {
    LUEditorArray units;
    vmg.GetLUArray(units);
    if (!AnyMenu(units)) return;
    SizeAndClear(vmgi.VMGM_PGCI_UT, 1, &vmgi);
    VMGM_PGCI_UT& table = vmgi.VMGM_PGCI_UT[0];
    SizeAndClear(table.VMGM_LU_SRP, units.GetCount(), &table);
    SizeAndClear(table.VMGM_LU, units.GetCount(), &table);
    LMEditor& script = plan.Editor();
    for (std::size_t u = 0; u < units.GetCount(); ++u) {
        LUEditor unit = units.At(u);
        VMGM_LU_SRP& unitPointer = table.VMGM_LU_SRP[u];
        unitPointer.LCD.SetChecked(unit.GetLCD(), "Language code of a menu language unit");
        MenuSRPEditorArray pointers;
        unit.GetSRPArray(pointers);
        VMGM_LU& records = table.VMGM_LU[u];
        SizeAndClear(records.VMGM_PGCI_SRP, pointers.GetCount(), &records);
        SizeAndClear(records.PGCI, pointers.GetCount(), &records);
        for (std::size_t j = 0; j < pointers.GetCount(); ++j) {
            SRPEditor pointer = pointers.At(j);
            PGCEditor pgc;
            script.FindPGC(pointer.GetBpIDReference(), pgc);
            VMGM_PGC_CAT& category = records.VMGM_PGCI_SRP[j].VMGM_PGC_CAT;
            const bool entry = pgc.GetEntryType();
            category.entry.Set(entry ? 1 : 0);
            category.menuId.SetChecked(entry ? pointer.GetMenuID() : 0,
                                       "Menu identifier of a search pointer (\"MenuID\")");
            category.blockMode.Set(pgc.GetParentalGroupIDReference().empty() ? 0 : 1);
            category.parentalMask.SetChecked(pgc.GetPTL_ID_FLD(),
                                             "Parental mask of a program chain (\"PTL_ID_FLD\")");
            if (entry) unitPointer.VMGM_EXST.titleMenu.Set(1);
            if (fill)
                fill(records.PGCI[j], plan.FindPGC(pointer.GetBpIDReference()), ntsc,
                     PGCDomainKind::kVideoManager);
        }
    }
}

}  // namespace lumora
