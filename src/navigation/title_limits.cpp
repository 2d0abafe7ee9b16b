/*
 * Walks the script's video manager and then each title set, refusing angle counts and menu IDs
 * that their record fields cannot hold. The first value that is out of range stops the walk with a
 * runtime error, so nothing after it is reported.
 */
#include "navigation/title_limits.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr std::uint32_t kMostAngles = 9;
constexpr std::uint32_t kMostMenuID = 15;

// Checks every search pointer of every language unit. In the message, j + 1 numbers the menus from
// 1 within the unit, and owner is spliced in as given.
void CheckMenus(LUEditorArray& units, const std::string& owner) {
    for (std::size_t u = 0; u < units.GetCount(); ++u) {
        LUEditor unit = units.At(u);
        MenuSRPEditorArray pointers;
        unit.GetSRPArray(pointers);
        for (std::size_t j = 0; j < pointers.GetCount(); ++j) {
            const std::uint32_t menu = pointers.At(j).GetMenuID();
            if (menu > kMostMenuID)
                ThrowRuntimeError("\"MenuID\" " + std::to_string(menu) + " of menu " +
                                  std::to_string(j + 1) + " in language unit \"" + unit.GetName() +
                                  "\" of " + owner + " is past " + std::to_string(kMostMenuID) +
                                  ".");
        }
    }
}

}  // namespace

// The video manager's menus are checked before any title set, so a bad menu there is reported even
// when a title set also fails.
void CheckTitleAndMenuLimits(LMEditor& script) {
    VMGEditor vmg;
    script.GetVMG(vmg);
    LUEditorArray units;
    vmg.GetLUArray(units);
    CheckMenus(units, "the video manager");
    VTSEditorArray sets;
    script.GetVTSArray(sets);
    for (std::size_t v = 0; v < sets.GetCount(); ++v) {
        VTSEditor set = sets.At(v);
        TTEditorArray titles;
        set.GetTitleArray(titles);
        for (std::size_t t = 0; t < titles.GetCount(); ++t) {
            const std::uint32_t angles = titles.At(t).GetAGL_Ns();
            if (angles == 0 || angles > kMostAngles)
                ThrowRuntimeError("\"AGL_Ns\" " + std::to_string(angles) + " of title \"" +
                                  titles.At(t).GetName() + "\" is outside 1 to " +
                                  std::to_string(kMostAngles) + ".");
        }
        // Each title set's menus are checked only after all of its titles pass.
        VTSMEditor menus(set.GetVTSM());
        LUEditorArray setUnits;
        menus.GetLUArray(setUnits);
        CheckMenus(setUnits, "title set \"" + set.GetName() + "\"");
    }
}

}  // namespace lumora
