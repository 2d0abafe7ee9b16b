/*
 * Defines each concrete command type by its slot layout. Each constructor passes CInstruction the
 * type number and the start bits of the four operand slots, then writes the fields fixed at
 * construction, such as codes and targets. Set system commands get their operation-specific fields
 * from later setter calls. CLink::GetLinkPart lifts out the bits of a link that a merged
 * instruction keeps.
 */
#include "commands/instructions.h"

namespace lumora {
namespace {

constexpr int kTypeGoTo = 0;
constexpr int kTypeLinkOrJump = 1;
constexpr int kTypeSetSystem = 2;
constexpr int kTypeSet = 3;
constexpr int kTypeSetCompareLink = 4;
constexpr int kTypeCompareAndSetLink = 5;
constexpr int kTypeCompareSetAndLink = 6;

// Types 5 and 6: a direct set's value fills bits 32..47 and pushes the comparison down.
constexpr int SourceStart(bool direct) {
    // When direct, the source starts at 32 and the compare register at 24; otherwise they start at
    // 40 and 32. The compare operand stays at 16 either way.
    return direct ? 32 : 40;
}
constexpr int CompareRegisterStart(bool direct) {
    return direct ? 24 : 32;
}

}  // namespace

CGoTo::CGoTo(std::uint32_t code, std::uint32_t line, std::uint32_t level)
    : CInstruction(kTypeGoTo, 0, 32, 16, 32, 16) {
    SetBits(48, 51, code);
    SetBits(0, 7, line);
    SetBits(8, 11, level);
}

// Without a button the target takes 15 bits, up to 32767. With a button the target gets 10 bits
// (up to 1023) and the button 6 bits (up to 63).
CLink::CLink(std::uint32_t code, std::uint32_t target)
    : CInstruction(kTypeLinkOrJump, 0, 32, 16, 32, 16) {
    SetBits(48, 51, code);
    SetBits(0, 14, target);
}

CLink::CLink(std::uint32_t code, std::uint32_t target, std::uint32_t button)
    : CInstruction(kTypeLinkOrJump, 0, 32, 16, 32, 16) {
    SetBits(48, 51, code);
    SetBits(0, 9, target);
    SetBits(10, 15, button);
}

// Code and operand keeps bits 0..15 and the code in bits 48..51, each in place. Operand only keeps
// bits 0..15, and any other mode gives 0.
std::uint64_t CLink::GetLinkPart(int mode) const {
    switch (mode) {
        case kLinkCodeAndOperand:
            return GetBits(0, 15) | (GetBits(48, 51) << 48);
        case kLinkOperandOnly:
            return GetBits(0, 15);
        default:
            return 0;
    }
}

// Jumps set flag 1 in bit 60 and put the compare slots at 8 and 0. Here a takes 7 bits and b 10
// bits.
CJump::CJump(std::uint32_t code, std::uint32_t a, std::uint32_t b)
    : CInstruction(kTypeLinkOrJump, 1, 8, 0, 32, 16) {
    SetBits(48, 51, code);
    SetBits(16, 22, a);
    SetBits(32, 41, b);
}

// Readers take the program chain of a video manager jump from 15 bits, so all of them are used.
CJump::CJump(std::uint32_t code, std::uint32_t menu, std::uint32_t domain, std::uint32_t c,
             std::uint32_t d)
    : CInstruction(kTypeLinkOrJump, 1, 8, 0, 32, 16) {
    SetBits(48, 51, code);
    SetBits(24, 31, d);
    SetBits(16, 19, menu);
    SetBits(22, 23, domain);
    SetBits(32, 46, c);
}

CJump::CJump(std::uint32_t menu, std::uint32_t domain, std::uint32_t title_set, std::uint32_t title)
    : CInstruction(kTypeLinkOrJump, 1, 8, 0, 32, 16) {
    SetBits(48, 51, 6);
    SetBits(16, 19, menu);
    SetBits(22, 23, domain);
    SetBits(24, 30, title_set);
    SetBits(32, 38, title);
}

// The delegated constructor takes start bits as A, B, C, D and hands them on in CInstruction's C,
// D, A, B order. Type 3 places destination 32, source 16, compare register 40 and operand 0.
CSet::CSet(std::uint32_t set_operator, bool direct)
    : CSet(set_operator, direct, kTypeSet, 0, 32, 16, 40, 0) {}

CSet::CSet(std::uint32_t set_operator, bool direct, int type, int flag, int destination_start,
           int source_start, int compare_register_start, int compare_operand_start)
    : CInstruction(type, flag, compare_register_start, compare_operand_start, destination_start,
                   source_start) {
    SetBits(56, 59, set_operator);
    // Encode later ORs the flag into bit 60 as well; with flag 0, the direct bit set here is what
    // remains.
    SetBits(60, 60, direct ? 1 : 0);
}

CSetSystem::CSetSystem(std::uint32_t operation, bool direct)
    : CInstruction(kTypeSetSystem, 0, 8, 0, 32, 16) {
    SetBits(56, 59, operation);
    SetBits(60, 60, direct ? 1 : 0);
}

void CSetSystem::SetSTNFields(std::uint32_t angle, bool angle_flag, std::uint32_t subpicture,
                              bool display_flag, bool subpicture_flag, std::uint32_t audio,
                              bool audio_flag) {
    SetBits(16, 19, angle);
    SetBits(23, 23, angle_flag);
    SetBits(24, 29, subpicture);
    SetBits(30, 30, display_flag);
    SetBits(31, 31, subpicture_flag);
    SetBits(32, 35, audio);
    SetBits(39, 39, audio_flag);
}

void CSetSystem::SetNVTMRFields(std::uint32_t program_chain, std::uint32_t timer) {
    SetBits(16, 30, program_chain);
    SetBits(32, 47, timer);
}

void CSetSystem::SetGPRMMDFields(std::uint32_t reg, bool counter_mode, std::uint32_t value) {
    SetBits(16, 19, reg);
    SetBits(23, 23, counter_mode);
    SetBits(32, 47, value);
}

void CSetSystem::SetAMXMDFlags(bool ch2_1, bool ch3_1, bool ch4_1, bool ch2_0, bool ch3_0,
                               bool ch4_0) {
    SetBits(18, 18, ch2_1);
    SetBits(19, 19, ch3_1);
    SetBits(20, 20, ch4_1);
    SetBits(26, 26, ch2_0);
    SetBits(27, 27, ch3_0);
    SetBits(28, 28, ch4_0);
}

void CSetSystem::SetRegisterField(std::uint32_t reg) {
    SetBits(16, 19, reg);
}

void CSetSystem::SetHL_BTNNField(std::uint32_t value) {
    // For an immediate the value goes to bits 26..31; otherwise it goes to bits 16..19.
    if (IsImmediate())
        SetBits(26, 31, value);
    else
        SetBits(16, 19, value);
}

// Type 4 places destination and compare register both at 48. A destination above 15 there would
// reach the compare operator bits, which Unencodable refuses.
CSetCompareLink::CSetCompareLink(std::uint32_t set_operator, bool direct)
    : CSet(set_operator, direct, kTypeSetCompareLink, 0, 48, 32, 48, 16) {}

// Types 5 and 6 keep the destination at 48 and move source and compare register with the direct
// flag.
CCompareAndSetLinkSIns::CCompareAndSetLinkSIns(std::uint32_t set_operator, bool direct)
    : CSet(set_operator, direct, kTypeCompareAndSetLink, 0, 48, SourceStart(direct),
           CompareRegisterStart(direct), 16) {}

CCompareSetAndLinkSIns::CCompareSetAndLinkSIns(std::uint32_t set_operator, bool direct)
    : CSet(set_operator, direct, kTypeCompareSetAndLink, 0, 48, SourceStart(direct),
           CompareRegisterStart(direct), 16) {}

}  // namespace lumora
