/*
 * Builds the video manager's menu program chain table. VideoManagerMenuRecords binds the video
 * manager's record types to the shared FillMenuLanguageUnits template, which fills the units,
 * pointers, categories and chains. The table is created only when at least one language unit has a
 * search pointer. When none does, the video manager record keeps no menu table.
 */
#include "navigation/vmg_menus.h"

#include <cstddef>
#include <cstdint>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "navigation/menu_language_units.h"
#include "records/vmgi.h"

namespace lumora {

namespace {

// Supplies the accessors FillMenuLanguageUnits uses, so one template serves both video manager and
// title set menus.
struct VideoManagerMenuRecords : VideoMenuRules<VideoManagerMenuRecords> {
    using Table = VMGM_PGCI_UT;
    static constexpr PGCDomainKind kDomain = PGCDomainKind::kVideoManager;
    static auto& UnitPointers(Table& table) { return table.VMGM_LU_SRP; }
    static auto& Units(Table& table) { return table.VMGM_LU; }
    static auto& ChainPointers(VMGM_LU& unit) { return unit.VMGM_PGCI_SRP; }
    static auto& Category(VMGM_PGCI_SRP& pointer) { return pointer.VMGM_PGC_CAT; }
    // Every entry chain of the video manager's menus is its title menu.
    static void MarkMenu(VMGM_LU_SRP& pointer, uint32_t) { pointer.VMGM_EXST.titleMenu.Set(1); }
};

// True as soon as any unit has a search pointer; units that are all empty count as no menus.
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
    // A single table is made, then attached to the record and cleared before it is filled, so no
    // stale contents remain.
    vmgi.VMGM_PGCI_UT.resize(1);
    VMGM_PGCI_UT& table = vmgi.VMGM_PGCI_UT[0];
    table.Attach(nullptr, &vmgi);
    table.Clear();
    FillMenuLanguageUnits<VideoManagerMenuRecords>(table, units, plan, ntsc, fill);
}

}  // namespace lumora
