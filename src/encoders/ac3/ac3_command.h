// The command block through which a caller drives the AC-3 encoder core frame by frame.
#pragma once

#include <cstdint>
#include <variant>

#include "encoders/ac3/ac3_encoder_core.h"

namespace lumora::ac3 {

/// Command codes of the core's entry.
enum Ac3Command : int {
    kCommandReset = 0,
    kCommandDeemphasis = 7,
    kCommandPhaseShift = 15,
    kCommandEncodeFrame = 16,
};

/// The encode-frame command's block: the parameters, the frame buffer (kMaxFrameWords words)
/// and the result, whose words are 0 when the frame failed.
struct AC3EncodeCall {
    const AC3EncodeParams* params = nullptr;
    uint16_t* words = nullptr;
    AC3FrameResult* result = nullptr;
};

/// The parameter block of a command: none for the reset, the channel buffers for de-emphasis
/// and phase shift, the encode call for a frame.
using Ac3CommandBlock = std::variant<std::monostate, AC3ChannelParams*, AC3EncodeCall*>;

/// Runs one command of the core. The answer is a status word: the error code in the high 16
/// bits (0 success, -1 an unknown command or a block that does not fit it, 4 or 7 an
/// encode-frame parameter error) and the version 0x0603 in the low 16. The debug flags select
/// no dumps or overrides. The core's fatal conditions throw BR_X ('BRer' 2 with the message).
uint32_t ac3_command(Ac3EncoderCore& core, int command, Ac3CommandBlock block,
                     uint32_t debug_flags);

/// The error code of a status word.
constexpr int CommandError(uint32_t status) {
    return static_cast<int16_t>(status >> 16);
}

}  // namespace lumora::ac3
