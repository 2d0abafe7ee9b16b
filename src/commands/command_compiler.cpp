/*
 * Compiles a command element's script components into one 64-bit navigation word, calling the
 * builder factories, Build and Discard that the class inherits. Compile reads the components into
 * mComponents, MakeInstruction picks a Make* method by command type, and each Make* calls a
 * factory with operands that the Checked* helpers have range-checked, then adds a comparison;
 * types 4 to 8 also merge a link through MergeLink before Build packs the word. Element numbers
 * come from mRoot, the script root, and title set lookups from mPGC. Any refusal empties the
 * builder and reaches the caller as a command builder error.
 */
#include "commands/command_compiler.h"

#include <string>

#include "accessors/lumora_accessor.h"
#include "commands/command_builder_error.h"
#include "commands/command_codes.h"
#include "commands/command_operand_checks.h"
#include "tree/node.h"

namespace lumora {
namespace {

// "commandType" of the components.
enum CommandType : std::uint32_t {
    kNoCommand = 0,
    kGoToCommand = 1,
    kLinkCommand = 2,
    kJumpCommand = 3,
    kSetCommand = 4,
    kSetSystemCommand = 5,
    // The three values from here on share MakeSetCompareLink, which chooses the instruction class
    // by the value.
    kSetCompareLinkCommand = 6,
    kCompareAndSetLinkCommand = 7,
    kCompareSetAndLinkCommand = 8,
};

// Turns the null a builder factory returns, for an unknown specific command or a slot already
// taken, into a refusal whose text starts with the reason, such as "goTo ".
template <class I>
I& Made(I* instruction, const char* reason) {
    if (instruction == nullptr) throw CCmndInfoException(reason);
    return *instruction;
}

// The script root of the command's document, for commands compiled without a program chain.
LMEditor RootOfCommand(const CommandEditor& command) {
    // Commands with no aux tree get a default editor.
    AVTree* root = command.GetAux() != nullptr ? AsTree(command.GetAux()) : nullptr;
    return root != nullptr ? LMEditor(root, command.GetUndoAccessor()) : LMEditor();
}

}  // namespace

// With a program chain the root comes from that chain's editor, and title set lookups use the
// chain's title set reference.
CCommandCompiler::CCommandCompiler(const CommandEditor& command, const PGCEditor& pgc)
    : mCommand(command), mPGC(pgc), mRoot(pgc.GetLMEditor()) {}

// Used with an audio context; mPGC stays default-constructed and the root is taken from the
// command's aux tree.
CCommandCompiler::CCommandCompiler(const CommandEditor& command, const CommandAudioContext* audio)
    : mCommand(command), mRoot(RootOfCommand(command)), mAudio(audio) {}

void CCommandCompiler::Compile() {
    ComponentsEditor components;
    mCommand.GetComponents(components);
    // Held in a member because every Make* and compare helper reads it.
    mComponents = Components(components);

    std::uint64_t word = 0;
    try {
        // Type 0 makes nothing, so the word stays 0 and the command is still marked compiled with
        // it.
        if (MakeInstruction(mComponents.GetCommandType())) word = Build();
    } catch (const CCmndInfoException& refusal) {
        // Discarding first empties the builder, then the reason is rethrown with the command
        // builder prefix.
        Discard();
        ThrowCommandBuilderError(refusal.what());
    } catch (...) {
        // Errors from Build or the lookups also leave the builder empty before they travel on.
        Discard();
        throw;
    }
    // Reached only without an exception, so a refused command keeps its earlier word and compiled
    // flag.
    mCommand.SetIsCompiled(true);
    mCommand.SetCommand(word);
}

bool CCommandCompiler::MakeInstruction(std::uint32_t commandType) {
    switch (commandType) {
        case kNoCommand:
            return false;
        // Go-to, link and jump commands return without MergeLink; only the set families below take
        // a merged link.
        case kGoToCommand:
            MakeGoTo();
            return true;
        case kLinkCommand:
            MakeLink();
            return true;
        case kJumpCommand:
            MakeJump();
            return true;
        case kSetCommand:
            MakeSet();
            break;
        case kSetSystemCommand:
            MakeSetSystem();
            break;
        case kSetCompareLinkCommand:
        case kCompareAndSetLinkCommand:
        case kCompareSetAndLinkCommand:
            MakeSetCompareLink(commandType);
            break;
        default:
            // Unknown types are refused with their number, for example "unknown command type 9."
            throw CCmndInfoException("unknown command type " + std::to_string(commandType) + ".");
    }
    MergeLink();
    return true;
}

void CCommandCompiler::MakeGoTo() {
    const Components& c = mComponents;
    CGoTo* instruction = nullptr;
    switch (c.GetSpecificCommand()) {
        case kGoTo:
            instruction = GoTo(CheckedOperand("go-to line", c.GetCommandNum(), 0, kMaxLine));
            break;
        case kBreak:
            instruction = Break();
            break;
        case kSetTmpPML:
            instruction = SetTmpPML(
                CheckedOperand("go-to line", c.GetCommandNum(), 0, kMaxLine),
                CheckedOperand("parental level", c.GetParentalLevel(), 0, kMaxParentalLevel));
            break;
        // Any other specific command leaves the pointer null, which Made refuses.
        default:
            break;
    }
    CompareWithValueOrRegister(Made(instruction, "goTo "));
}

void CCommandCompiler::MakeLink() {
    const std::uint32_t code = mComponents.GetSpecificCommand();
    // With nothing pending, the link built here becomes the main instruction; a null result is
    // refused with its code.
    CLink* link = BuildLink(code);
    if (link == nullptr)
        throw CCmndInfoException("link code " + std::to_string(code) + " makes no link.");
    CompareWithValueOrRegister(*link);
}

void CCommandCompiler::MakeJump() {
    const Components& c = mComponents;
    const std::string destination = c.GetMainDestination();
    CJump* jump = nullptr;
    switch (c.GetSpecificCommand()) {
        case kExit:
            jump = Exit();
            break;
        case kJumpTT: {
            // An unmatched destination gives 0; the jump then falls back to title 1 unless the
            // root has no titles.
            std::uint32_t title = mRoot.GetTitleNumberOfPGC(destination);
            if (title == 0) {
                if (mRoot.GetTitleCount() == 0) throw CCmndInfoException("no titles found");
                title = 1;
            }
            jump = JumpTT(CheckedOperand("title", title, 1, kMaxTitle));
            break;
        }
        case kJumpVTS_TT:
            jump = JumpVTS_TT(CheckedOperand(
                "title", mRoot.GetVTSTitleIndexOfPGC(mPGC.GetVtsIDReference(), destination), 1,
                kMaxTitle));
            break;
        case kJumpVTS_PTT: {
            const std::string vts = mPGC.GetVtsIDReference();
            const std::uint32_t title = mRoot.GetVTSTitleIndexOfPGC(vts, destination);
            // The part of title comes from the entry point named by the sub-destination, within
            // the same title set and destination.
            const std::uint32_t part =
                mRoot.GetPTTIndexOfEntryPoint(vts, destination, c.GetSubDestination());
            jump = JumpVTS_PTT(CheckedOperand("title", title, 1, kMaxTitle),
                               CheckedOperand("part of title", part, 1, kMaxPartOfTitle));
            break;
        }
        case kJumpSS: {
            const std::uint32_t menu = CheckedOperand("menu", c.GetMenuID(), 0, kMaxMenu);
            // The domain is not range-checked here: 0, 1 and 3 have their own forms, and every
            // other value, including 2, is taken as a title set menu.
            switch (c.GetDomainID()) {
                case kFirstPlayDomain:
                    jump = JumpSS_FP(menu, kFirstPlayDomain);
                    break;
                case kManagerMenuEntryDomain:
                    jump = JumpSS(menu, kManagerMenuEntryDomain, 0);
                    break;
                case kManagerMenuDomain:
                    jump = JumpSS(menu, kManagerMenuDomain, ManagerMenuPGCNumber());
                    break;
                default: {
                    if (destination.empty())
                        throw CCmndInfoException("JumpSS to a title set menu names no title set.");
                    const std::uint32_t titleSet =
                        CheckedOperand("title set", mRoot.GetVTSIndex(destination), 1, kMaxTitle);
                    // The title set menu jump always names title 1.
                    jump = JumpSS_VTSM(menu, titleSet, 1);
                    break;
                }
            }
            break;
        }
        case kCallSS: {
            const std::uint32_t domain = CheckedOperand("domain", c.GetDomainID(), 0, kMaxDomain);
            // Only the manager menu domain carries a program chain number; other domains get 0.
            const std::uint32_t chain = domain == kManagerMenuDomain ? ManagerMenuPGCNumber() : 0;
            const std::string resume = c.GetSubDestination();
            // No resume name means resume cell 0; otherwise the entry point's position, such as 3,
            // is the cell and must not exceed kMaxResumeCell.
            const std::uint32_t cell = resume.empty() ? 0 : EntryPointPosition(resume);
            jump = CallSS(CheckedOperand("menu", c.GetMenuID(), 0, kMaxMenu), domain, chain,
                          CheckedOperand("resume cell", cell, 0, kMaxResumeCell));
            break;
        }
        case kJumpCode9:
            // JumpCode9 is always emitted with the value 1.
            jump = JumpCode9(1);
            break;
        case kJumpCode10: {
            // An empty destination selects title group 1; a named one is looked up in the script
            // root, and either result is range-checked against 1..kMaxTitleGroup.
            const std::uint32_t group = destination.empty()
                                            ? 1
                                            : static_cast<std::uint32_t>(CLumoraAccessor::FindPG(
                                                  CLumoraAccessor(mRoot.AsTree()), destination));
            jump = JumpCode10(CheckedOperand("title group", group, 1, kMaxTitleGroup),
                              CheckedOperand("track", c.GetDestinationTrack(), 0, kMaxJumpTrack));
            break;
        }
        case kJumpCode11:
            jump = JumpCode11();
            break;
        default:
            break;
    }
    CompareRegisters(Made(jump, "jump "));
}

void CCommandCompiler::MakeSet() {
    const Components& c = mComponents;
    CSet& set = Made(Set(CheckedOperand("set operator", c.GetSpecificCommand(), kMinSetOperator,
                                        kMaxSetOperator),
                         c.GetDirectSet()),
                     "set ");
    // The false argument rules out a system register as destination.
    set.SetDestinationRegister(CheckedRegister("destination register", c.GetSetArgOne(), false));
    SetSource(set);
    CompareWithValueOrRegister(set);
}

void CCommandCompiler::MakeSetSystem() {
    const Components& c = mComponents;
    const bool direct = c.GetDirectSet();
    CSetSystem* instruction = nullptr;
    switch (c.GetSpecificCommand()) {
        case kSetSTN: {
            // Angle and audio take four bits, the subpicture six; the register form names
            // general registers in them. A player reads a number only when its flag is set.
            const std::uint32_t angle = CheckedFlaggedStream(
                "angle", CheckedOperand("angle", c.GetAGLN(), 0, 15), c.GetAGLFlag(), "AGLFlag");
            const std::uint32_t audio = CheckedFlaggedStream(
                "audio stream", CheckedOperand("audio stream", c.GetASTN(), 0, 15), c.GetAFlag(),
                "AFlag");
            const std::uint32_t subpicture = CheckedFlaggedStream(
                "subpicture stream",
                CheckedOperand("subpicture stream", c.GetSPSTN(), 0, direct ? 63 : 15),
                c.GetSPFlag(), "SPFlag");
            instruction = direct ? SetSTN(angle, c.GetAGLFlag(), subpicture, c.GetSP_DISP_FLAG(),
                                          c.GetSPFlag(), audio, c.GetAFlag())
                                 : SetSTN_Register(angle, c.GetAGLFlag(), subpicture, c.GetSPFlag(),
                                                   audio, c.GetAFlag());
            break;
        }
        case kSetNVTMR: {
            // The program chain is named by the sub-destination and numbered within this command's
            // domain.
            const std::uint32_t chain =
                CheckedOperand("program chain number", PGCNumberInThisDomain(c.GetSubDestination()),
                               1, kMaxPGCNumber);
            const std::uint32_t timer =
                direct ? CheckedOperand("timer", c.GetNV_TMR(), 0, kMaxImmediate)
                       : CheckedRegister("timer register", c.GetNV_TMR(), false);
            instruction = SetNVTMR(chain, timer, direct);
            break;
        }
        case kSetGPRMMD: {
            const std::uint32_t value =
                direct ? CheckedOperand("value", c.GetInitialValue(), 0, kMaxImmediate)
                       : CheckedRegister("source register", c.GetInitialValue(), false);
            instruction = SetGPRMMD(CheckedRegister("register", c.GetGPRM(), false),
                                    c.GetModeTimer(), value, direct);
            break;
        }
        case kSetAMXMD:
            instruction =
                direct ? SetAMXMD(c.GetACH2_mix_ACH1(), c.GetACH3_mix_ACH1(), c.GetACH4_mix_ACH1(),
                                  c.GetACH2_mix_ACH0(), c.GetACH3_mix_ACH0(), c.GetACH4_mix_ACH0())
                       : SetAMXMD_Register(CheckedRegister("register", c.GetGPRM(), false));
            break;
        case kSetHL_BTNN: {
            std::uint32_t value = direct ? c.GetSetSysHL_BTNN() : c.GetGPRM();
            // A zero value falls back to the highlight button component: direct with SetSysHL_BTNN
            // 0 and HighlightButton 3 gives 3.
            if (value == 0) value = c.GetHighlightButton();
            // The checks only refuse out-of-range values; their results are dropped and value
            // itself is passed on.
            if (direct)
                CheckedOperand("button", value, 0, kMaxButton);
            else
                CheckedRegister("register", value, false);
            instruction = SetHL_BTNN(value, direct);
            break;
        }
        default:
            break;
    }
    // An unknown set-system operation leaves the pointer null and is refused as "setSystem ".
    CompareRegisters(Made(instruction, "setSystem "));
}

void CCommandCompiler::MakeSetCompareLink(std::uint32_t commandType) {
    const Components& c = mComponents;
    const std::uint32_t setOperator =
        CheckedOperand("set operator", c.GetSpecificCommand(), kMinSetOperator, kMaxSetOperator);
    const bool direct = c.GetDirectSet();
    if (commandType == kSetCompareLinkCommand) {
        CSetCompareLink& instruction =
            Made(SetCompareLink(setOperator, direct), "CSetCompareLink ");
        // Type 6 uses one register as both the set destination and the compared register, so
        // CompArgOne fills both.
        instruction.SetDestinationAndCompareRegister(
            CheckedRegisterByte("compare register", c.GetCompArgOne()));
        SetSource(instruction);
        CompareWithValueOrRegister(instruction);
        return;
    }
    // Types 7 and 8 differ only in class; both are filled through their CSet base.
    CSet& instruction = commandType == kCompareAndSetLinkCommand
                            ? static_cast<CSet&>(Made(CompareAndSetLinkSIns(setOperator, direct),
                                                      "CCompareAndSetLinkSIns "))
                            : static_cast<CSet&>(Made(CompareSetAndLinkSIns(setOperator, direct),
                                                      "CCompareSetAndLinkSIns "));
    instruction.SetDestinationRegister(
        CheckedRegister("destination register", c.GetSetArgOne(), false));
    SetSource(instruction);
    CompareWithValueOrRegister(instruction);
}

void CCommandCompiler::MergeLink() {
    const std::uint32_t code = mComponents.GetLinkType();
    // A link code of 0 means no link and passes; the link built is merged into the pending main
    // instruction, and Build refuses it unless it is a link sub-instruction.
    if (BuildLink(code) == nullptr && code != 0)
        throw CCmndInfoException("link code " + std::to_string(code) + " makes no link.");
}

void CCommandCompiler::CompareWithValueOrRegister(CInstruction& instruction) {
    const Components& c = mComponents;
    // Comparison type 0 means the command compares nothing.
    if (c.GetComparisonType() == 0) return;
    const bool direct = c.GetDirectCompare();
    instruction.SetCompare(
        CheckedOperand("compare operator", c.GetComparisonType(), 0, kMaxCompareOperator), direct);
    // The first compare argument is always a register, checked to fit one byte.
    instruction.SetCompareRegister(CheckedRegisterByte("compare register", c.GetCompArgOne()));
    // A direct comparison takes an immediate value up to kMaxImmediate; otherwise a second
    // register, system or general as GetIsCompArgSPRM says.
    if (direct)
        instruction.SetCompareArgumentValue(static_cast<std::uint16_t>(
            CheckedOperand("compare value", c.GetCompArgTwo(), 0, kMaxImmediate)));
    else
        instruction.SetCompareArgumentRegister(
            c.GetIsCompArgSPRM(),
            CheckedRegister("compare register", c.GetCompArgTwo(), c.GetIsCompArgSPRM()));
}

// Jumps and set-system commands compare two registers; an asked-for immediate comparison is
// passed on, so that the builder refuses it rather than comparing something else.
void CCommandCompiler::CompareRegisters(CInstruction& instruction) {
    const Components& c = mComponents;
    if (c.GetComparisonType() == 0) return;
    instruction.SetCompare(
        CheckedOperand("compare operator", c.GetComparisonType(), 0, kMaxCompareOperator),
        c.GetDirectCompare());
    instruction.SetCompareRegister(CheckedRegisterByte("compare register", c.GetCompArgOne()));
    instruction.SetCompareArgumentRegister(
        c.GetIsCompArgSPRM(),
        CheckedRegister("compare register", c.GetCompArgTwo(), c.GetIsCompArgSPRM()));
}

void CCommandCompiler::SetSource(CInstruction& instruction) {
    const Components& c = mComponents;
    // A direct set takes an immediate value up to kMaxImmediate, stored as 16 bits; otherwise a
    // register, system or general as GetIsSetArgSPRM says.
    if (c.GetDirectSet())
        instruction.SetSourceValue(static_cast<std::uint16_t>(
            CheckedOperand("set value", c.GetSetArgTwo(), 0, kMaxImmediate)));
    else
        instruction.SetSourceRegister(
            c.GetIsSetArgSPRM(),
            CheckedRegister("source register", c.GetSetArgTwo(), c.GetIsSetArgSPRM()));
}

}  // namespace lumora
