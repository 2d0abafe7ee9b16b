/*
 * Rebuilds, from a command's field values, the text dvdunauthor writes for decoded navigation
 * commands, so tests can state the reading they expect for each word. The parts compose: register
 * names feed conditions, set statements and system-set statements; a condition and a body form an
 * if statement; and the highlight-button prefix goes in front of the chapter, program and cell
 * links. NormalisedCommands brings both the expected text and dvdunauthor's XML to one form:
 * comments and label-only lines removed, white space collapsed to single spaces, and the ends
 * trimmed. After that, the two can be compared as plain strings.
 */
#include "decoded_text.h"

#include <cstdio>
#include <regex>

namespace lumora::testing {

std::string RegisterName(std::uint16_t operand) {
    // The low five bits give the register number, and bit 0x80 marks a system register. For
    // example, 0x03 gives "g3" and 0x88 gives system register 8, "button".
    const unsigned number = operand & 0x1F;
    // Appending to a named string avoids a false -Wrestrict of GCC 12 on "g" + std::string.
    std::string name((operand & 0x80) == 0 ? "g" : "s");
    if ((operand & 0x80) == 0) return name.append(std::to_string(number));
    // Only some system registers have names; any other prints as "sN", so 0x89 gives "s9".
    switch (number) {
        case 1:
            return "audio";
        case 2:
            return "subtitle";
        case 3:
            return "angle";
        case 8:
            return "button";
        case 20:
            return "region";
        default:
            return name.append(std::to_string(number));
    }
}

std::string MenuName(std::uint32_t menu) {
    static const char* const kNames[] = {"title", "root", "subtitle", "audio", "angle", "ptt"};
    // The menu must be 2..7 and indexes the table at menu - 2. Menu 3 gives kNames[1], "root", as
    // in "call menu entry root".
    return kNames[menu - 2];
}

std::string Condition(std::uint32_t compare_operator, const std::string& a, const std::string& b) {
    // Indexed by operator. Slot 0 is never used, and slot 1 is handled on the next line.
    static const char* const kOperators[] = {"", "and", "==", "!=", "ge", "gt", "le", "lt"};
    // Operator 1 is a bitwise test against zero. For example, g2 and button give "((g2 and button)
    // != 0)".
    if (compare_operator == 1) return "((" + a + " and " + b + ") != 0)";
    // For example, operator 2 with g3 and 500 gives "(g3 == 500)".
    return "(" + a + " " + kOperators[compare_operator] + " " + b + ")";
}

std::string SetStatement(std::uint32_t set_operator, const std::string& destination,
                         const std::string& source) {
    // Slots 0..2 and 8 are empty because those operators have their own cases below. The others
    // are arithmetic or bitwise operators written in compound form.
    static const char* const kOperators[] = {"",  "",  "", "+",   "-",  "*",
                                             "/", "%", "", "and", "or", "xor"};
    switch (set_operator) {
        case 1:
            return destination + " = " + source + ";";
        case 2:
            return "swap(" + destination + ", " + source + ");";
        case 8:
            return destination + " = random(" + source + ");";
        default:
            // For example, operator 3 on g1 with source 5 gives "g1 = g1 + 5;".
            return destination + " = " + destination + " " + kOperators[set_operator] + " " +
                   source + ";";
    }
}

std::string ButtonPrefix(std::uint32_t button) {
    // Button 0 means no highlight, so nothing is added. Button 1 gives "button = 1k; " with the
    // trailing space before the jump.
    return button == 0 ? "" : "button = " + std::to_string(button) + "k; ";
}

std::string LinkSubInstruction(std::uint32_t code) {
    switch (code) {
        case 1:
            return "jump cell top;";
        case 2:
            return "jump next cell;";
        case 3:
            return "jump prev cell;";
        case 5:
            return "jump program top;";
        case 6:
            return "jump next program;";
        case 7:
            return "jump prev program;";
        case 9:
            return "jump pgc top;";
        case 10:
            return "jump next pgc;";
        case 11:
            return "jump prev pgc;";
        case 12:
            return "jump up pgc;";
        case 13:
            return "jump pgc tail;";
        case 16:
            return "resume;";
        // Codes outside kLinkSubInstructions give an empty string, so callers should draw codes
        // from that list.
        default:
            return "";
    }
}

std::string LinkStatement(std::uint32_t link_code, std::uint32_t number, std::uint32_t button) {
    const std::string n = std::to_string(number) + ";";
    // Link code 4 ignores the button. Any code other than 4, 5 or 6 is written as a cell link,
    // which covers code 7.
    switch (link_code) {
        case 4:
            return "jump pgc " + n;
        case 5:
            // For example, code 5, number 2 and button 1 give "button = 1k; jump chapter 2;".
            return ButtonPrefix(button) + "jump chapter " + n;
        case 6:
            return ButtonPrefix(button) + "jump program " + n;
        default:
            return ButtonPrefix(button) + "jump cell " + n;
    }
}

std::string IfStatement(const std::string& condition, const std::string& body) {
    return "if " + condition + " { " + body + " }";
}

std::string StreamsStatement(bool direct, bool audio_flag, std::uint32_t audio,
                             bool subpicture_flag, std::uint32_t subpicture, bool display,
                             bool angle_flag, std::uint32_t angle) {
    // Immediate values are printed in hex. Otherwise the value is a register operand and is
    // printed by its name.
    auto value = [direct](std::uint32_t v) {
        if (!direct) return RegisterName(static_cast<std::uint16_t>(v));
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", v);
        return std::string(text);
    };
    std::string text;
    if (audio_flag) text += "audio = " + value(audio) + "; ";
    // Display adds 0x40. Stream 1 shown gives "subtitle = 0x41;", as in the compiled-command
    // table.
    if (subpicture_flag) text += "subtitle = " + value(subpicture | (display ? 0x40 : 0)) + "; ";
    if (angle_flag) text += "angle = " + value(angle) + "; ";
    // Drops the space after the last "; ". With no flag set, the result stays empty.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string NavigationTimerStatement(bool direct, std::uint32_t timer,
                                     std::uint32_t program_chain) {
    // The timer is written as s9 and its program chain as s10. Direct timer 10 with chain 2 gives
    // "s9 = 10; s10 = 2;".
    return "s9 = " +
           (direct ? std::to_string(timer) : RegisterName(static_cast<std::uint16_t>(timer))) +
           "; s10 = " + std::to_string(program_chain) + ";";
}

std::string RegisterModeStatement(bool counter, std::uint32_t reg, bool direct,
                                  std::uint32_t value) {
    // For example, counter mode on register 2 with direct value 300 gives "counter g2 = 300;".
    return std::string(counter ? "counter " : "register ") +
           RegisterName(static_cast<std::uint16_t>(reg)) + " = " +
           (direct ? std::to_string(value) : RegisterName(static_cast<std::uint16_t>(value))) + ";";
}

std::string HighlightButtonStatement(bool direct, std::uint32_t value) {
    // An immediate button carries the "k" suffix, while a register source is printed bare, e.g.
    // "button = g4;".
    return direct ? "button = " + std::to_string(value) + "k;"
                  : "button = " + RegisterName(static_cast<std::uint16_t>(value)) + ";";
}

std::string NormalisedCommands(const std::string& text) {
    // Removes XML comments; the lazy match stops at the first closing marker, even across lines.
    std::string out = std::regex_replace(text, std::regex("<!--[\\s\\S]*?-->"), "");
    // Removes lines that hold only a label such as "l0:" but keeps the newline before them, so
    // neighbouring lines stay apart. Label references inside "goto l0;" are untouched.
    out = std::regex_replace(out, std::regex("(^|\n)[ \t]*l[0-9]+:[ \t]*(?=\n)"), "$1");
    out = std::regex_replace(out, std::regex("[ \t\r\n]+"), " ");
    // Some forms put a space before the closing parenthesis of a condition.
    out = std::regex_replace(out, std::regex(" \\)"), ")");
    // Trims leading and trailing spaces. Text that is all white space becomes empty.
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace lumora::testing
