/*
 * Fills the command components of the generated script's navigation. AppendCommand adds a named,
 * uncompiled element and answers its accessor. Each form function then sets the command group and
 * specific command through Kind, followed by the destination, register or comparison fields that
 * command needs. Destinations are passed as names of program chains, entry points or title sets.
 * LinkPGCIfEqualCommand and SetRegisterAndLinkPGCCommand build on other forms. AddIfPlayedToEnd
 * only adds a condition to a command that a form has set.
 */
#include "api/script/command_forms.h"

namespace lumora::MediaScript {

namespace {

// Command groups and their specific commands.
constexpr int32_t kLink = 2;
// Specific codes are meaningful only with their group: kLinkPGCN and kSet are both 4, and
// kJumpVTS_PTT and kSetSystem are both 5.
constexpr int32_t kJump = 3;
constexpr int32_t kSet = 4;
constexpr int32_t kSetSystem = 5;
constexpr int32_t kLinkPGCN = 4;
constexpr int32_t kLinkCN = 7;
constexpr int32_t kJumpTT = 2;
constexpr int32_t kJumpVTS_PTT = 5;
constexpr int32_t kJumpSS = 6;
constexpr int32_t kCallSS = 8;
constexpr int32_t kMove = 1;
constexpr int32_t kSetHighlight = 6;
// Destinations of JumpSS and CallSS.
constexpr int32_t kFirstPlayDomain = 0;
constexpr int32_t kTitleSetMenuDomain = 2;
constexpr int32_t kRootMenu = 3;
// Comparisons.
constexpr int32_t kEqual = 2;
constexpr int32_t kNotEqual = 3;

// Every form goes through here, so the group and the specific command are always written as a
// pair.
void Kind(CCommandAccessor& command, int32_t type, int32_t specific) {
    command.SetCommandType(type);
    command.SetSpecificCommand(specific);
}

}  // namespace

// GetCurrent is read right after AppendNamed, so the accessor addresses the element just appended,
// marked uncompiled.
CCommandAccessor AppendCommand(CCommandArrayAccessor& commands, std::string_view name) {
    commands.AppendNamed(name);
    CCommandAccessor command = commands.GetCurrent();
    command.SetIsCompiled(false);
    return command;
}

// Direct set with a non-system argument, so the value is a constant. For example, reg 0 with value
// 3 gives general register 0 the value 3.
void SetRegisterCommand(CCommandAccessor command, int32_t reg, int32_t value) {
    Kind(command, kSet, kMove);
    command.SetDirectSet(true);
    command.SetIsSetArgSPRM(false);
    command.SetSetArgOne(reg);
    command.SetSetArgTwo(value);
}

void SetHighlightButtonCommand(CCommandAccessor command, int32_t button) {
    Kind(command, kSetSystem, kSetHighlight);
    command.SetDirectSet(true);
    command.SetSetSysHL_BTNN(button);
}

void JumpTitleCommand(CCommandAccessor command, const std::string& pgc) {
    Kind(command, kJump, kJumpTT);
    command.SetMainDestination(pgc);
}

void JumpPartCommand(CCommandAccessor command, const std::string& pgc, const std::string& entry) {
    Kind(command, kJump, kJumpVTS_PTT);
    command.SetMainDestination(pgc);
    command.SetSubDestination(entry);
}

void JumpRootMenuCommand(CCommandAccessor command, const std::string& vts) {
    Kind(command, kJump, kJumpSS);
    command.SetMainDestination(vts);
    command.SetDomainID(kTitleSetMenuDomain);
    command.SetMenuID(kRootMenu);
}

void JumpFirstPlayCommand(CCommandAccessor command) {
    Kind(command, kJump, kJumpSS);
    command.SetDomainID(kFirstPlayDomain);
}

void CallRootMenuCommand(CCommandAccessor command, const std::string& entry) {
    Kind(command, kJump, kCallSS);
    command.SetDomainID(kTitleSetMenuDomain);
    command.SetMenuID(kRootMenu);
    command.SetSubDestination(entry);
    // The call names no program chain: the main destination is set to the empty string, and the
    // entry goes into the sub-destination.
    command.SetMainDestination("");
}

void LinkPGCCommand(CCommandAccessor command, const std::string& pgc) {
    Kind(command, kLink, kLinkPGCN);
    command.SetMainDestination(pgc);
}

void LinkCellCommand(CCommandAccessor command, const std::string& entry) {
    Kind(command, kLink, kLinkCN);
    command.SetMainDestination(entry);
}

// Builds the plain link first, then adds a direct comparison of general register 0 with the
// constant. For example, value 2 links only when register 0 holds 2.
void LinkPGCIfEqualCommand(CCommandAccessor command, const std::string& pgc, int32_t value) {
    LinkPGCCommand(command, pgc);
    command.SetComparisonType(kEqual);
    command.SetDirectCompare(true);
    command.SetIsCompArgSPRM(false);
    command.SetCompArgOne(0);
    command.SetCompArgTwo(value);
}

// A Set command that carries a link type: register 0 is zeroed, and the link to the program chain
// follows in the same command.
void SetRegisterAndLinkPGCCommand(CCommandAccessor command, const std::string& pgc) {
    SetRegisterCommand(command, 0, 0);
    command.SetLinkType(kLinkPGCN);
    command.SetMainDestination(pgc);
}

// Writes only the comparison fields, leaving kind and destination to another form. DirectCompare
// false compares a register with a register, here 1 against 8.
void AddIfPlayedToEnd(CCommandAccessor command) {
    command.SetComparisonType(kNotEqual);
    command.SetDirectCompare(false);
    command.SetIsCompArgSPRM(false);
    command.SetCompArgOne(1);
    command.SetCompArgTwo(8);
}

}  // namespace lumora::MediaScript
