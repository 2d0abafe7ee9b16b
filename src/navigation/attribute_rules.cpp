/*
 * Holds the audio attribute rules shared by the menu and title fillers. They set the coding mode
 * field from the planned audio type, derive the quantization code from that stored mode, and set
 * the channel field. Bit depths and channel counts a DVD cannot carry are refused with a message
 * naming where.
 */
#include "navigation/attribute_rules.h"

#include <string>

#include "planning/domain_plan.h"
#include "planning/ifo_attribute_codes.h"
#include "records/bsp_atom.h"
#include "runtime/errors.h"

namespace lumora::attribute_rules {

namespace {

// LpcmQuantizationCode gives this value for a bit depth it has no code for, and AudioQuantization
// turns that into an error.
constexpr uint32_t kLpcmOutOfRange = 15;
constexpr uint32_t kMaxChannels = 8;

}  // namespace

void SetAudioCodingMode(BSPAtom& codingMode, const AudioAttributes& audio) {
    switch (audio.AudioType()) {
        case 0:
            codingMode.Set(kLinearPCMCoding);
            break;
        case 1:
            codingMode.Set(0);
            break;
        case 2:
            codingMode.Set(2);
            break;
        case 4:
            codingMode.Set(6);
            break;
        default:
            break;
    }
}

uint32_t AudioQuantization(uint32_t codingMode, const AudioAttributes& audio, const char* where) {
    // Branches on the stored coding mode field, not on the planned type, so it needs the value
    // SetAudioCodingMode produced.
    if (codingMode == 2 || codingMode == 3) return 0;
    if (codingMode != kLinearPCMCoding) return 3;
    const auto code = static_cast<uint32_t>(LpcmQuantizationCode(audio.BitsPerSample()));
    if (code == kLpcmOutOfRange)
        ThrowRuntimeError(std::string(where) + ": linear PCM of " +
                          std::to_string(audio.BitsPerSample()) +
                          " bits per sample; a DVD carries 16, 20 or 24 bits.");
    return code;
}

void SetAudioChannels(BSPAtom& channels, const AudioAttributes& audio, const char* where) {
    const uint32_t count = audio.Channels();
    if (count > kMaxChannels)
        ThrowRuntimeError(std::string(where) + ": " + std::to_string(count) +
                          " channels; a DVD carries at most 8.");
    // Zero channels store 0, the same as one channel; 6 channels store 5.
    channels.Set(count == 0 ? 0 : count - 1);
}

}  // namespace lumora::attribute_rules
