// The navigation commands a generated script uses, written as uncompiled command components.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accessors/command_accessor.h"

namespace lumora::MediaScript {

/// Appends a new uncompiled command element of the name to the array; its accessor.
CCommandAccessor AppendCommand(CCommandArrayAccessor& commands, std::string_view name = {});

/// General register r = v.
void SetRegisterCommand(CCommandAccessor command, int32_t reg, int32_t value);
/// The highlighted button = b.
void SetHighlightButtonCommand(CCommandAccessor command, int32_t button);
/// Jump to the title of program chain P.
void JumpTitleCommand(CCommandAccessor command, const std::string& pgc);
/// Jump to the part of title at entry point E of program chain P.
void JumpPartCommand(CCommandAccessor command, const std::string& pgc, const std::string& entry);
/// Jump to the root menu of title set V.
void JumpRootMenuCommand(CCommandAccessor command, const std::string& vts);
/// Jump to the first-play program chain.
void JumpFirstPlayCommand(CCommandAccessor command);
/// Call the title set's root menu, resuming at the cell of entry point E.
void CallRootMenuCommand(CCommandAccessor command, const std::string& entry);
/// Link to program chain P.
void LinkPGCCommand(CCommandAccessor command, const std::string& pgc);
/// Link to the cell of entry point E.
void LinkCellCommand(CCommandAccessor command, const std::string& entry);
/// Link to program chain P when general register 0 equals v.
void LinkPGCIfEqualCommand(CCommandAccessor command, const std::string& pgc, int32_t value);
/// General register 0 = 0, then link to program chain P.
void SetRegisterAndLinkPGCCommand(CCommandAccessor command, const std::string& pgc);
/// Makes the command run only when general register 1 differs from register 8 (the title was
/// played to its end).
void AddIfPlayedToEnd(CCommandAccessor command);

}  // namespace lumora::MediaScript
