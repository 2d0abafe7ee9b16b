/*
 * Generates random DVD-Video command words through a CCommandBuilder and pairs each word with the
 * text expected when that word is decoded. Next picks a command kind, and that kind's method draws
 * operands from mRandom. It then sets the comparison, source or merged link on the instruction the
 * builder returned and composes the matching text with the decoded-text helpers. Finally it calls
 * mBuilder.Build() for the word. Every value that goes into the instruction also goes into the
 * text, so the two describe the same command. All draws come from one seeded mt19937, so a seed
 * replays the same sequence of cases.
 */
#include "random_commands.h"

#include "decoded_text.h"

namespace lumora::testing {

// Builds a fresh distribution on each call, so mRandom is the only state and the order of draws
// alone fixes the results; the bounds are inclusive, so Pick(1, 7) can return 1 or 7.
std::uint32_t RandomCommands::Pick(std::uint32_t lo, std::uint32_t hi) {
    return std::uniform_int_distribution<std::uint32_t>(lo, hi)(mRandom);
}

BuiltCommand RandomCommands::Next() {
    // There are eight outcomes for seven kinds: 6 and 7 both reach CompareAndSetLinkSIns and
    // differ only in whether the link goes inside the condition. That kind therefore comes up
    // twice as often as each other kind.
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
        case 5:
            return SetCompareLink();
        case 6:
            return CompareAndSetLinkSIns(true);
        default:
            return CompareAndSetLinkSIns(false);
    }
}

std::string RandomCommands::CompareWithValue(CInstruction& instruction) {
    // The same op and reg go to both the instruction setters and Condition, so the word and the
    // text name the same comparison.
    const std::uint32_t op = Pick(1, 7);
    const std::uint32_t reg = Pick(0, 15);
    instruction.SetCompareRegister(reg);
    // Half the comparisons use an immediate right side; values up to 65535 survive the cast to 16
    // bits unchanged.
    if (Coin()) {
        const std::uint32_t value = Pick(0, 65535);
        instruction.SetCompare(op, true);
        instruction.SetCompareArgumentValue(static_cast<std::uint16_t>(value));
        return Condition(op, RegisterName(reg), std::to_string(value));
    }
    instruction.SetCompare(op, false);
    const bool system = Coin();
    // System registers are drawn from 0..23 and general ones from 0..15. RegisterOperand combines
    // the flag and the number before RegisterName turns the result into text.
    const std::uint32_t other = system ? Pick(0, 23) : Pick(0, 15);
    instruction.SetCompareArgumentRegister(system, other);
    return Condition(op, RegisterName(reg), RegisterName(RegisterOperand(system, other)));
}

// Works like the register branch of CompareWithValue but never uses an immediate. Jump always uses
// this form, and so do the set commands whose immediate room is already taken by a direct value.
std::string RandomCommands::CompareRegisters(CInstruction& instruction) {
    const std::uint32_t op = Pick(1, 7);
    const std::uint32_t reg = Pick(0, 15);
    const bool system = Coin();
    const std::uint32_t other = system ? Pick(0, 23) : Pick(0, 15);
    instruction.SetCompare(op, false);
    instruction.SetCompareRegister(reg);
    instruction.SetCompareArgumentRegister(system, other);
    return Condition(op, RegisterName(reg), RegisterName(RegisterOperand(system, other)));
}

std::string RandomCommands::SourceRegister(CInstruction& instruction) {
    const bool system = Coin();
    // Uses the same 0..23 system and 0..15 general split as the comparison operands.
    const std::uint32_t reg = system ? Pick(0, 23) : Pick(0, 15);
    instruction.SetSourceRegister(system, reg);
    return RegisterName(RegisterOperand(system, reg));
}

std::string RandomCommands::MakeLink(bool sub_instruction_only, CLink** made) {
    // Half the links carry button 0 and the rest carry 1..63. The same number goes to the builder
    // and to the text helpers.
    const std::uint32_t button = Coin() ? 0 : Pick(1, 63);
    // When sub_instruction_only is set, only case 0 (LinkSIns) is possible.
    const std::uint32_t kind = sub_instruction_only ? 0 : Pick(0, 4);
    // Within what DVD-Video allows: 999 parts of a title, 99 programs, 255 cells.
    const std::uint32_t part = Pick(1, 999), program = Pick(1, 99), cell = Pick(1, 255);
    // The callers from CompareOrMergeLink, SetCompareLink and CompareAndSetLinkSIns pass no
    // out-pointer. Redirecting made to a local lets every case store through it without checking.
    CLink* unused = nullptr;
    if (made == nullptr) made = &unused;
    switch (kind) {
        case 0: {
            const std::uint32_t code =
                kLinkSubInstructions[Pick(0, std::size(kLinkSubInstructions) - 1)];
            *made = mBuilder.LinkSIns(code, button);
            return ButtonPrefix(button) + LinkSubInstruction(code);
        }
        case 1: {
            // LinkPGCN takes no button, so the text is given 0 in that place.
            const std::uint32_t program_chain = Pick(1, 32767);
            *made = mBuilder.LinkPGCN(program_chain);
            // The first argument to LinkStatement is 4, 5, 6 or 7, one per branch, matching the
            // builder call above it.
            return LinkStatement(4, program_chain, 0);
        }
        case 2:
            *made = mBuilder.LinkPTTN(part, button);
            return LinkStatement(5, part, button);
        case 3:
            *made = mBuilder.LinkPGN(program, button);
            return LinkStatement(6, program, button);
        default:
            *made = mBuilder.LinkCN(cell, button);
            return LinkStatement(7, cell, button);
    }
}

BuiltCommand RandomCommands::GoTo() {
    const std::uint32_t line = Pick(1, 6);
    std::string text = "goto l" + std::to_string(line) + ";";
    CGoTo* instruction;
    if (Coin()) {
        const std::uint32_t level = Pick(1, 8);
        instruction = mBuilder.SetTmpPML(line, level);
        text = "if( SetTmpPML(" + std::to_string(level) + ") ) { " + text + " }";
    } else {
        instruction = mBuilder.GoTo(line);
        // Only the plain goto can be wrapped, and only half of the time.
        if (Coin()) text = IfStatement(CompareWithValue(*instruction), text);
    }
    return {mBuilder.Build(), text};
}

BuiltCommand RandomCommands::Link() {
    CLink* link = nullptr;
    // The link pointer is kept so that the optional comparison is set on the same link instruction
    // that will be built.
    std::string text = MakeLink(false, &link);
    if (Coin()) text = IfStatement(CompareWithValue(*link), text);
    return {mBuilder.Build(), text};
}

BuiltCommand RandomCommands::Jump() {
    // The menu, resume and program chain numbers are drawn before the case is chosen, even when
    // the chosen case ignores them.
    const std::uint32_t menu = Pick(2, 7);
    const std::uint32_t resume = Pick(1, 255);
    const std::uint32_t program_chain = Pick(1, 32767);
    // This suffix is shared by the four call cases. For example, resume 12 gives " resume 12;".
    const std::string r = " resume " + std::to_string(resume) + ";";
    CJump* jump;
    std::string text;
    switch (Pick(0, 10)) {
        case 0:
            jump = mBuilder.Exit();
            text = "exit;";
            break;
        case 1: {
            const std::uint32_t title = Pick(1, 99);
            jump = mBuilder.JumpTT(title);
            text = "jump title " + std::to_string(title) + ";";
            break;
        }
        case 2: {
            const std::uint32_t title = Pick(1, 99), part = Pick(1, 999);
            jump = mBuilder.JumpVTS_PTT(title, part);
            text = "jump title " + std::to_string(title) + " chapter " + std::to_string(part) + ";";
            break;
        }
        case 3:
            jump = mBuilder.JumpSS_FP(0, 0);
            text = "jump fpc;";
            break;
        case 4:
            jump = mBuilder.JumpSS(menu, 1, 0);
            text = "jump vmgm menu entry " + MenuName(menu) + ";";
            break;
        case 5:
            jump = mBuilder.JumpSS(0, 3, program_chain);
            text = "jump vmgm menu " + std::to_string(program_chain) + ";";
            break;
        case 6: {
            const std::uint32_t title_set = Pick(1, 99);
            jump = mBuilder.JumpSS_VTSM(menu, title_set, 1);
            text = "jump titleset " + std::to_string(title_set) + " menu entry " + MenuName(menu) +
                   ";";
            break;
        }
        case 7:
            jump = mBuilder.CallSS(0, 0, 0, resume);
            text = "call fpc" + r;
            break;
        case 8:
            jump = mBuilder.CallSS(menu, 1, 0, resume);
            text = "call vmgm menu entry " + MenuName(menu) + r;
            break;
        case 9:
            jump = mBuilder.CallSS(menu, 2, 0, resume);
            text = "call menu entry " + MenuName(menu) + r;
            break;
        default:
            jump = mBuilder.CallSS(0, 3, program_chain, resume);
            text = "call vmgm menu " + std::to_string(program_chain) + r;
            break;
    }
    // Jumps and calls only ever get register-only comparisons.
    if (Coin()) text = IfStatement(CompareRegisters(*jump), text);
    return {mBuilder.Build(), text};
}

std::string RandomCommands::CompareOrMergeLink(CInstruction& instruction,
                                               const std::string& statement,
                                               bool immediate_compare) {
    // Three equally likely endings: wrap the statement in a condition, append a link of any kind,
    // or leave it plain. immediate_compare decides whether the condition may use an immediate
    // operand.
    switch (Pick(0, 2)) {
        case 0:
            return IfStatement(
                immediate_compare ? CompareWithValue(instruction) : CompareRegisters(instruction),
                statement);
        case 1:
            // The merged link's pointer is not kept; only its text is appended after the
            // statement.
            return statement + " " + MakeLink(false);
        default:
            return statement;
    }
}

BuiltCommand RandomCommands::Set() {
    const std::uint32_t op = Pick(1, 11);
    // An immediate swap partner means nothing to a player; swaps take a register.
    const bool direct = op != 2 && Coin();
    const std::uint32_t destination = Pick(0, 15);
    CSet* set = mBuilder.Set(op, direct);
    set->SetDestinationRegister(destination);
    std::string source;
    if (direct) {
        const std::uint32_t value = Pick(0, 65535);
        set->SetSourceValue(static_cast<std::uint16_t>(value));
        source = std::to_string(value);
    } else {
        source = SourceRegister(*set);
    }
    // Set passes true, so its condition may compare against an immediate even when the source is
    // direct.
    const std::string text =
        CompareOrMergeLink(*set, SetStatement(op, RegisterName(destination), source), true);
    return {mBuilder.Build(), text};
}

BuiltCommand RandomCommands::SetSystem() {
    const bool direct = Coin();
    CSetSystem* instruction;
    std::string text;
    switch (Pick(0, 3)) {
        case 0: {
            const bool audio_flag = Coin(), subpicture_flag = Coin();
            // At least one stream is always set. If neither audio nor subpicture is flagged, the
            // angle flag is forced on; for example, both coins false and direct give an angle from
            // 1..9.
            const bool angle_flag = !audio_flag && !subpicture_flag ? true : Coin();
            // The display flag is drawn only for a direct subpicture.
            const bool display = subpicture_flag && direct && Coin();
            // Direct forms use stream ranges (audio 0..7, subpicture 0..31, angle 1..9). Register
            // forms draw register numbers from 0..15.
            const std::uint32_t audio = audio_flag ? Pick(0, direct ? 7 : 15) : 0;
            const std::uint32_t subpicture = subpicture_flag ? Pick(0, direct ? 31 : 15) : 0;
            const std::uint32_t angle = angle_flag ? Pick(1, direct ? 9 : 15) : 0;
            if (direct)
                instruction = mBuilder.SetSTN(angle, angle_flag, subpicture, display,
                                              subpicture_flag, audio, audio_flag);
            else
                instruction = mBuilder.SetSTN_Register(angle, angle_flag, subpicture,
                                                       subpicture_flag, audio, audio_flag);
            text = StreamsStatement(direct, audio_flag, audio, subpicture_flag, subpicture, display,
                                    angle_flag, angle);
            break;
        }
        case 1: {
            // dvdunauthor reads this program chain number from 8 bits only.
            const std::uint32_t program_chain = Pick(1, 255);
            const std::uint32_t timer = direct ? Pick(0, 65535) : Pick(0, 15);
            instruction = mBuilder.SetNVTMR(program_chain, timer, direct);
            text = NavigationTimerStatement(direct, timer, program_chain);
            break;
        }
        case 2: {
            const std::uint32_t reg = Pick(0, 15);
            const bool counter = Coin();
            const std::uint32_t value = direct ? Pick(0, 65535) : Pick(0, 15);
            instruction = mBuilder.SetGPRMMD(reg, counter, value, direct);
            text = RegisterModeStatement(counter, reg, direct, value);
            break;
        }
        default: {
            // A direct highlight button is 1..63; the register form names a general register from
            // 0..15.
            const std::uint32_t value = direct ? Pick(1, 63) : Pick(0, 15);
            instruction = mBuilder.SetHL_BTNN(value, direct);
            text = HighlightButtonStatement(direct, value);
            break;
        }
    }
    // Set system commands pass false, so they get only register-only comparisons.
    text = CompareOrMergeLink(*instruction, text, false);
    return {mBuilder.Build(), text};
}

BuiltCommand RandomCommands::SetCompareLink() {
    // The op is 1 half of the time and 3..11 otherwise, so 2 (swap) is never drawn here.
    const std::uint32_t op = Coin() ? 1 : Pick(3, 11);
    const bool direct = Coin();
    const std::uint32_t reg = Pick(0, 15);
    CSetCompareLink* instruction = mBuilder.SetCompareLink(op, direct);
    // One register serves as both destination and compared register, which is why Condition below
    // uses RegisterName(reg) for its left side.
    instruction->SetDestinationAndCompareRegister(reg);
    std::string source;
    if (direct) {
        const std::uint32_t value = Pick(0, 65535);
        instruction->SetSourceValue(static_cast<std::uint16_t>(value));
        source = std::to_string(value);
    } else {
        source = SourceRegister(*instruction);
    }
    const std::uint32_t compare_op = Pick(1, 7);
    std::string operand;
    // The compare operand is drawn independently of direct, so both the source and the operand can
    // be immediate in this command.
    if (Coin()) {
        const std::uint32_t value = Pick(0, 65535);
        instruction->SetCompare(compare_op, true);
        instruction->SetCompareArgumentValue(static_cast<std::uint16_t>(value));
        operand = std::to_string(value);
    } else {
        instruction->SetCompare(compare_op, false);
        const bool system = Coin();
        const std::uint32_t other = system ? Pick(0, 23) : Pick(0, 15);
        instruction->SetCompareArgumentRegister(system, other);
        operand = RegisterName(RegisterOperand(system, other));
    }
    // Only a link sub-instruction can follow the comparison here.
    const std::string link = MakeLink(true);
    const std::string text = SetStatement(op, RegisterName(reg), source) + " " +
                             IfStatement(Condition(compare_op, RegisterName(reg), operand), link);
    return {mBuilder.Build(), text};
}

BuiltCommand RandomCommands::CompareAndSetLinkSIns(bool link_inside) {
    const std::uint32_t op = Coin() ? 1 : Pick(3, 11);
    const bool direct = Coin();
    const std::uint32_t destination = Pick(0, 15);
    // link_inside picks both the builder method and the shape of the text. Both results are
    // treated as CSet so that the set and compare setters below are shared.
    CSet* instruction = link_inside
                            ? static_cast<CSet*>(mBuilder.CompareAndSetLinkSIns(op, direct))
                            : static_cast<CSet*>(mBuilder.CompareSetAndLinkSIns(op, direct));
    instruction->SetDestinationRegister(destination);
    std::string source;
    if (direct) {
        const std::uint32_t value = Pick(0, 65535);
        instruction->SetSourceValue(static_cast<std::uint16_t>(value));
        source = std::to_string(value);
    } else {
        source = SourceRegister(*instruction);
    }
    // A direct set's value takes the room of an immediate compare operand.
    const std::string condition =
        direct ? CompareRegisters(*instruction) : CompareWithValue(*instruction);
    const std::string set = SetStatement(op, RegisterName(destination), source);
    const std::string link = MakeLink(true);
    // With the link inside, it joins the set within IfStatement; otherwise it follows the whole if
    // statement.
    const std::string text = link_inside ? IfStatement(condition, set + " " + link)
                                         : IfStatement(condition, set) + " " + link;
    return {mBuilder.Build(), text};
}

}  // namespace lumora::testing
