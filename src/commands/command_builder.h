// Assembles one navigation command word from a main instruction and an optional link.
#pragma once

#include <cstdint>
#include <memory>

#include "commands/instructions.h"

namespace lumora {

/// Holds the instruction being made and the link to merge into it; one factory per command
/// kind. A factory returns the stored instruction (still owned by the builder) for the caller to
/// fill, or null when one is already pending; `Build` turns what is pending into the word.
class CCommandBuilder : public CBaseCommand {
  public:
    CCommandBuilder() = default;
    ~CCommandBuilder() override = default;
    CCommandBuilder(const CCommandBuilder&) = delete;
    CCommandBuilder& operator=(const CCommandBuilder&) = delete;

    // Type 0.
    CGoTo* GoTo(std::uint32_t line);
    CGoTo* Break();
    CGoTo* SetTmpPML(std::uint32_t line, std::uint32_t parental_level);

    // Type 1 links: the first one made is the command, a second is merged into the main one.
    CLink* LinkSIns(std::uint32_t sub_instruction, std::uint32_t button);
    CLink* LinkTKN(std::uint32_t track, std::uint32_t button);
    CLink* LinkDLISTN(std::uint32_t list, std::uint32_t button);
    CLink* LinkPGCN(std::uint32_t program_chain);
    CLink* LinkPTTN(std::uint32_t part_of_title, std::uint32_t button);
    CLink* LinkPGN(std::uint32_t program, std::uint32_t button);
    CLink* LinkCN(std::uint32_t cell, std::uint32_t button);
    CLink* LinkCode10(std::uint32_t reg, std::uint32_t button);
    CLink* LinkCode11(std::uint32_t reg, std::uint32_t button);
    CLink* LinkCode12(std::uint32_t reg);
    CLink* LinkCode12WithButton(std::uint32_t reg, std::uint32_t button);
    CLink* LinkCode15(std::uint32_t reg, std::uint32_t button);

    // Type 1 jumps and calls.
    CJump* Exit();
    CJump* JumpTT(std::uint32_t title);
    CJump* JumpVTS_TT(std::uint32_t title);
    CJump* JumpVTS_PTT(std::uint32_t title, std::uint32_t part_of_title);
    CJump* JumpSS(std::uint32_t menu, std::uint32_t domain, std::uint32_t program_chain);
    CJump* JumpSS_FP(std::uint32_t menu, std::uint32_t domain);
    CJump* JumpSS_VTSM(std::uint32_t menu, std::uint32_t title_set, std::uint32_t title);
    CJump* CallSS(std::uint32_t menu, std::uint32_t domain, std::uint32_t program_chain,
                  std::uint32_t resume_cell);
    CJump* JumpCode9(std::uint32_t value);
    /// Only the number's low 8 bits are written.
    CJump* JumpCode10(std::uint32_t number, std::uint32_t track);
    CJump* JumpCode11();

    // Type 3.
    CSet* Set(std::uint32_t set_operator, bool direct);

    // Type 2.
    CSetSystem* SetSTN(std::uint32_t angle, bool angle_flag, std::uint32_t subpicture,
                       bool display_flag, bool subpicture_flag, std::uint32_t audio,
                       bool audio_flag);
    CSetSystem* SetSTN_Register(std::uint32_t angle_register, bool angle_flag,
                                std::uint32_t subpicture_register, bool subpicture_flag,
                                std::uint32_t audio_register, bool audio_flag);
    CSetSystem* SetNVTMR(std::uint32_t program_chain, std::uint32_t timer, bool direct);
    CSetSystem* SetGPRMMD(std::uint32_t reg, bool counter_mode, std::uint32_t value, bool direct);
    CSetSystem* SetAMXMD(bool ch2_1, bool ch3_1, bool ch4_1, bool ch2_0, bool ch3_0, bool ch4_0);
    CSetSystem* SetAMXMD_Register(std::uint32_t reg);
    CSetSystem* SetHL_BTNN(std::uint32_t value, bool direct);

    // Types 4 to 6.
    CSetCompareLink* SetCompareLink(std::uint32_t set_operator, bool direct);
    CCompareAndSetLinkSIns* CompareAndSetLinkSIns(std::uint32_t set_operator, bool direct);
    CCompareSetAndLinkSIns* CompareSetAndLinkSIns(std::uint32_t set_operator, bool direct);

    /// Returns the finished word and empties the builder. A command that its fields cannot hold
    /// is discarded and refused with "Command Builder error : " and the reason.
    std::uint64_t Build();

  protected:
    /// Drops the pending instructions and clears the word.
    void Discard();

  private:
    template <class I>
    I* StoreMain(std::unique_ptr<I> instruction);
    CLink* StoreLink(std::unique_ptr<CLink> link);

    std::unique_ptr<CInstruction> mMain;
    std::unique_ptr<CLink> mLink;
};

}  // namespace lumora
