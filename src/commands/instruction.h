// One navigation command under construction: its type, its bit-60 flag and four operand slots
// whose positions depend on the command type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "commands/base_command.h"

namespace lumora {

/// What of a link a main instruction keeps when the two are merged into one command.
enum LinkMode : int {
    kLinkDropped = 0,         ///< nothing: the link is dropped
    kLinkCodeAndOperand = 1,  ///< the link's bits 0..15 and its code in bits 48..51
    kLinkOperandOnly = 2,     ///< the link's bits 0..15 (a link sub-instruction)
};

/// An instruction of one command type with its destination (A), source (B), compare register (C)
/// and second compare operand (D) slots; `Encode` makes the finished word.
class CInstruction : public CBaseCommand {
  public:
    /// Slot start bits are given in the order C, D, A, B; the word starts at 0.
    CInstruction(int type, int flag, int compare_register_start, int compare_operand_start,
                 int destination_start, int source_start);
    ~CInstruction() override = default;

    /// How much of a link merged into this instruction survives.
    virtual int GetLinkMode() const = 0;

    /// ORs type, flag and the four slots into the word and returns it.
    std::uint64_t Encode();

    /// ORs the compare operator into bits 52..54 and the direct flag into bit 55.
    void SetCompare(std::uint32_t compare_operator, bool direct);
    void SetDestinationRegister(std::uint32_t reg);
    void SetSourceValue(std::uint16_t value);
    void SetSourceRegister(bool system, std::uint32_t reg);
    void SetCompareRegister(std::uint32_t reg);
    void SetCompareArgumentValue(std::uint16_t value);
    void SetCompareArgumentRegister(bool system, std::uint32_t reg);
    void SetDestinationAndCompareRegister(std::uint32_t reg);

    int CommandType() const { return mType; }

    /// Why the word cannot be encoded as asked, or empty when it can.
    virtual std::string Unencodable() const;

  protected:
    /// False where the second compare operand can only be a register (jumps, set system, and
    /// types 5 and 6 with a direct set); an immediate one given there is not stored.
    virtual bool HoldsImmediateCompareOperand() const { return true; }
    /// A name for the command kind in refusal messages.
    virtual const char* KindName() const = 0;

  private:
    enum Slot { kDestination, kSource, kCompareRegister, kCompareOperand };

    int mType;
    int mFlag;
    std::array<int, 4> mSlotStart;
    std::array<std::uint16_t, 4> mSlotValue{};
    bool mImmediateCompareOperandGiven = false;
};

/// A register operand of a slot: the register number in bits 0..4, the system flag in bit 7.
std::uint16_t RegisterOperand(bool system, std::uint32_t reg);

}  // namespace lumora
