/*
 * Gathers one main instruction and at most one link, then packs them into the inherited 64-bit
 * word. Each factory builds an instruction object and hands it to StoreMain or StoreLink, which
 * keep ownership and return a pointer for the caller to fill in; a factory called while its slot
 * is taken returns null and its object is destroyed. Build checks that the fields fit, ORs the
 * link's part and the main instruction's encoding into the word, returns it and empties the
 * builder, which is then ready for the next command.
 */
#include "commands/command_builder.h"

#include <string>
#include <utility>

#include "commands/command_builder_error.h"
#include "commands/command_codes.h"

namespace lumora {
template <class I>
I* CCommandBuilder::StoreMain(std::unique_ptr<I> instruction) {
    // A second main instruction is refused: the new object dies with the parameter, and the
    // pending one is kept.
    if (mMain) return nullptr;
    I* stored = instruction.get();
    mMain = std::move(instruction);
    return stored;
}

CLink* CCommandBuilder::StoreLink(std::unique_ptr<CLink> link) {
    // With nothing pending a link is the command itself, so LinkPGCN alone yields a whole type 1
    // word.
    if (!mMain) return StoreMain(std::move(link));
    // Only one link can be merged; a third link call returns null.
    if (mLink) return nullptr;
    mLink = std::move(link);
    return mLink.get();
}

void CCommandBuilder::Discard() {
    mMain.reset();
    mLink.reset();
    // SetBits only ORs, so the word must be zeroed or the next command would carry these bits.
    ClearWord();
}

CGoTo* CCommandBuilder::GoTo(std::uint32_t line) {
    return StoreMain(std::make_unique<CGoTo>(kGoTo, line, 0));
}
CGoTo* CCommandBuilder::Break() {
    return StoreMain(std::make_unique<CGoTo>(kBreak, 0, 0));
}
CGoTo* CCommandBuilder::SetTmpPML(std::uint32_t line, std::uint32_t parental_level) {
    return StoreMain(std::make_unique<CGoTo>(kSetTmpPML, line, parental_level));
}

CLink* CCommandBuilder::LinkSIns(std::uint32_t sub_instruction, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkSIns, sub_instruction, button));
}
CLink* CCommandBuilder::LinkTKN(std::uint32_t track, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkTKN, track, button));
}
CLink* CCommandBuilder::LinkDLISTN(std::uint32_t list, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkDLISTN, list, button));
}
CLink* CCommandBuilder::LinkPGCN(std::uint32_t program_chain) {
    // LinkPGCN takes no button, so the shorter CLink form is used.
    return StoreLink(std::make_unique<CLink>(kLinkPGCN, program_chain));
}
CLink* CCommandBuilder::LinkPTTN(std::uint32_t part_of_title, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkPTTN, part_of_title, button));
}
CLink* CCommandBuilder::LinkPGN(std::uint32_t program, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkPGN, program, button));
}
CLink* CCommandBuilder::LinkCN(std::uint32_t cell, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkCN, cell, button));
}
CLink* CCommandBuilder::LinkCode10(std::uint32_t reg, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkCode10, reg, button));
}
CLink* CCommandBuilder::LinkCode11(std::uint32_t reg, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkCode11, reg, button));
}
// Code 12 comes in two forms, with and without a button, under the same link code.
CLink* CCommandBuilder::LinkCode12(std::uint32_t reg) {
    return StoreLink(std::make_unique<CLink>(kLinkCode12, reg));
}
CLink* CCommandBuilder::LinkCode12WithButton(std::uint32_t reg, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkCode12, reg, button));
}
CLink* CCommandBuilder::LinkCode15(std::uint32_t reg, std::uint32_t button) {
    return StoreLink(std::make_unique<CLink>(kLinkCode15, reg, button));
}

CJump* CCommandBuilder::Exit() {
    return StoreMain(std::make_unique<CJump>(kExit, 0, 0));
}
CJump* CCommandBuilder::JumpTT(std::uint32_t title) {
    return StoreMain(std::make_unique<CJump>(kJumpTT, title, 0));
}
CJump* CCommandBuilder::JumpVTS_TT(std::uint32_t title) {
    return StoreMain(std::make_unique<CJump>(kJumpVTS_TT, title, 0));
}
CJump* CCommandBuilder::JumpVTS_PTT(std::uint32_t title, std::uint32_t part_of_title) {
    return StoreMain(std::make_unique<CJump>(kJumpVTS_PTT, title, part_of_title));
}
CJump* CCommandBuilder::JumpSS(std::uint32_t menu, std::uint32_t domain,
                               std::uint32_t program_chain) {
    // JumpSS carries no resume cell, so that slot is 0; CallSS fills it.
    return StoreMain(std::make_unique<CJump>(kJumpSS, menu, domain, program_chain, 0));
}
CJump* CCommandBuilder::JumpSS_FP(std::uint32_t menu, std::uint32_t domain) {
    // The first-play form uses the same JumpSS code with program chain 0.
    return StoreMain(std::make_unique<CJump>(kJumpSS, menu, domain, 0, 0));
}
CJump* CCommandBuilder::JumpSS_VTSM(std::uint32_t menu, std::uint32_t title_set,
                                    std::uint32_t title) {
    return StoreMain(std::make_unique<CJump>(menu, kTitleSetMenuDomain, title_set, title));
}
CJump* CCommandBuilder::CallSS(std::uint32_t menu, std::uint32_t domain,
                               std::uint32_t program_chain, std::uint32_t resume_cell) {
    return StoreMain(std::make_unique<CJump>(kCallSS, menu, domain, program_chain, resume_cell));
}
CJump* CCommandBuilder::JumpCode9(std::uint32_t value) {
    return StoreMain(std::make_unique<CJump>(kJumpCode9, value, 0));
}
CJump* CCommandBuilder::JumpCode10(std::uint32_t number, std::uint32_t track) {
    // The arguments are stored track first; the number keeps its low 8 bits, so 0x1A5 is written
    // as 0xA5.
    return StoreMain(std::make_unique<CJump>(kJumpCode10, track, number & 0xFF));
}
CJump* CCommandBuilder::JumpCode11() {
    return StoreMain(std::make_unique<CJump>(kJumpCode11, 0, 0));
}

// The operator and direct flag go to CSet; destination and source are filled by the caller through
// the returned pointer.
CSet* CCommandBuilder::Set(std::uint32_t set_operator, bool direct) {
    return StoreMain(std::make_unique<CSet>(set_operator, direct));
}

CSetSystem* CCommandBuilder::SetSTN(std::uint32_t angle, bool angle_flag, std::uint32_t subpicture,
                                    bool display_flag, bool subpicture_flag, std::uint32_t audio,
                                    bool audio_flag) {
    // True marks the direct form, whose fields hold stream numbers; the register form below passes
    // false and names registers instead.
    auto instruction = std::make_unique<CSetSystem>(kSetSTN, true);
    instruction->SetSTNFields(angle, angle_flag, subpicture, display_flag, subpicture_flag, audio,
                              audio_flag);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetSTN_Register(std::uint32_t angle_register, bool angle_flag,
                                             std::uint32_t subpicture_register,
                                             bool subpicture_flag, std::uint32_t audio_register,
                                             bool audio_flag) {
    auto instruction = std::make_unique<CSetSystem>(kSetSTN, false);
    // The register form has no display flag parameter, so that slot is always false.
    instruction->SetSTNFields(angle_register, angle_flag, subpicture_register, false,
                              subpicture_flag, audio_register, audio_flag);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetNVTMR(std::uint32_t program_chain, std::uint32_t timer,
                                      bool direct) {
    auto instruction = std::make_unique<CSetSystem>(kSetNVTMR, direct);
    instruction->SetNVTMRFields(program_chain, timer);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetGPRMMD(std::uint32_t reg, bool counter_mode, std::uint32_t value,
                                       bool direct) {
    auto instruction = std::make_unique<CSetSystem>(kSetGPRMMD, direct);
    instruction->SetGPRMMDFields(reg, counter_mode, value);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetAMXMD(bool ch2_1, bool ch3_1, bool ch4_1, bool ch2_0, bool ch3_0,
                                      bool ch4_0) {
    // The direct form encodes the six channel mix flags; the register form below encodes only a
    // register number.
    auto instruction = std::make_unique<CSetSystem>(kSetAMXMD, true);
    instruction->SetAMXMDFlags(ch2_1, ch3_1, ch4_1, ch2_0, ch3_0, ch4_0);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetAMXMD_Register(std::uint32_t reg) {
    auto instruction = std::make_unique<CSetSystem>(kSetAMXMD, false);
    instruction->SetRegisterField(reg);
    return StoreMain(std::move(instruction));
}

CSetSystem* CCommandBuilder::SetHL_BTNN(std::uint32_t value, bool direct) {
    // direct selects whether value is a button number or a register number.
    auto instruction = std::make_unique<CSetSystem>(kSetHL_BTNN, direct);
    instruction->SetHL_BTNNField(value);
    return StoreMain(std::move(instruction));
}

CSetCompareLink* CCommandBuilder::SetCompareLink(std::uint32_t set_operator, bool direct) {
    // Types 4 to 6 are main instructions; a link made after them is merged and must be a link
    // sub-instruction, as Build checks.
    return StoreMain(std::make_unique<CSetCompareLink>(set_operator, direct));
}
CCompareAndSetLinkSIns* CCommandBuilder::CompareAndSetLinkSIns(std::uint32_t set_operator,
                                                               bool direct) {
    return StoreMain(std::make_unique<CCompareAndSetLinkSIns>(set_operator, direct));
}
CCompareSetAndLinkSIns* CCommandBuilder::CompareSetAndLinkSIns(std::uint32_t set_operator,
                                                               bool direct) {
    return StoreMain(std::make_unique<CCompareSetAndLinkSIns>(set_operator, direct));
}

std::uint64_t CCommandBuilder::Build() {
    std::string refusal;
    // Unencodable gives a non-empty reason when a filled field does not fit its bits.
    if (mMain) refusal = mMain->Unencodable();
    // Types 4 to 6 keep only the link's operand bits, so a link of any other code would lose
    // its code and turn into a link sub-instruction.
    if (refusal.empty() && mMain && mLink && mMain->GetLinkMode() == kLinkOperandOnly &&
        mLink->LinkCode() != kLinkSIns)
        refusal = "only a link sub-instruction can follow a command of type " +
                  std::to_string(mMain->CommandType()) + ", not link code " +
                  std::to_string(mLink->LinkCode()) + ".";
    // Discarding before the throw leaves the builder empty, so the caller can start a new command
    // after the refusal.
    if (!refusal.empty()) {
        Discard();
        ThrowCommandBuilderError(refusal);
    }

    // The link part is cut to the main instruction's link mode; SetBits over 0..63 uses the full
    // 64-bit mask, and since both parts are ORed in, their order does not change the result.
    if (mMain && mLink) SetBits(0, 63, mLink->GetLinkPart(mMain->GetLinkMode()));
    if (mMain) SetBits(0, 63, mMain->Encode());
    // The word is read before Discard zeroes it.
    const std::uint64_t word = Word();
    Discard();
    return word;
}

}  // namespace lumora
