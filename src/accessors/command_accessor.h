// The accessor of one navigation command element of the script, and the cursor over an array of
// them ("PreCommand", "PostCommand", "CellCommand", a button event's "Command", a highlight
// button's "buttonCommand").
#pragma once

#include <cstdint>
#include <string>

#include "tree/array_accessor.h"

namespace lumora {

/// One command element: the compiled word under "command" (0 until compiled, written in "$"
/// form), "isCompiled", and the command's fields under "components", one child per field whose
/// value differs from its default. A value object; invalid once its element is gone.
class CCommandAccessor {
  public:
    explicit CCommandAccessor(AVTree* element = nullptr, AVTree* scriptRoot = nullptr)
        : mTree(element), mScriptRoot(scriptRoot) {}
    CCommandAccessor(const CCommandAccessor&) = default;
    CCommandAccessor& operator=(const CCommandAccessor&) = default;
    virtual ~CCommandAccessor();

    /// Gives a new element "command" 0, "isCompiled" false and an empty "components".
    virtual void InitDefaults();

    /// The compiled word; the tree's not-found error when "command" is absent.
    uint64_t GetCommand() const;
    /// Stores the compiled word, written in hexadecimal form.
    void SetCommand(uint64_t word);
    /// Stores "isCompiled"; false is stored too.
    void SetIsCompiled(bool compiled);

    // One setter per field of "components": the default (0, false, empty) removes the child.
    // Each raises the tree's not-found error naming "components" when the element has none.
    void SetCommandType(int32_t value);
    void SetSpecificCommand(int32_t value);
    void SetMainDestination(std::string value);
    void SetSubDestination(std::string value);
    void SetDestinationTrack(int32_t value);
    void SetGPRMDestination(int32_t value);
    void SetHasLink(bool value);
    void SetLinkType(int32_t value);
    void SetComparisonType(int32_t value);
    void SetDirectCompare(bool value);
    void SetIsCompArgSPRM(bool value);
    void SetCompArgOne(int32_t value);
    void SetCompArgTwo(int32_t value);
    void SetDirectSet(bool value);
    void SetIsSetArgSPRM(bool value);
    void SetSetArgOne(int32_t value);
    void SetSetArgTwo(int32_t value);
    void SetHighlightButton(int32_t value);
    void SetCommandNum(int32_t value);
    void SetParentalLevel(int32_t value);
    void SetDomainID(int32_t value);
    void SetMenuID(int32_t value);
    void SetAFlag(bool value);
    void SetSPFlag(bool value);
    void SetAGLFlag(bool value);
    void SetASTN(int32_t value);
    void SetSP_DISP_FLAG(bool value);
    void SetSPSTN(int32_t value);
    void SetAGLN(int32_t value);
    void SetNV_TMR(int32_t value);
    void SetInitialValue(int32_t value);
    void SetModeTimer(bool value);
    void SetGPRM(int32_t value);
    void SetACH4_mix_ACH0(bool value);
    void SetACH3_mix_ACH0(bool value);
    void SetACH2_mix_ACH0(bool value);
    void SetACH4_mix_ACH1(bool value);
    void SetACH3_mix_ACH1(bool value);
    void SetACH2_mix_ACH1(bool value);
    void SetSetSysHL_BTNN(int32_t value);
    void SetLinkSIns(int32_t value);

    AVTree* GetTree() const { return mTree; }
    /// The script root of the array cursor this accessor was made from (may be null).
    AVTree* GetScriptRoot() const { return mScriptRoot; }

  private:
    AVTree* Components() const;

    AVTree* mTree;
    AVTree* mScriptRoot;
};

/// The cursor over an array of command elements: new elements get the command defaults, and the
/// current element is handed out as a CCommandAccessor whose script root is the cursor's owner.
template <>
class ArrayAccessor<CCommandAccessor> : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    void InitElement() override;
    /// The current command (an accessor without element when there is none).
    CCommandAccessor GetCurrent() const { return CCommandAccessor(mTree, mOwner); }
    CCommandAccessor Current() const { return GetCurrent(); }
    /// The current command element itself.
    AVTree* GetCurrentTree() const { return mTree; }
};

using CCommandArrayAccessor = ArrayAccessor<CCommandAccessor>;

}  // namespace lumora
