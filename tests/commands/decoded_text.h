// How dvdunauthor writes decoded navigation commands, for the tests that compare its reading of
// our words with what was built.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::testing {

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

/// The link sub-instruction codes that DVD-Video defines.
inline constexpr std::uint32_t kLinkSubInstructions[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 16};

/// The statement of link sub-instruction code.
std::string LinkSubInstruction(std::uint32_t code);

/// The statement of a link to program chain, part of title, program or cell number (link codes
/// 4 to 7), after the highlight button's prefix; a program-chain link carries no button.
std::string LinkStatement(std::uint32_t link_code, std::uint32_t number, std::uint32_t button);

/// "if <condition> { <body> }".
std::string IfStatement(const std::string& condition, const std::string& body);

/// The set-system statement of the streams: audio, subtitle (0x40 added when displayed) and
/// angle, each only when its flag is set; immediate values in hex, else register names.
std::string StreamsStatement(bool direct, bool audio_flag, std::uint32_t audio,
                             bool subpicture_flag, std::uint32_t subpicture, bool display,
                             bool angle_flag, std::uint32_t angle);

/// The set-system statement of the navigation timer and its program chain.
std::string NavigationTimerStatement(bool direct, std::uint32_t timer, std::uint32_t program_chain);

/// The set-system statement of a general register's mode (counter or register) and value.
std::string RegisterModeStatement(bool counter, std::uint32_t reg, bool direct,
                                  std::uint32_t value);

/// The set-system statement of the highlight button, immediate or from a register.
std::string HighlightButtonStatement(bool direct, std::uint32_t value);

/// Text with comments and label lines removed and every run of white space made one space.
std::string NormalisedCommands(const std::string& text);

}  // namespace lumora::testing
