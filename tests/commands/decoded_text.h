// How dvdunauthor writes decoded navigation commands, for the tests that compare its reading of
// our words with what was built.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::test {

/// dvdunauthor's name of a register operand byte (general "gN", system by name or "sN").
std::string RegisterName(std::uint16_t operand);

/// The name of menu 2..7 in "menu entry <name>".
std::string MenuName(std::uint32_t menu);

/// The condition "(A op B)" of compare operator 1..7; operator 1 is a bitwise test.
std::string Condition(std::uint32_t compare_operator, const std::string& a, const std::string& b);

/// The decoded statement of set operator 1..11 on register destination with the source text.
std::string SetStatement(std::uint32_t set_operator, const std::string& destination,
                         const std::string& source);

/// "button = Nk; " for a highlight button, or nothing for button 0.
std::string ButtonPrefix(std::uint32_t button);

/// The statement of link sub-instruction code.
std::string LinkSubInstruction(std::uint32_t code);

/// Text with comments and label lines removed and every run of white space made one space.
std::string NormalisedCommands(const std::string& text);

}  // namespace lumora::test
