/*
 * Builds a command word in two stages. Fixed fields go straight into the word through SetBits,
 * while the setters only store each operand slot's 16-bit value beside its start bit. Encode then
 * ORs type, flag and the four slots into the word. Unencodable reads the same stored values to
 * report requests that the layout cannot hold.
 */
#include "commands/instruction.h"

namespace lumora {

// System register 5 gives 0x85 and general register 3 gives 0x03; number bits above bit 4 are
// dropped.
std::uint16_t RegisterOperand(bool system, std::uint32_t reg) {
    return static_cast<std::uint16_t>((reg & 0x1F) | (system ? 0x80 : 0));
}

// Reorders the C, D, A, B start bits of the arguments into slot order A, B, C, D.
CInstruction::CInstruction(int type, int flag, int compare_register_start,
                           int compare_operand_start, int destination_start, int source_start)
    : mType(type),
      mFlag(flag),
      mSlotStart{destination_start, source_start, compare_register_start, compare_operand_start} {}

std::uint64_t CInstruction::Encode() {
    SetBits(61, 63, static_cast<std::uint64_t>(mType));
    SetBits(60, 60, static_cast<std::uint64_t>(mFlag));
    // Each slot fills 16 bits from its start. Slots that share a start are ORed together, as
    // destination and compare register are at bit 48 in type 4.
    for (int slot : {kDestination, kSource, kCompareRegister, kCompareOperand}) {
        const auto start = static_cast<std::uint16_t>(mSlotStart[slot]);
        SetBits(start, static_cast<std::uint16_t>(start + 15), mSlotValue[slot]);
    }
    return Word();
}

void CInstruction::SetCompare(std::uint32_t compare_operator, bool direct) {
    SetBits(52, 54, compare_operator);
    SetBits(55, 55, direct ? 1 : 0);
}

void CInstruction::SetDestinationRegister(std::uint32_t reg) {
    mSlotValue[kDestination] = static_cast<std::uint16_t>(reg & 0xFF);
}

void CInstruction::SetSourceValue(std::uint16_t value) {
    mSlotValue[kSource] = value;
}

void CInstruction::SetSourceRegister(bool system, std::uint32_t reg) {
    mSlotValue[kSource] = RegisterOperand(system, reg);
}

void CInstruction::SetCompareRegister(std::uint32_t reg) {
    mSlotValue[kCompareRegister] = static_cast<std::uint16_t>(reg & 0xFF);
}

void CInstruction::SetCompareArgumentValue(std::uint16_t value) {
    // Recorded even when the value is not stored, so that Unencodable can still refuse it.
    mImmediateCompareOperandGiven = true;
    if (HoldsImmediateCompareOperand()) mSlotValue[kCompareOperand] = value;
}

void CInstruction::SetCompareArgumentRegister(bool system, std::uint32_t reg) {
    mSlotValue[kCompareOperand] = RegisterOperand(system, reg);
}

void CInstruction::SetDestinationAndCompareRegister(std::uint32_t reg) {
    SetDestinationRegister(reg);
    SetCompareRegister(reg);
}

std::string CInstruction::Unencodable() const {
    // A direct bit 55 set through SetCompare counts as an immediate too.
    if (!HoldsImmediateCompareOperand() && (mImmediateCompareOperandGiven || GetBits(55, 55) != 0))
        return std::string("a ") + KindName() +
               " command compares two registers; its second compare operand cannot be a value.";
    // The destination of types 4 to 6 sits in bits 48..51, under the compare operator and type.
    if (mSlotStart[kDestination] == 48 && mSlotValue[kDestination] > 15)
        return std::string("a ") + KindName() + " command sets a general register 0..15, not " +
               std::to_string(mSlotValue[kDestination]) + ".";
    return {};
}

}  // namespace lumora
