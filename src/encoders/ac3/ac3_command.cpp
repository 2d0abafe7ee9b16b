/*
 * Dispatches a command number and its variant block to the encoder core and returns a status word,
 * with the error in the high 16 bits and kCoreVersion in the low bits. Reset needs an empty block,
 * and de-emphasis and phase shift need channel parameters. An encode needs a call whose params,
 * words and result are all set. Any other command or block returns -1.
 */
#include "encoders/ac3/ac3_command.h"

namespace lumora::ac3 {
namespace {

uint32_t Status(int error) {
    // Negative errors wrap through 16 bits: -1 puts 0xffff in the high half.
    return (static_cast<uint32_t>(static_cast<uint16_t>(error)) << 16) | kCoreVersion;
}

// The channel block of a command, or null when the block is of another kind or empty.
AC3ChannelParams* ChannelParamsOf(const Ac3CommandBlock& block) {
    const auto* params = std::get_if<AC3ChannelParams*>(&block);
    return params ? *params : nullptr;
}

}  // namespace

uint32_t ac3_command(Ac3EncoderCore& core, int command, Ac3CommandBlock block,
                     uint32_t /*debug_flags*/) {
    switch (command) {
        case kCommandReset:
            if (!std::holds_alternative<std::monostate>(block)) return Status(-1);
            core.Reset();
            return Status(0);
        case kCommandDeemphasis: {
            AC3ChannelParams* params = ChannelParamsOf(block);
            return Status(params ? core.Deemphasise(*params) : -1);
        }
        case kCommandPhaseShift: {
            AC3ChannelParams* params = ChannelParamsOf(block);
            return Status(params ? core.ShiftPhase(*params) : -1);
        }
        case kCommandEncodeFrame: {
            const auto* slot = std::get_if<AC3EncodeCall*>(&block);
            AC3EncodeCall* call = slot ? *slot : nullptr;
            if (call == nullptr || call->params == nullptr || call->words == nullptr ||
                call->result == nullptr) {
                return Status(-1);
            }
            *call->result = AC3FrameResult{};
            // The result is cleared and pass_through copied before validation, so a rejected call
            // still reports it.
            call->result->pass_through = call->params->pass_through;
            const int error = Ac3EncoderCore::ParameterError(*call->params);
            if (error != 0) return Status(error);
            *call->result = core.EncodeFrame(*call->params, call->words);
            return Status(0);
        }
        default:
            return Status(-1);
    }
}

}  // namespace lumora::ac3
