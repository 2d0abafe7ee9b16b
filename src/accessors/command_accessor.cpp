/*
 * Implements the command element accessor and the cursor over command arrays. One X-macro list
 * names each field of "components" with its setter suffix, type and child name. The list is
 * expanded three times: to define a key per field, to reset every field in InitDefaults, and to
 * define every setter. Adding an entry to the list therefore adds all three at once. The compiled
 * word under "command" is stored apart from the fields as a 64-bit integer shown in hex, and the
 * array cursor's InitElement runs InitDefaults on each new element.
 */
#include "accessors/command_accessor.h"

#include "accessors/accessor_support.h"
#include "tree/accessor.h"

namespace lumora {

namespace {

// The fields of "components" in the order of the command table: setter suffix, value type and
// child name. Every default is the type's zero value.
#define LUMORA_COMMAND_COMPONENTS(X)                   \
    X(CommandType, int32_t, "commandType")             \
    X(SpecificCommand, int32_t, "specificCommand")     \
    X(MainDestination, std::string, "mainDestination") \
    X(SubDestination, std::string, "subDestination")   \
    X(DestinationTrack, int32_t, "destinationTrack")   \
    X(GPRMDestination, int32_t, "GPRMDestination")     \
    X(HasLink, bool, "hasLink")                        \
    X(LinkType, int32_t, "linkType")                   \
    X(ComparisonType, int32_t, "comparisonType")       \
    X(DirectCompare, bool, "directCompare")            \
    X(IsCompArgSPRM, bool, "isCompArgSPRM")            \
    X(CompArgOne, int32_t, "compArgOne")               \
    X(CompArgTwo, int32_t, "compArgTwo")               \
    X(DirectSet, bool, "directSet")                    \
    X(IsSetArgSPRM, bool, "isSetArgSPRM")              \
    X(SetArgOne, int32_t, "setArgOne")                 \
    X(SetArgTwo, int32_t, "setArgTwo")                 \
    X(HighlightButton, int32_t, "highlightButton")     \
    X(CommandNum, int32_t, "commandNum")               \
    X(ParentalLevel, int32_t, "parentalLevel")         \
    X(DomainID, int32_t, "domainID")                   \
    X(MenuID, int32_t, "menuID")                       \
    X(AFlag, bool, "AFlag")                            \
    X(SPFlag, bool, "SPFlag")                          \
    X(AGLFlag, bool, "AGLFlag")                        \
    X(ASTN, int32_t, "ASTN")                           \
    X(SP_DISP_FLAG, bool, "SP_DISP_FLAG")              \
    X(SPSTN, int32_t, "SPSTN")                         \
    X(AGLN, int32_t, "AGLN")                           \
    X(NV_TMR, int32_t, "NV_TMR")                       \
    X(InitialValue, int32_t, "initialValue")           \
    X(ModeTimer, bool, "modeTimer")                    \
    X(GPRM, int32_t, "GPRM")                           \
    X(ACH4_mix_ACH0, bool, "ACH4_mix_ACH0")            \
    X(ACH3_mix_ACH0, bool, "ACH3_mix_ACH0")            \
    X(ACH2_mix_ACH0, bool, "ACH2_mix_ACH0")            \
    X(ACH4_mix_ACH1, bool, "ACH4_mix_ACH1")            \
    X(ACH3_mix_ACH1, bool, "ACH3_mix_ACH1")            \
    X(ACH2_mix_ACH1, bool, "ACH2_mix_ACH1")            \
    X(SetSysHL_BTNN, int32_t, "SetSysHL_BTNN")         \
    X(LinkSIns, int32_t, "linkSIns")

// Each key pairs the child name with the type's zero value. A setter given that value removes the
// child, so "components" holds only the fields that differ from their defaults.
#define LUMORA_COMPONENT_KEY(Field, Type, Name) \
    const AccessorComponentKey<Type> k##Field##Key(Name, Type{});
LUMORA_COMMAND_COMPONENTS(LUMORA_COMPONENT_KEY)
#undef LUMORA_COMPONENT_KEY

}  // namespace

CCommandAccessor::~CCommandAccessor() = default;

AVTree* CCommandAccessor::Components() const {
    // A setter never creates "components": an element without it is not a command element.
    return RequireTree(mTree)->Get("components")->AsTree();
}

void CCommandAccessor::InitDefaults() {
    // Called first, so a missing element raises before anything is written; the lines after it use
    // mTree directly.
    RequireTree(mTree);
    // The order matters: "components" has to exist before the field resets below, because each
    // setter goes through Components(), which raises when it is absent.
    SetCommand(0);
    SetIsCompiled(false);
    mTree->GetOrAddTree("components");
// Each field is reset to its zero value, which removes any leftover child of a listed field when
// the element is reused.
#define LUMORA_RESET_COMPONENT(Field, Type, Name) Set##Field(Type{});
    LUMORA_COMMAND_COMPONENTS(LUMORA_RESET_COMPONENT)
#undef LUMORA_RESET_COMPONENT
}

uint64_t CCommandAccessor::GetCommand() const {
    return RequireTree(mTree)->Get("command")->GetUInt64();
}

void CCommandAccessor::SetCommand(uint64_t word) {
    // The cast keeps all 64 bits, so a word with the top bit set is stored as a negative int64.
    // SetDisplay then marks the stored node for hexadecimal display.
    AVTreeNode* command = RequireTree(mTree)->SetInt64("command", static_cast<int64_t>(word));
    command->SetDisplay(kDisplayHex);
}

void CCommandAccessor::SetIsCompiled(bool compiled) {
    RequireTree(mTree)->SetBool("isCompiled", compiled);
}

// Each generated setter calls Components() afresh, so it writes to the current element and raises
// when that element has no "components".
#define LUMORA_COMPONENT_SETTER(Field, Type, Name)  \
    void CCommandAccessor::Set##Field(Type value) { \
        k##Field##Key.Set(Components(), value);     \
    }
LUMORA_COMMAND_COMPONENTS(LUMORA_COMPONENT_SETTER)
#undef LUMORA_COMPONENT_SETTER

#undef LUMORA_COMMAND_COMPONENTS

void ArrayAccessor<CCommandAccessor>::InitElement() {
    // Every new array element gets the full set of command defaults through the accessor for that
    // element.
    GetCurrent().InitDefaults();
}

}  // namespace lumora
