/*
 * Reads and writes a menu highlight kept as an AVTree. CHighlightAccessor holds the highlight
 * node: its counts, timing, three colour sets and the lists buttons1 to buttons3.
 * CButtonArrayAccessor walks one of those lists and edits its current button. Each method first
 * reaches the node through Checked or Button, which raise through Require when there is none.
 * AddButton appends one element to every list in use, so a button number picks the same position
 * in each list. SetNeighbour relies on this to set a neighbour in all lists at once.
 */
#include "sessions/menu/highlight_accessor.h"

#include <string>

#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "subpicture_codec/subpicture_unit.h"

namespace lumora {

namespace {

/// A consistency check that always raises when it fails, whatever the assertion settings: the
/// values checked here come from scripts, so a failure must never go on to a bad access.
void Require(bool condition, const char* expression) {
    // Reports through Assert first when the assertion level is on, then throws in every case, so a
    // failed check never returns to the caller.
    if (condition) return;
    if (AssertLevelEnabled(kAssertLevel)) Assert(expression, __FILE__, __LINE__, kAssertLevel);
    throw AssertionException(FormatAssertion(expression, __FILE__, __LINE__, kAssertLevel),
                             expression, __FILE__, __LINE__, kAssertLevel);
}

// The defaults of one named colour tree, in the order its four values are written.
struct ColorDefaults {
    const char* tree;
    int32_t back, pat, e1, e2;
};

// SetDefaults writes each row into all three colour sets, which gives 12 colour trees.
constexpr ColorDefaults kColorDefaults[] = {
    {"selectionColor", 11, 11, 0, 7},
    {"selectionContrast", 0, 15, 7, 7},
    {"actionColor", 15, 11, 0, 7},
    {"actionContrast", 15, 15, 7, 7},
};

// List 2 gives buttons2.
std::string ListName(uint32_t list) { return "buttons" + std::to_string(list); }

}  // namespace

// Every getter and setter below reaches the button through here, so none of them touches the tree
// without the check.
AVTree* CButtonArrayAccessor::Button() const {
    Require(mTree != nullptr, "mTree != 0");
    return mTree;
}

// Writes every field that the getters and setters below use, so a new button can be read back at
// once. The command array starts with one element.
void CButtonArrayAccessor::InitElement() {
    AVTree* button = Button();
    button->SetInt("buttonColor", 1);
    for (const char* edge : {"top", "left", "bottom", "right"}) button->SetInt(edge, 0);
    button->SetBool("selectionAction", false);
    for (const char* key : {"upperButton", "lowerButton", "leftButton", "rightButton"})
        button->SetInt(key, 0);
    ButtonCommandArray commands(button->AddArray("buttonCommand"), 0, mOwner);
    commands.AppendNamed("");
    button->SetBool("editorSelected", false);
    button->SetBool("editorFiltered", false);
    button->SetInt("editorDisplayState", 0);
}

// The edges are stored with SetInt and read back unsigned.
uint32_t CButtonArrayAccessor::GetTop() const { return Button()->Get("top")->GetUInt32(); }
uint32_t CButtonArrayAccessor::GetLeft() const { return Button()->Get("left")->GetUInt32(); }
uint32_t CButtonArrayAccessor::GetBottom() const { return Button()->Get("bottom")->GetUInt32(); }
uint32_t CButtonArrayAccessor::GetRight() const { return Button()->Get("right")->GetUInt32(); }
void CButtonArrayAccessor::SetTop(int32_t value) { Button()->SetInt("top", value); }
void CButtonArrayAccessor::SetLeft(int32_t value) { Button()->SetInt("left", value); }
void CButtonArrayAccessor::SetBottom(int32_t value) { Button()->SetInt("bottom", value); }
void CButtonArrayAccessor::SetRight(int32_t value) { Button()->SetInt("right", value); }
void CButtonArrayAccessor::SetButtonColor(int32_t value) { Button()->SetInt("buttonColor", value); }
void CButtonArrayAccessor::SetUpperButton(int32_t value) { Button()->SetInt("upperButton", value); }
void CButtonArrayAccessor::SetLowerButton(int32_t value) { Button()->SetInt("lowerButton", value); }
void CButtonArrayAccessor::SetLeftButton(int32_t value) { Button()->SetInt("leftButton", value); }
void CButtonArrayAccessor::SetRightButton(int32_t value) { Button()->SetInt("rightButton", value); }
void CButtonArrayAccessor::SetEditorDisplayState(int32_t value) {
    Button()->SetInt("editorDisplayState", value);
}
void CButtonArrayAccessor::SetSelectionAction(bool value) {
    Button()->SetBool("selectionAction", value);
}
void CButtonArrayAccessor::SetEditorSelected(bool value) {
    Button()->SetBool("editorSelected", value);
}
void CButtonArrayAccessor::SetEditorFiltered(bool value) {
    Button()->SetBool("editorFiltered", value);
}

// The command cursor starts at index 0 and shares this cursor's owner.
ButtonCommandArray CButtonArrayAccessor::GetCommands() const {
    return ButtonCommandArray(AsArray(Button()->Get("buttonCommand")), 0, mOwner);
}

// Button() is called only for its check, so a cursor without a button raises here too. GetIndex
// counts from 0, so index 0 is button 1.
int32_t CButtonArrayAccessor::GetButtonNumber() const {
    Button();
    return GetIndex() + 1;
}

CHighlightAccessor::~CHighlightAccessor() = default;

AVTree* CHighlightAccessor::Checked() const {
    Require(mTree != nullptr, "mTree != 0");
    return mTree;
}

// SetColorTree makes the buttonColor1..3 trees as it goes, so they need not exist yet. Each count
// starts at 0 except nButtonGroups, which starts at 1 so that AddButton's group check passes.
void CHighlightAccessor::SetDefaults() {
    AVTree* tree = Checked();
    tree->SetInt("buttonCount", 0);
    tree->SetDouble("time", 0.0);
    tree->SetDouble("duration", 0.0);
    tree->SetDouble("selectDuration", 0.0);
    tree->SetInt("nButtonGroups", 1);
    tree->SetInt("group1DisplayType", 0);
    tree->SetInt("group2DisplayType", 0);
    tree->SetInt("group3DisplayType", 0);
    tree->SetInt("buttonOffset", 0);
    tree->SetInt("nNumericalSelectButtons", 0);
    tree->SetInt("forceSelect", 0);
    tree->SetInt("forceActive", 0);
    for (uint32_t set = 1; set <= 3; ++set) {
        for (const ColorDefaults& colors : kColorDefaults)
            SetColorTree(colors.tree, set, colors.back, colors.pat, colors.e1, colors.e2);
    }
    for (uint32_t list = 1; list <= 3; ++list) tree->AddArray(ListName(list));
}

uint32_t CHighlightAccessor::GetButtonCount() const {
    return Checked()->Get("buttonCount")->GetUInt32();
}

// Writes the count without checking it against the groups or the lists. Only AddButton and
// SetButtonGroupCount check it.
void CHighlightAccessor::SetButtonCount(int32_t count) { Checked()->SetInt("buttonCount", count); }

uint32_t CHighlightAccessor::GetButtonGroupCount() const {
    return Checked()->Get("nButtonGroups")->GetUInt32();
}

// The range is checked before dividing, so count is never 0. Example: with 13 buttons, 3 groups
// fail because 36 / 3 = 12 is below 13, while 2 groups allow 18. A missing buttonCount counts as
// 0.
void CHighlightAccessor::SetButtonGroupCount(int32_t count) {
    AVTree* tree = Checked();
    if (count < 1 || count > 3)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "nButtonGroups " + std::to_string(count) + " is outside 1 to 3");
    const AVTreeNode* buttons = tree->FindChild("buttonCount");
    const int64_t held = buttons != nullptr ? buttons->GetInt() : 0;
    if (held > static_cast<int64_t>(kMaxHighlightButtons) / count)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       std::to_string(count) + " button groups cannot hold " +
                           std::to_string(held) + " buttons each");
    tree->SetInt("nButtonGroups", count);
}

void CHighlightAccessor::SetTime(double seconds) { Checked()->SetDouble("time", seconds); }
void CHighlightAccessor::SetDuration(double seconds) { Checked()->SetDouble("duration", seconds); }
void CHighlightAccessor::SetSelectDuration(double seconds) {
    Checked()->SetDouble("selectDuration", seconds);
}
void CHighlightAccessor::SetGroup1DisplayType(int32_t value) {
    Checked()->SetInt("group1DisplayType", value);
}
void CHighlightAccessor::SetGroup2DisplayType(int32_t value) {
    Checked()->SetInt("group2DisplayType", value);
}
void CHighlightAccessor::SetGroup3DisplayType(int32_t value) {
    Checked()->SetInt("group3DisplayType", value);
}
void CHighlightAccessor::SetButtonOffset(int32_t value) { Checked()->SetInt("buttonOffset", value); }
void CHighlightAccessor::SetNumericalSelectButtons(int32_t value) {
    Checked()->SetInt("nNumericalSelectButtons", value);
}
void CHighlightAccessor::SetForceSelect(int32_t value) { Checked()->SetInt("forceSelect", value); }
void CHighlightAccessor::SetForceActive(int32_t value) { Checked()->SetInt("forceActive", value); }

// The set is checked before any tree is added. The buttonColor<set> tree and the named tree under
// it are made if missing, and existing values are overwritten.
void CHighlightAccessor::SetColorTree(const char* treeName, uint32_t set, int32_t back,
                                      int32_t pat, int32_t e1, int32_t e2) {
    AVTree* tree = Checked();
    Require(set >= 1 && set <= 3, "inFlavor >= 1 && inFlavor <= 3");
    AVTree* colors = tree->GetOrAddTree("buttonColor" + std::to_string(set))->GetOrAddTree(treeName);
    colors->SetInt("e1", e1);
    colors->SetInt("e2", e2);
    colors->SetInt("pat", pat);
    colors->SetInt("back", back);
}

void CHighlightAccessor::SetSelectionColor(uint32_t set, int32_t back, int32_t pat, int32_t e1,
                                           int32_t e2) {
    SetColorTree("selectionColor", set, back, pat, e1, e2);
}
void CHighlightAccessor::SetSelectionContrast(uint32_t set, int32_t back, int32_t pat, int32_t e1,
                                              int32_t e2) {
    SetColorTree("selectionContrast", set, back, pat, e1, e2);
}
void CHighlightAccessor::SetActionColor(uint32_t set, int32_t back, int32_t pat, int32_t e1,
                                        int32_t e2) {
    SetColorTree("actionColor", set, back, pat, e1, e2);
}
void CHighlightAccessor::SetActionContrast(uint32_t set, int32_t back, int32_t pat, int32_t e1,
                                           int32_t e2) {
    SetColorTree("actionContrast", set, back, pat, e1, e2);
}

void CHighlightAccessor::AddButton() {
    AVTree* tree = Checked();
    // The stored group count is checked again before it divides, so a 0 never reaches the
    // division.
    const int32_t groups = tree->Get("nButtonGroups")->GetInt();
    if (groups < 1 || groups > 3)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "nButtonGroups " + std::to_string(groups) + " is outside 1 to 3");
    const int32_t count = tree->Get("buttonCount")->GetInt();
    const int32_t limit = static_cast<int32_t>(kMaxHighlightButtons) / groups;
    // Example: 2 groups give a limit of 36 / 2 = 18, so a count of 17 may grow to 18 and a count
    // of 18 raises. Lists past the group count are left as they are.
    if (count < 0 || count >= limit)
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "a menu with " + std::to_string(groups) + " button group(s) holds at most " +
                           std::to_string(limit) + " buttons");
    // Every list is looked up before any is changed, so a missing list changes nothing.
    AVTreeArray* lists[3] = {};
    for (int32_t list = 1; list <= groups; ++list)
        lists[list - 1] = AsArray(tree->Get(ListName(static_cast<uint32_t>(list))));
    for (int32_t list = 0; list < groups; ++list) {
        Require(lists[list] != nullptr, "button list is an array");
        CButtonArrayAccessor(lists[list], 0, nullptr).AppendNamed("");
    }
    // nNumericalSelectButtons follows the button count, so any value set earlier is replaced.
    tree->SetInt("buttonCount", count + 1);
    tree->SetInt("nNumericalSelectButtons", count + 1);
}

// The button number is checked against 1..36, not against the list's length. The cursor index is
// the button number less 1.
CButtonArrayAccessor CHighlightAccessor::GetButton(uint32_t button, uint32_t list) const {
    AVTree* tree = Checked();
    Require(button >= 1 && button <= kMaxHighlightButtons, "inIndex >= 1 && inIndex <= 36");
    Require(list >= 1 && list <= 3, "inList >= 1 && inList <= 3");
    AVTreeArray* buttons = AsArray(tree->Get(ListName(list)));
    Require(buttons != nullptr, "button list is an array");
    return CButtonArrayAccessor(buttons, static_cast<int>(button) - 1, nullptr);
}

// Sets the same key on button n in each list in use. A group count above 3 still stops at list 3,
// and a count of 0 changes nothing.
void CHighlightAccessor::SetNeighbour(const char* key, uint32_t button, int32_t neighbour) {
    const uint32_t groups = GetButtonGroupCount();
    for (uint32_t list = 1; list <= 3 && list <= groups; ++list) {
        CButtonArrayAccessor cursor = GetButton(button, list);
        // Raises when the cursor has no current button, before anything is set in this list.
        Require(cursor.GetCurrent() != nullptr, "mTree != 0");
        cursor.GetCurrent()->SetInt(key, neighbour);
    }
}

void CHighlightAccessor::SetUpperButton(uint32_t button, int32_t neighbour) {
    SetNeighbour("upperButton", button, neighbour);
}
void CHighlightAccessor::SetLowerButton(uint32_t button, int32_t neighbour) {
    SetNeighbour("lowerButton", button, neighbour);
}
void CHighlightAccessor::SetLeftButton(uint32_t button, int32_t neighbour) {
    SetNeighbour("leftButton", button, neighbour);
}
void CHighlightAccessor::SetRightButton(uint32_t button, int32_t neighbour) {
    SetNeighbour("rightButton", button, neighbour);
}

// Only list 1 is used; the same button's commands in lists 2 and 3 are not read.
ButtonCommandArray CHighlightAccessor::GetButtonCommands(uint32_t button) const {
    return GetButton(button, 1).GetCommands();
}

}  // namespace lumora
