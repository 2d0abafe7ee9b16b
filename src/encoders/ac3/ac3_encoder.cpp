/*
 * Drives the AC-3 core as a filter with input pins and one output: setters check ranges, Begin
 * resets the core and builds the bsi words, and Process calls EncodeStep while input and output
 * room remain. Each step gathers up to one frame of 16-bit samples from the enabled pins into a
 * six-slot interleaved buffer and optionally lowers the surrounds. It then filters in place
 * through the de-emphasis and phase-shift commands, encodes, and writes the frame's words high
 * byte first. At 44.1 kHz two counters pick the longer frame size whenever the words written fall
 * behind the bit rate.
 */
#include "encoders/ac3/ac3_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "encoders/ac3/ac3_profiles.h"
#include "runtime/errors.h"
#include "sessions/audio_parsers/audio_time_code.h"

namespace lumora::CorvoPipes {
namespace {

using ac3::kFrameSamples;

constexpr int32_t kBadParameter = -50;

void CheckRange(int value, int low, int high, const char* setter) {
    if (value < low || value > high) {
        ThrowBRErrMsg(kBadParameter, std::string(setter) + ": " + std::to_string(value) +
                                         " is outside " + std::to_string(low) + ".." +
                                         std::to_string(high));
    }
}

}  // namespace

// channels_ and params_ point into the same samples_, so the de-emphasis and phase-shift commands
// filter in place what the encode command reads.
AC3Encoder::AC3Encoder()
    : inputs_{IDataPin(this), IDataPin(this), IDataPin(this), IDataPin(this), IDataPin(this)},
      output_(this) {
    // Channel k of the interleaved buffer starts at element k, six elements a sample.
    for (int k = 0; k < 6; ++k) {
        channels_.channel[k] = samples_.data() + k;
        channels_.stride[k] = 6;
        params_.channel[k] = samples_.data() + k;
        params_.stride[k] = 6;
    }
}

AC3Encoder::~AC3Encoder() = default;

void AC3Encoder::SetSampleRateCode(int fscod) {
    CheckRange(fscod, 0, 2, "SetSampleRateCode");
    fscod_ = fscod;
}

void AC3Encoder::SetBitRateIndex(int index) {
    CheckRange(index, 0, ac3::kBitRates - 1, "SetBitRateIndex");
    bit_rate_index_ = index;
}

void AC3Encoder::SetAudioCodingMode(int acmod) {
    CheckRange(acmod, 0, 7, "SetAudioCodingMode");
    acmod_ = acmod;
    // Bit k of the mode's channel mask (with no LFE requested) enables pin k.
    const uint8_t pins = ac3::EncoderChannelMask(acmod, false);
    for (int pin = 0; pin < kPinCount; ++pin) enabled_[pin] = (pins >> pin) & 1;
}

void AC3Encoder::SetDialogNormalization(int dialnorm) {
    CheckRange(dialnorm, 1, 31, "SetDialogNormalization");
    dialnorm_ = dialnorm;
}

void AC3Encoder::SetCompressionProfile(int profile) {
    CheckRange(profile, 0, 5, "SetCompressionProfile");
    profile_ = profile;
}

// Returns the first index whose rate is at least kbps; a rate above the table gives the last
// index.
int AC3Encoder::BitRateToIndex(int kbps) {
    for (int i = 0; i < ac3::kBitRates; ++i) {
        if (ac3::kBitRateKbps[i] >= kbps) return i;
    }
    return ac3::kBitRates - 1;
}

int AC3Encoder::IndexToBitRate(int index) {
    CheckRange(index, 0, ac3::kBitRates - 1, "IndexToBitRate");
    return ac3::kBitRateKbps[index];
}

// Errors come back in the status's high half and are raised through ThrowIfCorvoErr.
void AC3Encoder::Command(int command, ac3::Ac3CommandBlock block) {
    const uint32_t status = ac3::ac3_command(core_, command, block, 0);
    ThrowIfCorvoErr(ac3::CommandError(status));
}

void AC3Encoder::Begin() {
    // The reset's status carries the core's version in its low 16 bits.
    version_ = static_cast<uint16_t>(ac3::ac3_command(core_, ac3::kCommandReset, {}, 0));
    // bsmod, cmixlev, surmixlev and dsurmod 0; language codes none; production information
    // present with mixlevel 25 and roomtyp 2 for both channel sets; no time codes.
    bsi_ = {};
    // Bits 8 to 10 stay 0, so bsmod reads as 0 in the core.
    bsi_[0] = static_cast<uint16_t>((copyright_ ? 2 : 0) | (original_ ? 1 : 0));
    bsi_[1] = static_cast<uint16_t>(dialnorm_ | (dialnorm_ << 8));
    // 0x80 | 0x40 | 25 = 0xD9, repeated in both bytes to give 0xD9D9.
    const uint16_t production = 0x80 | (2 << 5) | 25;
    bsi_[3] = static_cast<uint16_t>(production | (production << 8));
    // Profile 0 loads no record, and params_.profile stays null.
    if (profile_ >= 1) profile_record_ = ac3::BuiltInProfile(profile_);
    frames_ = 0;
}

int64_t AC3Encoder::Process(OpenTickler progress, int64_t limit) {
    int64_t done = 0;
    while (done < limit) {
        int64_t available = 0;
        for (int pin = 0; pin < kPinCount; ++pin) {
            if (enabled_[pin] && inputs_[pin].stream != nullptr) {
                // Dividing bytes by 2 gives 16-bit samples; the fullest pin sets the count, and
                // ReadInputs pads shorter pins with silence.
                available = std::max(available, inputs_[pin].stream->GetReadableBytes() / 2);
            }
        }
        if (available == 0) break;
        if (output_.stream == nullptr || output_.stream->GetWritableSpace() == 0) break;
        done += EncodeStep(available);
        progress.Report(done);
        if (progress.IsCancelled()) break;
    }
    return done;
}

void AC3Encoder::ReadInputs(int n) {
    samples_.fill(0.0);
    for (int pin = 0; pin < kPinCount; ++pin) {
        if (!enabled_[pin] || inputs_[pin].stream == nullptr) continue;
        int32_t got = 0;
        ThrowIfCorvoErr(inputs_[pin].stream->Read(read_buffer_.data(), n * 2, &got));
        // A short read leaves silence, never the previous frame's samples.
        const int samples = std::clamp(got / 2, 0, n);
        // Scaled by 1/32768 into [-1, 1) and placed at stride 6 by pin.
        for (int i = 0; i < samples; ++i) samples_[6 * i + pin] = read_buffer_[i] / 32768.0;
    }
}

void AC3Encoder::Attenuate() {
    for (int pin : {kLeftSurround, kRightSurround}) {
        if (!enabled_[pin]) continue;
        for (int i = 0; i < kFrameSamples; ++i) samples_[6 * i + pin] /= M_SQRT2;
    }
}

int64_t AC3Encoder::EncodeStep(int64_t n) {
    // A partial last frame is still encoded as a full padded frame, but only n is reported.
    n = std::clamp<int64_t>(n, 0, kFrameSamples);
    ReadInputs(static_cast<int>(n));
    if (surround_attenuation_) Attenuate();

    const int lfeon = 0;  // the filter has no LFE pin
    // acmod is in bits 0 to 2, lfeon in bit 3, and fscod from bit 12.
    const uint16_t mode = static_cast<uint16_t>(acmod_ | (lfeon << 3) | (fscod_ << 12));
    if (deemphasis_) {
        channels_.mode = mode;
        channels_.offset.fill(0);
        channels_.samples = kFrameSamples;
        Command(ac3::kCommandDeemphasis, &channels_);
    }
    if (phase_shift_) {
        constexpr int kRun = ac3::SurroundPhaseShifter::kRun;
        channels_.mode = static_cast<uint16_t>(mode | ac3::kModePhaseShift);
        channels_.samples = kRun;
        for (int run = 0; run < kFrameSamples / kRun; ++run) {
            // Works in runs of kRun samples; each run begins 6·kRun·run elements into the buffer
            // for every channel.
            channels_.offset.fill(6 * kRun * run);
            Command(ac3::kCommandPhaseShift, &channels_);
        }
    }

    int frmsizecod = 2 * bit_rate_index_;
    // There are two frame sizes per rate; at 44.1 kHz the odd, longer one is chosen while the
    // actual words lag the ideal. At 192 kbps the ideal is 192·96000/44100 ≈ 417.96 words, so most
    // frames take the longer size.
    if (fscod_ == 1 && actual_ < ideal_) frmsizecod += 1;
    const uint16_t selector = profile_ >= 1 ? 0 : 6;
    params_.mode = static_cast<uint16_t>(mode | (selector << 9));
    params_.frame_size = static_cast<uint16_t>(frmsizecod << 8);
    params_.options = static_cast<uint16_t>(
        (high_pass_ ? ac3::kOptionHighPass : 0) | (lfe_low_pass_ ? ac3::kOptionLfeLowPass : 0) |
        (bandwidth_low_pass_ ? ac3::kOptionBandwidthLowPass : 0));
    params_.bsi = bsi_;
    params_.profile = profile_ >= 1 ? &profile_record_ : nullptr;

    frame_.fill(0);
    ac3::AC3FrameResult result;
    ac3::AC3EncodeCall call{&params_, frame_.data(), &result};
    Command(ac3::kCommandEncodeFrame, &call);
    const int bytes = 2 * result.words;
    for (int w = 0; w < result.words; ++w) {
        bytes_[2 * w] = static_cast<uint8_t>(frame_[w] >> 8);
        bytes_[2 * w + 1] = static_cast<uint8_t>(frame_[w]);
    }
    int32_t written = 0;
    ThrowIfCorvoErr(output_.stream->Write(bytes_.data(), bytes, &written));
    if (written != bytes) ThrowIfCorvoErrMsg(-1, "AC-3 encoder: short write of a frame");

    if (fscod_ == 1) {
        ideal_ += static_cast<uint32_t>(ac3::kBitRateKbps[bit_rate_index_]) * 96000u;
        actual_ += static_cast<uint32_t>(result.words) * 44100u;
        // Both counters drop by 10^9 together, which keeps their difference while staying within
        // 32 bits.
        if (ideal_ > 999999999u && actual_ > 999999999u) {
            ideal_ -= 1000000000u;
            actual_ -= 1000000000u;
        }
    }
    sample_position_ += n;
    ++frames_;
    return n;
}

void AC3Encoder::SetTimeCodeSampleRate(double rate) {
    // The negated test also rejects NaN.
    if (!(rate > 0.0))
        ThrowBRErrMsg(kBadParameter, "SetTimeCodeSampleRate: the rate must be positive");
    time_code_sample_rate_ = rate;
}

void AC3Encoder::WriteTimeCode(int64_t samplePosition) {
    int32_t rateIndex = 0;
    bool drop = false;
    // Mode 1 uses rate index 4, mode 2 uses the same index as drop frame, and mode 3 uses index 3;
    // any other mode writes nothing.
    switch (time_code_mode_) {
        case 1:
            rateIndex = 4;
            break;
        case 2:
            rateIndex = 4;
            drop = true;
            break;
        case 3:
            rateIndex = 3;
            break;
        default:
            return;
    }
    // Stream time plus the configured start offset.
    const double seconds =
        static_cast<double>(samplePosition) / time_code_sample_rate_ + time_code_start_;
    TimeCodeRecord record;
    SecondsToTimeCode(&record, seconds, drop, rateIndex, time_code_sample_rate_);
    uint8_t bytes[16];
    for (int word = 0; word < 8; ++word) {
        bytes[2 * word] = static_cast<uint8_t>(record.words[word] >> 8);
        bytes[2 * word + 1] = static_cast<uint8_t>(record.words[word]);
    }
    int32_t written = 0;
    ThrowIfCorvoErr(output_.stream->Write(bytes, sizeof bytes, &written));
    if (written != static_cast<int32_t>(sizeof bytes))
        ThrowIfCorvoErrMsg(-1, "AC-3 encoder: short write of a time code");
}

}  // namespace lumora::CorvoPipes
