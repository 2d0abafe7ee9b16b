// The operation codes of navigation command words and the domains of JumpSS and CallSS, shared
// by the builder, which writes them, and the compiler, which picks them from script components.
#pragma once

#include <cstdint>

namespace lumora {

/// Go-to codes: bits 48..51 of a type 0 word.
inline constexpr std::uint32_t kGoTo = 1, kBreak = 2, kSetTmpPML = 3;

/// Link codes: bits 48..51 of a type 1 word with bit 60 clear. 2 and 3 and the register links
/// 10 to 15 are DVD-Audio additions.
inline constexpr std::uint32_t kLinkSIns = 1, kLinkTKN = 2, kLinkDLISTN = 3, kLinkPGCN = 4,
                               kLinkPTTN = 5, kLinkPGN = 6, kLinkCN = 7, kLinkCode10 = 10,
                               kLinkCode11 = 11, kLinkCode12 = 12, kLinkCode15 = 15;

/// Jump codes: bits 48..51 of a type 1 word with bit 60 set. 9 to 11 are DVD-Audio additions.
inline constexpr std::uint32_t kExit = 1, kJumpTT = 2, kJumpVTS_TT = 3, kJumpVTS_PTT = 5,
                               kJumpSS = 6, kCallSS = 8, kJumpCode9 = 9, kJumpCode10 = 10,
                               kJumpCode11 = 11;

/// Set-system operations: bits 56..59 of a type 2 word.
inline constexpr std::uint32_t kSetSTN = 1, kSetNVTMR = 2, kSetGPRMMD = 3, kSetAMXMD = 4,
                               kSetHL_BTNN = 6;

/// The domain of JumpSS and CallSS (bits 22..23): the first-play chain, a video manager menu
/// by its menu number, a title set menu, a video manager chain by its number.
inline constexpr std::uint32_t kFirstPlayDomain = 0, kManagerMenuEntryDomain = 1,
                               kTitleSetMenuDomain = 2, kManagerMenuDomain = 3;

}  // namespace lumora
