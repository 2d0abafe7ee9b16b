// The command compiler: components of a command element in, the navigation word out, with
// destinations numbered through the script and every refusal leaving the element as it was.
#include "commands/command_compiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "compiler_script.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

using testing::CompilerScript;

// Formats a 64-bit word as its eight bytes in uppercase hex, most significant first, separated by
// single spaces, so that expected words can be written as plain byte strings. For example,
// 0x2004000000000003 gives "20 04 00 00 00 00 00 03".
std::string Hex(std::uint64_t word) {
    // Eight bytes take 16 hex digits, plus 7 separating spaces and the terminating NUL, which is
    // exactly 24 characters.
    char text[24];
    // Each argument shifts the wanted byte down to the bottom and masks it with 0xFF. The cast to
    // unsigned matches what %02X expects, so each byte prints as exactly two digits.
    std::snprintf(
        text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X",
        static_cast<unsigned>(word >> 56) & 0xFF, static_cast<unsigned>(word >> 48) & 0xFF,
        static_cast<unsigned>(word >> 40) & 0xFF, static_cast<unsigned>(word >> 32) & 0xFF,
        static_cast<unsigned>(word >> 24) & 0xFF, static_cast<unsigned>(word >> 16) & 0xFF,
        static_cast<unsigned>(word >> 8) & 0xFF, static_cast<unsigned>(word) & 0xFF);
    // The char array is copied into the returned std::string up to its NUL.
    return text;
}

/// The audio zone plan as the compiler sees it: display lists, programs and cells by name.
class FakeAudioContext : public CommandAudioContext {
  public:
    // Only "dlist2" is known here and answers 2; any other name answers -1. The audio test expects
    // -1 to become the error "Failed to find DLIST <name>".
    int32_t FindDisplayListNumber(std::string_view list) const override {
        return list == "dlist2" ? 2 : -1;
    }
    // Only "pg3" is known and answers program 3; any other name answers -1, which the audio test
    // expects to surface as "Failed to find program <name>".
    int32_t FindProgramNumber(std::string_view program) const override {
        return program == "pg3" ? 3 : -1;
    }
    // Cell 4 is found only when both names match, so "cell4" under any program other than "pg3"
    // also answers -1. The audio test expects "Failed to find cell cell9 in program pg3" for an
    // unknown cell.
    int32_t FindCellNumber(std::string_view program, std::string_view cell) const override {
        return program == "pg3" && cell == "cell4" ? 4 : -1;
    }
};

/// Compiles the command in the program chain (or, with a context, as an audio button command)
/// and answers its word as bytes, or the error's text.
std::string Compiled(CompilerScript& script, const CommandAudioContext* audio = nullptr) {
    // The caught error's text is returned in place of a word, so one string comparison covers both
    // the accepted and the refused cases. Look-up errors from the tree arrive without the "Command
    // Builder error" prefix, as the pgc99 and pg7 cases expect.
    try {
        // With an audio context, the compiler is built from the context instead of the command's
        // program chain. This is what switches it to numbering button commands through the audio
        // plan.
        if (audio != nullptr) {
            CCommandCompiler(script.Command(), audio).Compile();
        } else {
            CCommandCompiler(script.Command(), script.PGC()).Compile();
        }
    } catch (const std::exception& error) {
        // The whole message is returned and the tests compare it in full. An expected text such as
        // "Command Builder error : goTo " must therefore match exactly, trailing space included.
        return error.what();
    }
    // A word only counts as compiled if the command's flag is set too. Otherwise this sentinel
    // text is returned, and it matches no expected word or error.
    if (!script.Command().GetIsCompiled()) return "not marked compiled";
    return Hex(script.Command().GetCommand());
}

// One parameterised case. what labels the case, pgc names the program chain whose command is
// compiled, and components is the text placed inside the components block. expected is either the
// word as Hex prints it or the exact error text.
struct Case {
    // Label of the case; the assertions do not read it.
    const char* what;
    // Name of the program chain in the script whose command element is compiled.
    const char* pgc;
    // Assignments spliced between "components = { " and " };" when the script is built.
    const char* components;
    // Either the eight hex bytes of the word or the complete error message.
    const char* expected;
};

// Serialises the whole script tree from its root into one string. Two snapshots taken before and
// after a compile are then equal only if nothing anywhere in the script changed.
std::string ScriptText(const CompilerScript& script) {
    std::ostringstream out;
    WriteAVTree(out, *script.Root());
    return out.str();
}

// Parameterised fixture; each INSTANTIATE_TEST_SUITE_P group below feeds its Case values through
// the single TEST_P body.
class CompilesTo : public ::testing::TestWithParam<Case> {};

// A refusal leaves the whole script as it was, the command's old word and flag included.
TEST_P(CompilesTo, TheWordOrTheRefusal) {
    // The case comes from the instantiation group currently running.
    const Case& c = GetParam();
    // The command starts with word 77 and no compiled flag, so a refusal that leaves the element
    // alone is visible. Hex(77) is "00 00 00 00 00 00 00 4D", which differs from every expected
    // word and error.
    CompilerScript script(c.pgc,
                          "command = 77; components = { " + std::string(c.components) + " };");
    // The snapshot must be taken before Compiled runs, because a successful compile rewrites the
    // word and the flag.
    const std::string before = ScriptText(script);
    // Either the new word as hex or the refusal text.
    const std::string result = Compiled(script);
    // The components text is streamed into the failure message so a failing case can be told apart
    // from the others in its group.
    EXPECT_EQ(result, c.expected) << c.components;
    // The result equals the command's current word only when the compile succeeded, and a success
    // legitimately changes the tree, so the check is skipped then. For a refusal such as "link
    // code 9 makes no link.", the text differs from Hex(77), so the whole tree must equal the
    // earlier snapshot.
    if (result != Hex(script.Command().GetCommand()))
        EXPECT_EQ(ScriptText(script), before) << c.components;
}

// The words whose bytes are known, made from script elements.
INSTANTIATE_TEST_SUITE_P(
    KnownWords, CompilesTo,
    ::testing::Values(
        Case{"LinkPGCN 3", "pgc3",
             R"(commandType = 2; specificCommand = 4; mainDestination = "pgc5";)",
             "20 04 00 00 00 00 00 03"},
        Case{"JumpTT 1", "pgc1",
             R"(commandType = 3; specificCommand = 2; mainDestination = "pgc3";)",
             "30 02 00 00 00 01 00 00"},
        Case{"Exit", "pgc3", "commandType = 3; specificCommand = 1;", "30 01 00 00 00 00 00 00"},
        Case{"CallSS title set root menu, resume cell 1", "pgc3",
             R"(commandType = 3; specificCommand = 8; domainID = 2; menuID = 3;
            subDestination = "bp1";)",
             "30 08 00 00 01 83 00 00"},
        Case{"Mov GPRM15 = 5", "pgc3",
             "commandType = 4; specificCommand = 1; directSet = 1; setArgOne = 15; setArgTwo = 5;",
             "71 00 00 0F 00 05 00 00"},
        Case{"SetHL_BTNN 1", "pgc6",
             "commandType = 5; specificCommand = 6; directSet = 1; SetSysHL_BTNN = 1;",
             "56 00 00 00 04 00 00 00"}));

// Words whose targets are numbered by position in the script. The expected words show bp3 as
// program 2 of pgc3, and pgc4 as the second title pointer. JumpSS packs the domain into the top
// two bits and the menu into the low four: domain 1 with menu 2 gives 42, domain 2 with menu 3
// gives 83, and domain 3 gives C0. Buttons sit two bits up, so button 1 gives 04.
INSTANTIATE_TEST_SUITE_P(
    Destinations, CompilesTo,
    ::testing::Values(
        Case{"JumpTT to a chain of no title jumps to title 1", "pgc1",
             R"(commandType = 3; specificCommand = 2; mainDestination = "pgc2";)",
             "30 02 00 00 00 01 00 00"},
        Case{"JumpVTS_TT: tt2 is the second title of vts1", "pgc3",
             R"(commandType = 3; specificCommand = 3; mainDestination = "pgc4";)",
             "30 03 00 00 00 02 00 00"},
        Case{"JumpVTS_PTT: bp3 names the second part", "pgc4",
             R"(commandType = 3; specificCommand = 5; mainDestination = "pgc3";
            subDestination = "bp3";)",
             "30 05 00 02 00 01 00 00"},
        Case{"JumpSS to the first-play chain", "pgc6",
             "commandType = 3; specificCommand = 6; domainID = 0;", "30 06 00 00 00 00 00 00"},
        Case{"JumpSS to a video manager menu by its menu", "pgc6",
             "commandType = 3; specificCommand = 6; domainID = 1; menuID = 2;",
             "30 06 00 00 00 42 00 00"},
        Case{"JumpSS to a video manager menu chain: srp11 is its second pointer", "pgc3",
             R"(commandType = 3; specificCommand = 6; domainID = 3; menuID = 0;
            mainDestination = "pgc9";)",
             "30 06 00 02 00 C0 00 00"},
        Case{"JumpSS from an audio manager menu counts the audio manager's pointers", "pgc8",
             R"(commandType = 3; specificCommand = 6; domainID = 3; mainDestination = "pgc10";)",
             "30 06 00 02 00 C0 00 00"},
        Case{"JumpSS to the menus of title set 2", "pgc3",
             R"(commandType = 3; specificCommand = 6; domainID = 2; menuID = 3;
            mainDestination = "vts2";)",
             "30 06 00 01 02 83 00 00"},
        Case{"CallSS to a video manager chain", "pgc3",
             R"(commandType = 3; specificCommand = 8; domainID = 3; mainDestination = "pgc2";
            subDestination = "bp3";)",
             "30 08 00 01 03 C0 00 00"},
        Case{"LinkPGCN in a title set menu", "pgc6",
             R"(commandType = 2; specificCommand = 4; mainDestination = "pgc6";)",
             "20 04 00 00 00 00 00 01"},
        Case{"LinkPGCN in the video manager menus", "pgc2",
             R"(commandType = 2; specificCommand = 4; mainDestination = "pgc9";)",
             "20 04 00 00 00 00 00 02"},
        Case{
            "LinkPTTN with button 1", "pgc3",
            R"(commandType = 2; specificCommand = 5; mainDestination = "bp3"; highlightButton = 1;)",
            "20 05 00 00 00 00 04 02"},
        Case{"LinkPGN: bp3 is program 2", "pgc3",
             R"(commandType = 2; specificCommand = 6; mainDestination = "bp3";)",
             "20 06 00 00 00 00 00 02"},
        Case{"LinkPGN without a destination", "pgc3", "commandType = 2; specificCommand = 6;",
             "20 06 00 00 00 00 00 00"},
        Case{"LinkCN: bp2 is cell 2", "pgc3",
             R"(commandType = 2; specificCommand = 7; mainDestination = "bp2";)",
             "20 07 00 00 00 00 00 02"},
        Case{"SetNVTMR: pgc4 is the second title pointer", "pgc3",
             R"(commandType = 5; specificCommand = 2; directSet = 1; NV_TMR = 10;
            subDestination = "pgc4";)",
             "52 00 00 0A 00 02 00 00"}));

// Operand encodings. A compare register byte may be a general register (0..15) or a system
// register byte such as 136, which is 0x88; isCompArgSPRM with 8 also yields 88. directCompare
// turns the comparison byte 21 into A1, and the immediate 500 is written as 01 F4. SetGPRMMD with
// modeTimer on register 2 gives 82, and 300 gives 01 2C.
INSTANTIATE_TEST_SUITE_P(
    Operands, CompilesTo,
    ::testing::Values(
        Case{"a comparison with a system register byte", "pgc3",
             "commandType = 1; specificCommand = 1; comparisonType = 2; compArgOne = 136; "
             "compArgTwo = 4;",
             "00 21 00 88 00 04 00 00"},
        Case{"go-to with an immediate comparison", "pgc3",
             "commandType = 1; specificCommand = 1; comparisonType = 2; directCompare = 1; "
             "compArgOne = 3; compArgTwo = 500;",
             "00 A1 00 03 01 F4 00 00"},
        Case{"Break", "pgc3", "commandType = 1; specificCommand = 2;", "00 02 00 00 00 00 00 00"},
        Case{"SetTmpPML", "pgc3",
             "commandType = 1; specificCommand = 3; commandNum = 4; "
             "parentalLevel = 5;",
             "00 03 00 00 00 00 05 04"},
        Case{"link sub-instruction compared with a system register", "pgc3",
             "commandType = 2; specificCommand = 1; linkSIns = 1; comparisonType = 1; "
             "compArgOne = 2; compArgTwo = 8; isCompArgSPRM = 1;",
             "20 11 00 02 00 88 00 01"},
        Case{"set with a merged LinkPGCN keeps the code and target", "pgc3",
             R"(commandType = 4; specificCommand = 1; setArgOne = 1; setArgTwo = 2;
            linkType = 4; mainDestination = "pgc4";)",
             "61 04 00 01 00 02 00 02"},
        Case{
            "set from a system register", "pgc3",
            "commandType = 4; specificCommand = 2; setArgOne = 3; setArgTwo = 8; isSetArgSPRM = 1;",
            "62 00 00 03 00 88 00 00"},
        Case{"a jump compares two registers", "pgc3",
             "commandType = 3; specificCommand = 1; comparisonType = 3; compArgOne = 1; "
             "compArgTwo = 2;",
             "30 31 00 00 00 00 01 02"},
        Case{"SetHL_BTNN falls back to the link's button", "pgc6",
             "commandType = 5; specificCommand = 6; directSet = 1; highlightButton = 3;",
             "56 00 00 00 0C 00 00 00"},
        Case{"SetHL_BTNN from a register", "pgc6",
             "commandType = 5; specificCommand = 6; GPRM = 4;", "46 00 00 00 00 04 00 00"},
        Case{"SetSTN direct", "pgc3",
             "commandType = 5; specificCommand = 1; directSet = 1; ASTN = 2; AFlag = 1; "
             "SPSTN = 1; SPFlag = 1; SP_DISP_FLAG = 1;",
             "51 00 00 82 C1 00 00 00"},
        Case{"SetGPRMMD counter", "pgc3",
             "commandType = 5; specificCommand = 3; directSet = 1; GPRM = 2; modeTimer = 1; "
             "initialValue = 300;",
             "53 00 01 2C 00 82 00 00"},
        Case{"SetAMXMD register", "pgc3", "commandType = 5; specificCommand = 4; GPRM = 5;",
             "44 00 00 00 00 05 00 00"},
        Case{"type 4: set and compare one register, then a link sub-instruction", "pgc3",
             "commandType = 6; specificCommand = 1; directSet = 1; compArgOne = 2; setArgTwo = 9; "
             "comparisonType = 2; directCompare = 1; compArgTwo = 7; linkType = 1; linkSIns = 1;",
             "91 A2 00 09 00 07 00 01"},
        Case{"type 5 compares registers when the set is direct", "pgc3",
             "commandType = 7; specificCommand = 1; directSet = 1; setArgOne = 2; setArgTwo = 9; "
             "comparisonType = 2; compArgOne = 3; compArgTwo = 4; linkType = 1; linkSIns = 1;",
             "B1 22 00 09 03 04 00 01"},
        Case{"type 6 with a register set and an immediate comparison", "pgc3",
             "commandType = 8; specificCommand = 1; setArgOne = 2; setArgTwo = 3; "
             "comparisonType = 2; directCompare = 1; compArgOne = 4; compArgTwo = 600;",
             "C1 A2 03 04 02 58 00 00"}));

// Every refusal is compared as a whole message, and the fixture also checks that the script is
// untouched. Out-of-range values are refused rather than masked into their fields. For example,
// linkSIns 1040 would otherwise fit 10 bits as 16. Set operators outside 1..11 are refused for
// every command type that carries one.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CompilesTo,
    ::testing::Values(
        Case{"link and comparison outside types 6 to 8", "pgc3",
             R"(commandType = 4; specificCommand = 1; linkType = 4; mainDestination = "pgc4";
            comparisonType = 1;)",
             "Command Builder error : Attempt to combine link and compare in command when not "
             "allowed."},
        Case{"link code 9 makes no link", "pgc3", "commandType = 2; specificCommand = 9;",
             "Command Builder error : link code 9 makes no link."},
        Case{"a merged link code that makes no link", "pgc3",
             "commandType = 4; specificCommand = 1; linkType = 13;",
             "Command Builder error : link code 13 makes no link."},
        Case{"unknown command type", "pgc3", "commandType = 9;",
             "Command Builder error : unknown command type 9."},
        Case{"unknown go-to code", "pgc3", "commandType = 1; specificCommand = 4;",
             "Command Builder error : goTo "},
        Case{"jump code 4", "pgc3", "commandType = 3; specificCommand = 4;",
             "Command Builder error : jump "},
        Case{"set-system code 5", "pgc3", "commandType = 5; specificCommand = 5;",
             "Command Builder error : setSystem "},
        Case{"LinkTKN in a program chain", "pgc3", "commandType = 2; specificCommand = 2;",
             "Command Builder error : LinkTKN is only allowed in DVD Audio PGCs."},
        Case{"LinkDLISTN in a program chain", "pgc3", "commandType = 2; specificCommand = 3;",
             "Command Builder error : LinkDLISTN is only allowed in DVD Audio PGCs."},
        Case{"LinkPGN to an entry point the chain lacks", "pgc3",
             R"(commandType = 2; specificCommand = 6; mainDestination = "bp9";)",
             "Command Builder error : Failed to find program bp9"},
        Case{"LinkCN to an entry point the chain lacks", "pgc3",
             R"(commandType = 2; specificCommand = 7; mainDestination = "bp9";)",
             "Command Builder error : Failed to find cell/program bp9"},
        Case{"JumpSS to a title set menu without a title set", "pgc3",
             "commandType = 3; specificCommand = 6; domainID = 2;",
             "Command Builder error : JumpSS to a title set menu names no title set."},
        Case{"LinkPGCN in the first-play chain has no chain number", "pgc1",
             R"(commandType = 2; specificCommand = 4; mainDestination = "pgc3";)",
             "Command Builder error : program chain number 0 is outside 1..32767."},
        Case{"button out of range", "pgc3",
             "commandType = 2; specificCommand = 1; linkSIns = 1; highlightButton = 64;",
             "Command Builder error : button 64 is outside 0..63."},
        Case{"go-to line out of range", "pgc3",
             "commandType = 1; specificCommand = 1; "
             "commandNum = 256;",
             "Command Builder error : go-to line 256 is outside 0..255."},
        Case{"immediate set value out of range", "pgc3",
             "commandType = 4; specificCommand = 1; directSet = 1; setArgTwo = 65536;",
             "Command Builder error : set value 65536 is outside 0..65535."},
        Case{"menu out of range", "pgc3", "commandType = 3; specificCommand = 6; menuID = 16;",
             "Command Builder error : menu 16 is outside 0..15."},
        Case{"a jump asked to compare with a value", "pgc3",
             "commandType = 3; specificCommand = 1; comparisonType = 2; directCompare = 1; "
             "compArgOne = 1; compArgTwo = 2;",
             "Command Builder error : a jump command compares two registers; its second compare "
             "operand cannot be a value."},
        Case{"type 5 with a direct set and a direct comparison", "pgc3",
             "commandType = 7; specificCommand = 1; directSet = 1; comparisonType = 2; "
             "directCompare = 1; compArgTwo = 5;",
             "Command Builder error : a compare-and-set-link command compares two registers; its "
             "second compare operand cannot be a value."},
        Case{"type 6 followed by a link other than a sub-instruction", "pgc3",
             R"(commandType = 8; specificCommand = 1; linkType = 4; mainDestination = "pgc4";)",
             "Command Builder error : only a link sub-instruction can follow a command of type 6, "
             "not link code 4."},
        Case{"a set destination past the general registers", "pgc3",
             "commandType = 4; specificCommand = 1; directSet = 1; setArgOne = 256; setArgTwo = 5;",
             "Command Builder error : destination register 256 is outside 0..15."},
        Case{"a compare register byte that names no register", "pgc3",
             "commandType = 1; specificCommand = 1; comparisonType = 2; compArgOne = 20; "
             "compArgTwo = 4;",
             "Command Builder error : compare register 20 is outside 0..15."},
        Case{"a system register past the last", "pgc3",
             "commandType = 1; specificCommand = 1; comparisonType = 2; compArgOne = 1; "
             "compArgTwo = 24; isCompArgSPRM = 1;",
             "Command Builder error : compare register 24 is outside 0..23."},
        Case{"a source register past the general registers", "pgc3",
             "commandType = 4; specificCommand = 2; setArgOne = 3; setArgTwo = 16;",
             "Command Builder error : source register 16 is outside 0..15."},
        Case{"SetGPRMMD of a register past the general registers", "pgc3",
             "commandType = 5; specificCommand = 3; directSet = 1; GPRM = 20; initialValue = 3;",
             "Command Builder error : register 20 is outside 0..15."},
        Case{"a link through a register past the general registers", "pgc3",
             "commandType = 2; specificCommand = 10; GPRMDestination = 300;",
             "Command Builder error : register 300 is outside 0..15."},
        Case{"SetSTN with a subpicture stream wider than its field", "pgc3",
             "commandType = 5; specificCommand = 1; directSet = 1; SPSTN = 64; SPFlag = 1;",
             "Command Builder error : subpicture stream 64 is outside 0..63."},
        Case{"SetSTN from a register past the general registers", "pgc3",
             "commandType = 5; specificCommand = 1; ASTN = 16; AFlag = 1;",
             "Command Builder error : audio stream 16 is outside 0..15."},
        Case{"SetGPRMMD from a register past the general registers", "pgc3",
             "commandType = 5; specificCommand = 3; GPRM = 2; initialValue = 300;",
             "Command Builder error : source register 300 is outside 0..15."},
        Case{"SetGPRMMD from register 16", "pgc3",
             "commandType = 5; specificCommand = 3; GPRM = 2; modeTimer = 1; initialValue = 16;",
             "Command Builder error : source register 16 is outside 0..15."},
        Case{"SetNVTMR from a register past the general registers", "pgc3",
             R"(commandType = 5; specificCommand = 2; NV_TMR = 300; subDestination = "pgc4";)",
             "Command Builder error : timer register 300 is outside 0..15."},
        Case{"a link sub-instruction wider than its field", "pgc3",
             "commandType = 2; specificCommand = 1; linkSIns = 1040;",
             "Command Builder error : link sub-instruction 1040 is outside 0..1023."},
        Case{"a merged link sub-instruction wider than its field", "pgc3",
             "commandType = 4; specificCommand = 1; directSet = 1; setArgOne = 1; setArgTwo = 2; "
             "linkType = 1; linkSIns = 65536;",
             "Command Builder error : link sub-instruction 65536 is outside 0..1023."},
        Case{"type 4 with a link sub-instruction wider than its field", "pgc3",
             "commandType = 6; specificCommand = 1; directSet = 1; compArgOne = 2; setArgTwo = 9; "
             "comparisonType = 2; directCompare = 1; compArgTwo = 7; linkType = 1; "
             "linkSIns = 1040;",
             "Command Builder error : link sub-instruction 1040 is outside 0..1023."},
        Case{"type 5 with a link sub-instruction wider than its field", "pgc3",
             "commandType = 7; specificCommand = 1; directSet = 1; setArgOne = 2; setArgTwo = 9; "
             "comparisonType = 2; compArgOne = 3; compArgTwo = 4; linkType = 1; linkSIns = 1024;",
             "Command Builder error : link sub-instruction 1024 is outside 0..1023."},
        Case{"type 6 with a link sub-instruction wider than its field", "pgc3",
             "commandType = 8; specificCommand = 1; setArgOne = 2; setArgTwo = 3; linkType = 1; "
             "linkSIns = 65536;",
             "Command Builder error : link sub-instruction 65536 is outside 0..1023."},
        Case{"set operator 0", "pgc3",
             "commandType = 4; specificCommand = 0; directSet = 1; setArgOne = 1; setArgTwo = 2;",
             "Command Builder error : set operator 0 is outside 1..11."},
        Case{"set operator 12", "pgc3",
             "commandType = 4; specificCommand = 12; setArgOne = 1; setArgTwo = 2;",
             "Command Builder error : set operator 12 is outside 1..11."},
        Case{"type 4 with set operator 15", "pgc3",
             "commandType = 6; specificCommand = 15; directSet = 1; compArgOne = 2; "
             "setArgTwo = 9; comparisonType = 2; directCompare = 1; compArgTwo = 7;",
             "Command Builder error : set operator 15 is outside 1..11."},
        Case{"type 5 with set operator 0", "pgc3",
             "commandType = 7; specificCommand = 0; setArgOne = 2; setArgTwo = 9; "
             "comparisonType = 2; directCompare = 1; compArgOne = 3; compArgTwo = 4;",
             "Command Builder error : set operator 0 is outside 1..11."},
        Case{"type 6 with set operator 13", "pgc3",
             "commandType = 8; specificCommand = 13; setArgOne = 2; setArgTwo = 3;",
             "Command Builder error : set operator 13 is outside 1..11."},
        Case{"SetSTN from an audio register whose flag is off", "pgc3",
             "commandType = 5; specificCommand = 1; ASTN = 1;",
             "Command Builder error : audio stream 1 is given while AFlag is off; set AFlag or "
             "give 0."},
        Case{"SetSTN from a subpicture register whose flag is off", "pgc3",
             "commandType = 5; specificCommand = 1; SPSTN = 1; AFlag = 1;",
             "Command Builder error : subpicture stream 1 is given while SPFlag is off; set "
             "SPFlag or give 0."},
        Case{"SetSTN of an angle whose flag is off", "pgc3",
             "commandType = 5; specificCommand = 1; directSet = 1; AGLN = 2; SPFlag = 1;",
             "Command Builder error : angle 2 is given while AGLFlag is off; set AGLFlag or "
             "give 0."},
        Case{"an unknown program chain passes the tree's error through", "pgc3",
             R"(commandType = 3; specificCommand = 2; mainDestination = "pgc99";)",
             "Named item (pgc99) not found in container"}));

// A command element with no components block compiles to the all-zero word, and compiling it adds
// an empty components child to the tree.
TEST(CommandCompiler, ACommandWithoutComponentsCompilesToZero) {
    // No components are given, so only the old word 77 is present before compiling.
    CompilerScript script("pgc3", "command = 77;");
    // The result is zero rather than 77, so the compile replaced the old word.
    EXPECT_EQ(Compiled(script), "00 00 00 00 00 00 00 00");
    // The components element is made for the author to fill.
    EXPECT_NE(script.Command().AsTree()->FindChild("components"), nullptr);
}

// Checks the word and the flag directly, including a starting flag that is already set, rather
// than relying on a tree snapshot.
TEST(CommandCompiler, AFailureLeavesTheWordAndTheFlagAsTheyWere) {
    CompilerScript script("pgc3",
                          "command = 77; components = { commandType = 2; "
                          "specificCommand = 9; };");
    // Link code 9 is refused before anything is written back.
    EXPECT_EQ(Compiled(script), "Command Builder error : link code 9 makes no link.");
    // 77 is the word the script gave, still in place after the refusal.
    EXPECT_EQ(script.Command().GetCommand(), 77u);
    // The script never set isCompiled, so the flag reads false both before and after.
    EXPECT_FALSE(script.Command().GetIsCompiled());

    // A failed look-up leaves them too, and the builder holds nothing afterwards.
    CompilerScript lookup("pgc3", R"(command = 5; isCompiled = 1; components = {
        commandType = 2; specificCommand = 4; mainDestination = "pgc99"; };)");
    // The compiler is a named object here, not a temporary, so Build can still be called on it
    // after Compile throws.
    CCommandCompiler compiler(lookup.Command(), lookup.PGC());
    // pgc99 is not in the script, so the look-up throws; the type is only checked as
    // std::exception because the message comes from the tree.
    EXPECT_THROW(compiler.Compile(), std::exception);
    // The word 5 and the flag 1 given in the script both survive the failed look-up.
    EXPECT_EQ(lookup.Command().GetCommand(), 5u);
    // A refusal must not clear a flag that was already set; this is the case the fixture's script,
    // which never sets the flag, cannot show.
    EXPECT_TRUE(lookup.Command().GetIsCompiled());
    // Build is called on the same compiler after the throw and yields 0, so no partly assembled
    // word from the failed compile survives in it.
    EXPECT_EQ(compiler.Build(), 0u);
}

// The third argument replaces the script's chains with only a first-play chain and a video manager
// menu chain. This leaves no title at all, unlike the Destinations case where JumpTT to a chain of
// no title still gets title 1.
TEST(CommandCompiler, JumpTTWithoutAnyTitleIsRefused) {
    CompilerScript script("pgc1", R"(components = { commandType = 3; specificCommand = 2;
        mainDestination = "pgc2"; };)",
                          R"(DVDTitle = { PGC = [
    pgc1 = { domain = "FP"; },
    pgc2 = { domain = "VMGM"; } ]; })");
    // With no title to fall back on, JumpTT is refused with this exact text.
    EXPECT_EQ(Compiled(script), "Command Builder error : no titles found");
}

// Button commands of a still of the audio zone are numbered through the plan.
TEST(CommandCompiler, AudioButtonCommandsAreNumberedThroughThePlan) {
    // The fake plan resolves only dlist2, pg3 and cell4 in pg3; every other name is unknown.
    const FakeAudioContext audio;
    // Each entry maps component text to the expected word or error. The expected words show button
    // 2 as 08 and track 5 as 05. Title group 02 for pg2 comes from the script rather than the fake
    // plan, and an unknown pg7 is refused with the tree's own message. Specific command 14 is
    // expected to compile to link code 0C, the same code as 12, with its button kept.
    const std::map<std::string, std::string> cases = {
        {"commandType = 2; specificCommand = 2; destinationTrack = 5; highlightButton = 2;",
         "20 02 00 00 00 00 08 05"},
        {R"(commandType = 2; specificCommand = 3; mainDestination = "dlist2";)",
         "20 03 00 00 00 00 00 02"},
        {R"(commandType = 2; specificCommand = 3; mainDestination = "dlist9";)",
         "Command Builder error : Failed to find DLIST dlist9"},
        {R"(commandType = 2; specificCommand = 6; mainDestination = "pg3";)",
         "20 06 00 00 00 00 00 03"},
        {R"(commandType = 2; specificCommand = 6; mainDestination = "pg9";)",
         "Command Builder error : Failed to find program pg9"},
        {R"(commandType = 2; specificCommand = 7; mainDestination = "pg3";
            subDestination = "cell4";)",
         "20 07 00 00 00 00 00 04"},
        {R"(commandType = 2; specificCommand = 7; mainDestination = "pg3";
            subDestination = "cell9";)",
         "Command Builder error : Failed to find cell cell9 in program pg3"},
        // The title group of the program, found through the script of the command.
        {R"(commandType = 3; specificCommand = 10; mainDestination = "pg2";
            destinationTrack = 3;)",
         "30 0A 00 02 00 03 00 00"},
        {"commandType = 3; specificCommand = 10;", "30 0A 00 01 00 00 00 00"},
        // Tracks wider than their fields are refused, not cut into another track.
        {"commandType = 3; specificCommand = 10; destinationTrack = 128;",
         "Command Builder error : track 128 is outside 0..127."},
        {"commandType = 2; specificCommand = 2; destinationTrack = 1024;",
         "Command Builder error : track 1024 is outside 0..1023."},
        {R"(commandType = 3; specificCommand = 10; mainDestination = "pg7";)",
         "Failed to find PG pg7"},
        {"commandType = 3; specificCommand = 9;", "30 09 00 00 00 01 00 00"},
        {"commandType = 3; specificCommand = 11;", "30 0B 00 00 00 00 00 00"},
        {"commandType = 2; specificCommand = 10; GPRMDestination = 3; highlightButton = 1;",
         "20 0A 00 00 00 00 04 03"},
        {"commandType = 2; specificCommand = 12; GPRMDestination = 3;", "20 0C 00 00 00 00 00 03"},
        {"commandType = 2; specificCommand = 14; GPRMDestination = 3; highlightButton = 1;",
         "20 0C 00 00 00 00 04 03"},
    };
    // The map iterates in order of its keys, so the cases run sorted by component text rather than
    // in the order written.
    for (const auto& [components, expected] : cases) {
        // Every case is compiled against pgc8, with the components block as the script's only
        // component text.
        CompilerScript script("pgc8", "components = { " + components + " };");
        // Passing the fake context makes the compiler number destinations through the audio plan;
        // the components text labels any failure.
        EXPECT_EQ(Compiled(script, &audio), expected) << components;
    }
}

}  // namespace
}  // namespace lumora
