/*
 * Generates random command cases as compiler-script keys, each paired with the text expected when
 * the compiled word is decoded. Next chooses a kind, and that kind's method appends "name = value;
 * " pairs through Key while building the matching text with the shared decoded-text helpers.
 * Destinations are given by name, and the Named tables pair each name with the number the text
 * should show. Draws come from one seeded mt19937, so a seed replays the same cases, keys and
 * texts.
 */
#include "random_components.h"

#include "commands/instruction.h"
#include "decoded_text.h"

namespace lumora::testing {
namespace {

// Destinations seen from pgc3 of the compiler script and the numbers they resolve to.
struct Named {
    const char* name;
    std::uint32_t number;
};
// Name and number tables. The same number can belong to different names depending on the table: 3
// is pgc5 as a title chain but pgc7 as a volume title.
constexpr Named kTitleChains[] = {{"pgc3", 1}, {"pgc4", 2}, {"pgc5", 3}};  // search pointers
constexpr Named kVolumeTitles[] = {{"pgc3", 1}, {"pgc4", 2}, {"pgc7", 3}};
constexpr Named kParts[] = {{"bp1", 1}, {"bp3", 2}};
constexpr Named kPrograms[] = {{"bp1", 1}, {"bp3", 2}};
constexpr Named kCells[] = {{"bp1", 1}, {"bp2", 2}, {"bp3", 3}};
constexpr Named kManagerMenus[] = {{"pgc2", 1}, {"pgc9", 2}};
constexpr Named kTitleSets[] = {{"vts1", 1}, {"vts2", 2}};

// Numeric key, for example Key("commandNum", 3) gives "commandNum = 3; ". Bool arguments such as
// AFlag convert to 0 or 1 here.
std::string Key(const char* name, std::uint32_t value) {
    return std::string(name) + " = " + std::to_string(value) + "; ";
}

// Quoted key chosen for string arguments, for example Key("mainDestination", "pgc4") gives
// mainDestination = "pgc4"; with a trailing space.
std::string Key(const char* name, const char* text) {
    return std::string(name) + " = \"" + text + "\"; ";
}

}  // namespace

std::uint32_t RandomComponents::Pick(std::uint32_t lo, std::uint32_t hi) {
    return std::uniform_int_distribution<std::uint32_t>(lo, hi)(mRandom);
}

ComponentsCase RandomComponents::Next() {
    // Cases 5 to 7 all go to SetCompareLink, which then draws its command type from 6..8
    // separately. Each of those three types therefore comes up with about one chance in eight.
    switch (Pick(0, 7)) {
        case 0:
            return GoTo();
        case 1:
            return Link();
        case 2:
            return Jump();
        case 3:
            return Set();
        case 4:
            return SetSystem();
        default:
            return SetCompareLink(Pick(6, 8));
    }
}

std::string RandomComponents::CompareWithValue(std::string& keys) {
    // Unlike the builder-based generator, the coin is drawn first and the register branch hands
    // off entirely to CompareRegisters.
    if (!Coin()) return CompareRegisters(keys);
    const std::uint32_t op = Pick(1, 7), reg = Pick(0, 15), value = Pick(0, 65535);
    // The immediate form writes directCompare = 1 and puts the value in compArgTwo; it writes no
    // isCompArgSPRM key.
    keys += Key("comparisonType", op) + Key("compArgOne", reg) + "directCompare = 1; " +
            Key("compArgTwo", value);
    return Condition(op, RegisterName(reg), std::to_string(value));
}

std::string RandomComponents::CompareRegisters(std::string& keys) {
    const std::uint32_t op = Pick(1, 7), reg = Pick(0, 15);
    const bool system = Coin();
    const std::uint32_t other = system ? Pick(0, 23) : Pick(0, 15);
    // isCompArgSPRM is always written, as 0 or 1, and compArgTwo holds the register number.
    keys += Key("comparisonType", op) + Key("compArgOne", reg) + Key("compArgTwo", other) +
            Key("isCompArgSPRM", system ? 1 : 0);
    return Condition(op, RegisterName(reg), RegisterName(RegisterOperand(system, other)));
}

std::string RandomComponents::Source(bool direct, std::string& keys) {
    // A direct source writes directSet = 1 with the value in setArgTwo. A register source writes
    // setArgTwo with isSetArgSPRM 0 or 1.
    if (direct) {
        const std::uint32_t value = Pick(0, 65535);
        keys += "directSet = 1; " + Key("setArgTwo", value);
        return std::to_string(value);
    }
    const bool system = Coin();
    const std::uint32_t reg = system ? Pick(0, 23) : Pick(0, 15);
    keys += Key("setArgTwo", reg) + Key("isSetArgSPRM", system ? 1 : 0);
    return RegisterName(RegisterOperand(system, reg));
}

std::string RandomComponents::MakeLink(bool subInstructionOnly, const char* codeKey,
                                       std::string& keys) {
    const std::uint32_t button = Coin() ? 0 : Pick(1, 63);
    // highlightButton is written for every kind, including case 1, whose text passes 0 instead of
    // the button.
    keys += Key("highlightButton", button);
    // codeKey receives the link kind: 1 for a sub-instruction, 4 to 7 otherwise. For example, case
    // 2 with bp3 and button 5 writes linkType = 5 and mainDestination = "bp3", and the text uses
    // LinkStatement(5, 2, 5).
    switch (subInstructionOnly ? 0 : Pick(0, 4)) {
        case 0: {
            const std::uint32_t code = OneOf(kLinkSubInstructions);
            keys += Key(codeKey, 1) + Key("linkSIns", code);
            return ButtonPrefix(button) + LinkSubInstruction(code);
        }
        case 1: {
            const Named& chain = OneOf(kTitleChains);
            keys += Key(codeKey, 4) + Key("mainDestination", chain.name);
            return LinkStatement(4, chain.number, 0);
        }
        case 2: {
            const Named& part = OneOf(kParts);
            keys += Key(codeKey, 5) + Key("mainDestination", part.name);
            return LinkStatement(5, part.number, button);
        }
        case 3: {
            const Named& program = OneOf(kPrograms);
            keys += Key(codeKey, 6) + Key("mainDestination", program.name);
            return LinkStatement(6, program.number, button);
        }
        default: {
            const Named& cell = OneOf(kCells);
            keys += Key(codeKey, 7) + Key("mainDestination", cell.name);
            return LinkStatement(7, cell.number, button);
        }
    }
}

ComponentsCase RandomComponents::GoTo() {
    const std::uint32_t line = Pick(1, 6);
    std::string keys = "commandType = 1; " + Key("commandNum", line);
    std::string text = "goto l" + std::to_string(line) + ";";
    // The SetTmpPML form returns at once with specificCommand = 3 and never gets a comparison.
    if (Coin()) {
        const std::uint32_t level = Pick(1, 8);
        keys += "specificCommand = 3; " + Key("parentalLevel", level);
        return {keys, "if( SetTmpPML(" + std::to_string(level) + ") ) { " + text + " }"};
    }
    keys += "specificCommand = 1; ";
    if (Coin()) text = IfStatement(CompareWithValue(keys), text);
    return {keys, text};
}

ComponentsCase RandomComponents::Link() {
    std::string keys = "commandType = 2; ";
    std::string text = MakeLink(false, "specificCommand", keys);
    if (Coin()) text = IfStatement(CompareWithValue(keys), text);
    return {keys, text};
}

ComponentsCase RandomComponents::Jump() {
    static const char* const kResumeCells[] = {"bp1", "bp2", "bp3"};
    const std::uint32_t menu = Pick(2, 7);
    // The resume cell index 0..2 names bp1..bp3 in the keys, and the text shows the index plus 1.
    // For example, index 1 writes "bp2" and gives " resume 2;".
    const std::uint32_t resumeIndex = Pick(0, 2);
    // This bundle of subDestination and menuID is used only by cases 8 and 9. Case 7 writes only
    // the cell, and the default case writes the cell along with mainDestination.
    const std::string resume =
        Key("subDestination", kResumeCells[resumeIndex]) + Key("menuID", menu);
    const std::string resumeText = " resume " + std::to_string(resumeIndex + 1) + ";";
    std::string keys = "commandType = 3; ";
    std::string text;
    // Jumps use specificCommand 6 and calls use 8. domainID 0 is paired with fpc text, 1 with vmgm
    // menu entries, 2 with titleset or plain menu entries, and 3 with vmgm menu numbers.
    switch (Pick(0, 10)) {
        case 0:
            keys += "specificCommand = 1; ";
            text = "exit;";
            break;
        case 1: {
            const Named& chain = OneOf(kVolumeTitles);
            keys += "specificCommand = 2; " + Key("mainDestination", chain.name);
            text = "jump title " + std::to_string(chain.number) + ";";
            break;
        }
        case 2: {
            const Named& part = OneOf(kParts);
            // The title is fixed to pgc3, which is why the text always reads title 1.
            keys += "specificCommand = 5; " + Key("mainDestination", "pgc3") +
                    Key("subDestination", part.name);
            text = "jump title 1 chapter " + std::to_string(part.number) + ";";
            break;
        }
        case 3:
            keys += "specificCommand = 6; domainID = 0; ";
            text = "jump fpc;";
            break;
        case 4:
            keys += "specificCommand = 6; domainID = 1; " + Key("menuID", menu);
            text = "jump vmgm menu entry " + MenuName(menu) + ";";
            break;
        case 5: {
            const Named& chain = OneOf(kManagerMenus);
            keys += "specificCommand = 6; domainID = 3; " + Key("mainDestination", chain.name);
            text = "jump vmgm menu " + std::to_string(chain.number) + ";";
            break;
        }
        case 6: {
            const Named& titleSet = OneOf(kTitleSets);
            keys += "specificCommand = 6; domainID = 2; " + Key("menuID", menu) +
                    Key("mainDestination", titleSet.name);
            text = "jump titleset " + std::to_string(titleSet.number) + " menu entry " +
                   MenuName(menu) + ";";
            break;
        }
        case 7:
            keys += "specificCommand = 8; domainID = 0; " +
                    Key("subDestination", kResumeCells[resumeIndex]);
            text = "call fpc" + resumeText;
            break;
        case 8:
            keys += "specificCommand = 8; domainID = 1; " + resume;
            text = "call vmgm menu entry " + MenuName(menu) + resumeText;
            break;
        case 9:
            keys += "specificCommand = 8; domainID = 2; " + resume;
            text = "call menu entry " + MenuName(menu) + resumeText;
            break;
        default: {
            const Named& chain = OneOf(kManagerMenus);
            keys += "specificCommand = 8; domainID = 3; " + Key("mainDestination", chain.name) +
                    Key("subDestination", kResumeCells[resumeIndex]);
            text = "call vmgm menu " + std::to_string(chain.number) + resumeText;
            break;
        }
    }
    // A jump with a destination keeps it in mainDestination, so no link can join it.
    if (Coin()) text = IfStatement(CompareRegisters(keys), text);
    return {keys, text};
}

ComponentsCase RandomComponents::Set() {
    const std::uint32_t op = Pick(1, 11);
    // An immediate swap partner means nothing to a player; swaps take a register.
    const bool direct = op != 2 && Coin();
    const std::uint32_t destination = Pick(0, 15);
    std::string keys =
        "commandType = 4; " + Key("specificCommand", op) + Key("setArgOne", destination);
    // Source appends the set's source keys, so it must run before the ending below adds its own
    // keys.
    const std::string statement = SetStatement(op, RegisterName(destination), Source(direct, keys));
    // Three equally likely endings: a comparison that may be immediate, a merged link of any kind
    // written under linkType, or no addition.
    switch (Pick(0, 2)) {
        case 0: {
            const std::string condition = CompareWithValue(keys);
            return {keys, IfStatement(condition, statement)};
        }
        case 1: {
            const std::string link = MakeLink(false, "linkType", keys);
            return {keys, statement + " " + link};
        }
        default:
            return {keys, statement};
    }
}

ComponentsCase RandomComponents::SetSystem() {
    const bool direct = Coin();
    // directSet is always written here, as 0 or 1. This differs from Set, whose directSet key
    // appears only for direct sources.
    std::string keys = "commandType = 5; " + Key("directSet", direct ? 1 : 0);
    std::string text;
    switch (Pick(0, 3)) {
        case 0: {
            const bool audioFlag = Coin(), subpictureFlag = Coin();
            // If neither audio nor subpicture is flagged, the angle flag is forced on, so at least
            // one stream is set.
            const bool angleFlag = !audioFlag && !subpictureFlag ? true : Coin();
            const bool display = subpictureFlag && direct && Coin();
            const std::uint32_t audio = audioFlag ? Pick(0, direct ? 7 : 15) : 0;
            const std::uint32_t subpicture = subpictureFlag ? Pick(0, direct ? 31 : 15) : 0;
            const std::uint32_t angle = angleFlag ? Pick(1, direct ? 9 : 15) : 0;
            keys += "specificCommand = 1; " + Key("ASTN", audio) + Key("AFlag", audioFlag) +
                    Key("SPSTN", subpicture) + Key("SPFlag", subpictureFlag) +
                    Key("SP_DISP_FLAG", display) + Key("AGLN", angle) + Key("AGLFlag", angleFlag);
            text = StreamsStatement(direct, audioFlag, audio, subpictureFlag, subpicture, display,
                                    angleFlag, angle);
            break;
        }
        case 1: {
            const Named& chain = OneOf(kTitleChains);
            const std::uint32_t timer = direct ? Pick(0, 65535) : Pick(0, 15);
            keys +=
                "specificCommand = 2; " + Key("NV_TMR", timer) + Key("subDestination", chain.name);
            text = NavigationTimerStatement(direct, timer, chain.number);
            break;
        }
        case 2: {
            const std::uint32_t reg = Pick(0, 15);
            const bool counter = Coin();
            const std::uint32_t value = direct ? Pick(0, 65535) : Pick(0, 15);
            keys += "specificCommand = 3; " + Key("GPRM", reg) + Key("modeTimer", counter) +
                    Key("initialValue", value);
            text = RegisterModeStatement(counter, reg, direct, value);
            break;
        }
        default: {
            // A direct button writes SetSysHL_BTNN with a value from 1..63. The register form
            // writes GPRM with a register from 1..15.
            const std::uint32_t value = direct ? Pick(1, 63) : Pick(1, 15);
            keys += "specificCommand = 6; " + Key(direct ? "SetSysHL_BTNN" : "GPRM", value);
            text = HighlightButtonStatement(direct, value);
            break;
        }
    }
    switch (Pick(0, 2)) {
        case 0: {
            // Set system cases only get register-only comparisons.
            const std::string condition = CompareRegisters(keys);
            return {keys, IfStatement(condition, text)};
        }
        case 1: {
            // SetNVTMR's chain is named by subDestination, which a link leaves alone.
            const std::string link = MakeLink(false, "linkType", keys);
            return {keys, text + " " + link};
        }
        default:
            return {keys, text};
    }
}

ComponentsCase RandomComponents::SetCompareLink(std::uint32_t commandType) {
    const std::uint32_t op = Coin() ? 1 : Pick(3, 11);
    const bool direct = Coin();
    const std::uint32_t reg = Pick(0, 15);
    std::string keys = Key("commandType", commandType) + Key("specificCommand", op);
    // Type 6 stores the register as the compared one (compArgOne); types 7 and 8 store it as the
    // set destination (setArgOne).
    keys += Key(commandType == 6 ? "compArgOne" : "setArgOne", reg);
    const std::string set = SetStatement(op, RegisterName(reg), Source(direct, keys));
    if (commandType == 6) {
        // The set register is the compared one.
        const std::uint32_t compareOp = Pick(1, 7);
        std::string operand;
        keys += Key("comparisonType", compareOp);
        // The compare operand is drawn independently of direct, so a type 6 case can have both an
        // immediate source and an immediate operand.
        if (Coin()) {
            const std::uint32_t value = Pick(0, 65535);
            keys += "directCompare = 1; " + Key("compArgTwo", value);
            operand = std::to_string(value);
        } else {
            const bool system = Coin();
            const std::uint32_t other = system ? Pick(0, 23) : Pick(0, 15);
            keys += Key("compArgTwo", other) + Key("isCompArgSPRM", system ? 1 : 0);
            operand = RegisterName(RegisterOperand(system, other));
        }
        const std::string link = MakeLink(true, "linkType", keys);
        return {keys,
                set + " " + IfStatement(Condition(compareOp, RegisterName(reg), operand), link)};
    }
    // A direct set's value takes the room of an immediate compare operand.
    const std::string condition = direct ? CompareRegisters(keys) : CompareWithValue(keys);
    const std::string link = MakeLink(true, "linkType", keys);
    // Type 7 puts the link inside the condition together with the set; type 8 places it after the
    // whole if statement.
    if (commandType == 7) return {keys, IfStatement(condition, set + " " + link)};
    return {keys, IfStatement(condition, set) + " " + link};
}

}  // namespace lumora::testing
