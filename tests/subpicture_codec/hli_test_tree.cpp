/*
 * Builds highlight parameter trees for the tests. DefaultHighlightParams sets every top-level key,
 * three colour schemes and three empty button arrays, and AddButton appends a button with default
 * keys to one of those arrays. Tests change single keys afterwards, so every other byte written
 * keeps its default value.
 */
#include "hli_test_tree.h"

#include <string>

namespace lumora::testing {
namespace {

// Adds one four-value colour subtree under the scheme, with keys in the order e2, e1, pat, back.
void AddColours(AVTree* scheme, const char* name, int e2, int e1, int pat, int back) {
    AVTree* colours = scheme->AddTree(name);
    colours->AddIntC("e2", e2);
    colours->AddIntC("e1", e1);
    colours->AddIntC("pat", pat);
    colours->AddIntC("back", back);
}

}  // namespace

AVTree DefaultHighlightParams() {
    AVTree params("HL_Info");
    params.AddIntC("buttonCount", 0);
    params.AddIntC("nButtonGroups", 1);
    params.AddDoubleC("time", 0.0);
    params.AddDoubleC("duration", 0.0);
    params.AddDoubleC("selectDuration", 0.0);
    for (const char* key :
         {"group1DisplayType", "group2DisplayType", "group3DisplayType", "buttonOffset",
          "nNumericalSelectButtons", "forceSelect", "forceActive"})
        params.AddIntC(key, 0);
    // Schemes and button arrays exist for all three groups even while nButtonGroups is 1, so
    // raising the group count needs no new keys.
    for (int n = 1; n <= 3; ++n) {
        AVTree* scheme = params.AddTree("buttonColor" + std::to_string(n));
        AddColours(scheme, "selectionColor", 7, 0, 11, 11);
        AddColours(scheme, "selectionContrast", 7, 7, 15, 0);
        AddColours(scheme, "actionColor", 7, 0, 11, 15);
        AddColours(scheme, "actionContrast", 7, 7, 15, 15);
        params.AddArray("buttons" + std::to_string(n));
    }
    return params;
}

AVTree* AddButton(AVTree& params, int group,
                  std::initializer_list<std::pair<const char*, std::int32_t>> keys) {
    // The target array is named "buttons" followed by the group number.
    AVTree* button = params.Get("buttons" + std::to_string(group))->AsArray()->AppendTree();
    button->AddIntC("buttonColor", 1);
    for (const char* key : {"left", "right", "top", "bottom", "upperButton", "lowerButton",
                            "leftButton", "rightButton"})
        button->AddIntC(key, 0);
    button->AddBoolC("selectionAction", false);
    button->AddArray("buttonCommand");
    // The given keys are set after all defaults, so each one replaces its 0.
    for (const auto& [key, value] : keys) button->SetInt(key, value);
    return button;
}

}  // namespace lumora::testing
