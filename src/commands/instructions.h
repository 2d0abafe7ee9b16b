// The instruction of each command type: go-to, link, jump, set system, set, and the three
// set-with-comparison-and-link types.
#pragma once

#include <cstdint>

#include "commands/instruction.h"

namespace lumora {

/// Type 0: GoTo, Break and SetTmpPML; the code in bits 48..51.
class CGoTo : public CInstruction {
  public:
    /// Code in bits 48..51, line in bits 0..7, parental level in bits 8..11.
    CGoTo(std::uint32_t code, std::uint32_t line, std::uint32_t level);
    int GetLinkMode() const override { return kLinkDropped; }

  protected:
    const char* KindName() const override { return "go-to"; }
};

/// Type 1 with bit 60 clear: a link; the link code in bits 48..51.
class CLink : public CInstruction {
  public:
    /// Code in bits 48..51, target in bits 0..14.
    CLink(std::uint32_t code, std::uint32_t target);
    /// Code in bits 48..51, target in bits 0..9, button in bits 10..15.
    CLink(std::uint32_t code, std::uint32_t target, std::uint32_t button);
    int GetLinkMode() const override { return kLinkDropped; }
    std::uint32_t LinkCode() const { return static_cast<std::uint32_t>(GetBits(48, 51)); }
    /// What of this link a main instruction of the given link mode keeps.
    std::uint64_t GetLinkPart(int mode) const;

  protected:
    const char* KindName() const override { return "link"; }
};

/// Type 1 with bit 60 set: jumps and calls; the jump code in bits 48..51.
class CJump : public CInstruction {
  public:
    /// Code in bits 48..51, a in bits 16..22, b in bits 32..41.
    CJump(std::uint32_t code, std::uint32_t a, std::uint32_t b);
    /// JumpSS or CallSS: code in bits 48..51, menu in bits 16..19, domain in bits 22..23, the
    /// program chain c in bits 32..46 and the resume cell d in bits 24..31.
    CJump(std::uint32_t code, std::uint32_t menu, std::uint32_t domain, std::uint32_t c,
          std::uint32_t d);
    /// JumpSS to a title set menu: menu in bits 16..19, domain in bits 22..23, title set in
    /// bits 24..30, title in bits 32..38.
    CJump(std::uint32_t menu, std::uint32_t domain, std::uint32_t title_set, std::uint32_t title);
    int GetLinkMode() const override { return kLinkDropped; }

  protected:
    bool HoldsImmediateCompareOperand() const override { return false; }
    const char* KindName() const override { return "jump"; }
};

/// Type 3, and the base of types 4 to 6: operator in bits 56..59, direct flag in bit 60.
class CSet : public CInstruction {
  public:
    CSet(std::uint32_t set_operator, bool direct);
    /// The general form: a set-like instruction of another type and slot layout (slot start
    /// bits in the order A, B, C, D).
    CSet(std::uint32_t set_operator, bool direct, int type, int flag, int destination_start,
         int source_start, int compare_register_start, int compare_operand_start);
    int GetLinkMode() const override {
        return GetCompareOp() == 0 ? kLinkCodeAndOperand : kLinkDropped;
    }

  protected:
    const char* KindName() const override { return "set"; }
};

/// Type 2: the set-system operations; operation in bits 56..59, direct flag in bit 60.
class CSetSystem : public CInstruction {
  public:
    CSetSystem(std::uint32_t operation, bool direct);
    int GetLinkMode() const override {
        return GetCompareOp() == 0 ? kLinkCodeAndOperand : kLinkDropped;
    }

    /// SetSTN fields: bits 16..19, 23, 24..29, 30, 31, 32..35, 39.
    void SetSTNFields(std::uint32_t angle, bool angle_flag, std::uint32_t subpicture,
                      bool display_flag, bool subpicture_flag, std::uint32_t audio,
                      bool audio_flag);
    /// SetNVTMR fields: program chain in bits 16..30, timer value or register in bits 32..47.
    void SetNVTMRFields(std::uint32_t program_chain, std::uint32_t timer);
    /// SetGPRMMD fields: register in bits 16..19, counter mode in bit 23, value in bits 32..47.
    void SetGPRMMDFields(std::uint32_t reg, bool counter_mode, std::uint32_t value);
    /// SetAMXMD flags, n_m meaning audio channel n mixed into channel m: bits 18, 19, 20 (into
    /// channel 1) and 26, 27, 28 (into channel 0).
    void SetAMXMDFlags(bool ch2_1, bool ch3_1, bool ch4_1, bool ch2_0, bool ch3_0, bool ch4_0);
    /// The register of a register form: bits 16..19.
    void SetRegisterField(std::uint32_t reg);
    /// SetHL_BTNN: the button in bits 26..31 when direct, else a register in bits 16..19.
    void SetHL_BTNNField(std::uint32_t value);

  protected:
    bool HoldsImmediateCompareOperand() const override { return false; }
    const char* KindName() const override { return "set system"; }
};

/// Type 4: sets the register in bits 48..51 and compares that same register.
class CSetCompareLink : public CSet {
  public:
    CSetCompareLink(std::uint32_t set_operator, bool direct);
    int GetLinkMode() const override { return kLinkOperandOnly; }

  protected:
    const char* KindName() const override { return "set-compare-link"; }
};

/// Type 5: the comparison governs the set and the link sub-instruction.
class CCompareAndSetLinkSIns : public CSet {
  public:
    CCompareAndSetLinkSIns(std::uint32_t set_operator, bool direct);
    int GetLinkMode() const override { return kLinkOperandOnly; }

  protected:
    // A direct set's value takes bits 32..47, so the comparison is between two registers.
    bool HoldsImmediateCompareOperand() const override { return !IsImmediate(); }
    const char* KindName() const override { return "compare-and-set-link"; }
};

/// Type 6: the comparison governs the set; the link sub-instruction follows.
class CCompareSetAndLinkSIns : public CSet {
  public:
    CCompareSetAndLinkSIns(std::uint32_t set_operator, bool direct);
    int GetLinkMode() const override { return kLinkOperandOnly; }

  protected:
    bool HoldsImmediateCompareOperand() const override { return !IsImmediate(); }
    const char* KindName() const override { return "compare-set-and-link"; }
};

}  // namespace lumora
