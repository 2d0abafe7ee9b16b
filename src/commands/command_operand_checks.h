// Range checks of the numbers the compiler writes into command fields: a number that its field
// cannot hold is refused instead of being cut.
#pragma once

#include <cstdint>
#include <string>

#include "commands/command_compiler.h"

namespace lumora {

/// The value when lo <= value <= hi; else CCmndInfoException "<what> <value> is outside lo..hi.".
inline std::uint32_t CheckedOperand(const char* what, std::uint64_t value, std::uint32_t lo,
                                    std::uint32_t hi) {
    if (value < lo || value > hi)
        throw CCmndInfoException(std::string(what) + " " + std::to_string(value) + " is outside " +
                                 std::to_string(lo) + ".." + std::to_string(hi) + ".");
    return static_cast<std::uint32_t>(value);
}

/// A register number: general registers 0..15, or system registers 0..23 when system.
inline std::uint32_t CheckedRegister(const char* what, std::uint64_t value, bool system) {
    return CheckedOperand(what, value, 0, system ? 23 : 15);
}

/// A register written as a plain byte: a general register 0..15 or a system register byte
/// 0x80..0x97; any other byte would be read as another register or none.
inline std::uint32_t CheckedRegisterByte(const char* what, std::uint64_t value) {
    if (value >= 0x80 && value <= 0x97) return static_cast<std::uint32_t>(value);
    return CheckedOperand(what, value, 0, 15);
}

/// The stream number when its flag is set or the number is 0; a number whose flag is off would
/// be written where no reader looks, so it is refused.
inline std::uint32_t CheckedFlaggedStream(const char* what, std::uint32_t value, bool flag,
                                          const char* flag_name) {
    if (value != 0 && !flag)
        throw CCmndInfoException(std::string(what) + " " + std::to_string(value) +
                                 " is given while " + flag_name + " is off; set " + flag_name +
                                 " or give 0.");
    return value;
}

// The widths of the fields the compiler fills.
inline constexpr std::uint32_t kMaxPGCNumber = 32767;
inline constexpr std::uint32_t kMaxPartOfTitle = 1023;
inline constexpr std::uint32_t kMaxProgramOrCell = 1023;
inline constexpr std::uint32_t kMaxTitle = 99;
inline constexpr std::uint32_t kMaxButton = 63;
inline constexpr std::uint32_t kMaxResumeCell = 255;
inline constexpr std::uint32_t kMaxMenu = 15;
inline constexpr std::uint32_t kMaxDomain = 3;
inline constexpr std::uint32_t kMaxLine = 255;
inline constexpr std::uint32_t kMaxParentalLevel = 15;
// Set operators 1 (Mov) to 11 (Xor); readers know no others.
inline constexpr std::uint32_t kMinSetOperator = 1;
inline constexpr std::uint32_t kMaxSetOperator = 11;
inline constexpr std::uint32_t kMaxLinkSubInstruction = 1023;
inline constexpr std::uint32_t kMaxCompareOperator = 7;
inline constexpr std::uint32_t kMaxImmediate = 65535;
inline constexpr std::uint32_t kMaxTitleGroup = 255;
inline constexpr std::uint32_t kMaxJumpTrack = 127;

}  // namespace lumora
