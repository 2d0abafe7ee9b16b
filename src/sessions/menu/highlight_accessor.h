// Accessors of a menu's highlight value tree: timing, button groups, colour sets and buttons.
#pragma once

#include <cstdint>

#include "accessors/command_accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// The most buttons a highlight can hold, shared by all of its button groups.
inline constexpr uint32_t kMaxHighlightButtons = 36;

/// The commands of a button: new elements get the command defaults.
using ButtonCommandArray = CCommandArrayAccessor;

/// A cursor over one button list ("buttons1".."buttons3"); the button operations act on the
/// current button. Operations without a current button raise the "mTree != 0" check.
class CButtonArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// A new button: colour set 1, an empty rectangle, no neighbours, one default command.
    void InitElement() override;

    uint32_t GetTop() const;
    uint32_t GetLeft() const;
    uint32_t GetBottom() const;
    uint32_t GetRight() const;
    void SetTop(int32_t value);
    void SetLeft(int32_t value);
    void SetBottom(int32_t value);
    void SetRight(int32_t value);
    void SetButtonColor(int32_t value);
    void SetUpperButton(int32_t value);
    void SetLowerButton(int32_t value);
    void SetLeftButton(int32_t value);
    void SetRightButton(int32_t value);
    void SetEditorDisplayState(int32_t value);
    void SetSelectionAction(bool value);
    void SetEditorSelected(bool value);
    void SetEditorFiltered(bool value);
    /// The button's commands, positioned on the first.
    ButtonCommandArray GetCommands() const;
    /// The 1-based number of the current button.
    int32_t GetButtonNumber() const;

  private:
    AVTree* Button() const;
};

/// A view of a highlight node. Every operation first checks that there is a node; numbers
/// outside their ranges (buttons 1..36, lists and colour sets 1..3) are refused by checks that
/// raise, so data from a script can never end the process.
class CHighlightAccessor {
  public:
    explicit CHighlightAccessor(AVTree* highlight = nullptr) : mTree(highlight) {}
    CHighlightAccessor(const CHighlightAccessor&) = default;
    CHighlightAccessor& operator=(const CHighlightAccessor&) = default;
    virtual ~CHighlightAccessor();

    /// Fills a new, empty highlight node with the defaults, the three colour sets and the three
    /// empty button lists.
    void SetDefaults();
    uint32_t GetButtonCount() const;
    void SetButtonCount(int32_t count);
    uint32_t GetButtonGroupCount() const;
    /// Refuses ('DVer' kSubpictureTableOverflow) a count outside 1..3 or one whose groups cannot
    /// hold the buttons.
    void SetButtonGroupCount(int32_t count);
    void SetTime(double seconds);
    void SetDuration(double seconds);
    void SetSelectDuration(double seconds);
    void SetGroup1DisplayType(int32_t value);
    void SetGroup2DisplayType(int32_t value);
    void SetGroup3DisplayType(int32_t value);
    void SetButtonOffset(int32_t value);
    void SetNumericalSelectButtons(int32_t value);
    void SetForceSelect(int32_t value);
    void SetForceActive(int32_t value);
    void SetSelectionColor(uint32_t set, int32_t back, int32_t pat, int32_t e1, int32_t e2);
    void SetSelectionContrast(uint32_t set, int32_t back, int32_t pat, int32_t e1, int32_t e2);
    void SetActionColor(uint32_t set, int32_t back, int32_t pat, int32_t e1, int32_t e2);
    void SetActionContrast(uint32_t set, int32_t back, int32_t pat, int32_t e1, int32_t e2);
    /// Appends a button to every list in use; 'DVer' kSubpictureTableOverflow, before anything is
    /// written, when the groups in use already hold 36 / groups buttons each.
    void AddButton();
    /// A cursor on button n of list l (none on an empty list).
    CButtonArrayAccessor GetButton(uint32_t button, uint32_t list) const;
    void SetUpperButton(uint32_t button, int32_t neighbour);
    void SetLowerButton(uint32_t button, int32_t neighbour);
    void SetLeftButton(uint32_t button, int32_t neighbour);
    void SetRightButton(uint32_t button, int32_t neighbour);
    /// The commands of a button in list 1, positioned on the first.
    ButtonCommandArray GetButtonCommands(uint32_t button) const;

    AVTree* Tree() const { return mTree; }

  private:
    AVTree* Checked() const;
    void SetColorTree(const char* treeName, uint32_t set, int32_t back, int32_t pat, int32_t e1,
                      int32_t e2);
    void SetNeighbour(const char* key, uint32_t button, int32_t neighbour);

    AVTree* mTree;
};

}  // namespace lumora
