#include "encoders/ac3/ac3_encoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "encoders/ac3/ac3_profiles.h"
#include "runtime/errors.h"
#include "sessions/audio_parsers/audio_time_code.h"

namespace lumora::CorvoPipes {
namespace {

using ac3::kFrameSamples;

constexpr int32_t kBadParameter = -50;

// Pins used by each coding mode (bit per pin: L C R Ls Rs).
constexpr uint8_t kModePins[8] = {0x05, 0x02, 0x05, 0x07, 0x0d, 0x0f, 0x1d, 0x1f};

void CheckRange(int value, int low, int high, const char* setter) {
    if (value < low || value > high) {
        ThrowBRErrMsg(kBadParameter, std::string(setter) + ": " + std::to_string(value) +
                                         " is outside " + std::to_string(low) + ".." +
                                         std::to_string(high));
    }
}

// 50/15 us de-emphasis (a1, b0, b1) by fscod.
constexpr double kDeemphasis[3][3] = {
    {-0.656129, 0.448545, -0.104808},
    {-0.630563, 0.460455, -0.0912297},
    {-0.524178, 0.515986, -0.0406166},
};

}  // namespace

AC3Encoder::AC3Encoder()
    : inputs_{IDataPin(this), IDataPin(this), IDataPin(this), IDataPin(this), IDataPin(this)},
      output_(this) {}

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
    for (int pin = 0; pin < kPinCount; ++pin) enabled_[pin] = (kModePins[acmod] >> pin) & 1;
}

void AC3Encoder::SetDialogNormalization(int dialnorm) {
    CheckRange(dialnorm, 1, 31, "SetDialogNormalization");
    dialnorm_ = dialnorm;
}

void AC3Encoder::SetCompressionProfile(int profile) {
    CheckRange(profile, 0, 5, "SetCompressionProfile");
    profile_ = profile;
}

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

void AC3Encoder::Begin() {
    version_ = core_.Reset();
    // bsmod, cmixlev, surmixlev and dsurmod 0; language codes none; production information
    // present with mixlevel 25 and roomtyp 2 for both channel sets; no time codes.
    bsi_ = {};
    bsi_[0] = static_cast<uint16_t>((copyright_ ? 2 : 0) | (original_ ? 1 : 0));
    bsi_[1] = static_cast<uint16_t>(dialnorm_ | (dialnorm_ << 8));
    const uint16_t production = 0x80 | (2 << 5) | 25;
    bsi_[3] = static_cast<uint16_t>(production | (production << 8));
    if (profile_ >= 1) profile_record_ = ac3::BuiltInProfile(profile_);
    deemphasis_memory_x_.fill(0);
    deemphasis_memory_y_.fill(0);
    frames_ = 0;
}

int64_t AC3Encoder::Process(OpenTickler progress, int64_t limit) {
    int64_t done = 0;
    while (done < limit) {
        int64_t available = 0;
        for (int pin = 0; pin < kPinCount; ++pin) {
            if (enabled_[pin] && inputs_[pin].stream != nullptr) {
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
        for (int i = 0; i < samples; ++i) samples_[6 * i + pin] = read_buffer_[i] / 32768.0;
    }
}

void AC3Encoder::Deemphasise() {
    const double* c = kDeemphasis[fscod_];
    for (int pin = 0; pin < kPinCount; ++pin) {
        if (!((kModePins[acmod_] >> pin) & 1)) continue;
        double x1 = deemphasis_memory_x_[pin], y1 = deemphasis_memory_y_[pin];
        for (int i = 0; i < kFrameSamples; ++i) {
            double& x = samples_[6 * i + pin];
            const double y = c[1] * x + c[2] * x1 - c[0] * y1;
            x1 = x;
            y1 = y;
            x = y;
        }
        deemphasis_memory_x_[pin] = x1;
        deemphasis_memory_y_[pin] = y1;
    }
}

int64_t AC3Encoder::EncodeStep(int64_t n) {
    n = std::clamp<int64_t>(n, 0, kFrameSamples);
    ReadInputs(static_cast<int>(n));
    if (deemphasis_) Deemphasise();

    ac3::AC3EncodeParams params;
    for (int k = 0; k < 6; ++k) {
        params.channel[k] = samples_.data() + k;
        params.stride[k] = 6;
        params.offset[k] = 0;
    }
    int frmsizecod = 2 * bit_rate_index_;
    if (fscod_ == 1 && actual_ < ideal_) frmsizecod += 1;
    const uint16_t selector = profile_ >= 1 ? 0 : 6;
    params.mode = static_cast<uint16_t>(acmod_ | (selector << 9) | (fscod_ << 12));
    params.frame_size = static_cast<uint16_t>(frmsizecod << 8);
    params.options = static_cast<uint16_t>(
        (high_pass_ ? ac3::kOptionHighPass : 0) | (lfe_low_pass_ ? ac3::kOptionLfeLowPass : 0) |
        (bandwidth_low_pass_ ? ac3::kOptionBandwidthLowPass : 0));
    params.bsi = bsi_;
    params.profile = profile_ >= 1 ? &profile_record_ : nullptr;

    frame_.fill(0);
    const ac3::AC3FrameResult result = core_.EncodeFrame(params, frame_.data());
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
    if (!(rate > 0.0))
        ThrowBRErrMsg(kBadParameter, "SetTimeCodeSampleRate: the rate must be positive");
    time_code_sample_rate_ = rate;
}

void AC3Encoder::WriteTimeCode(int64_t samplePosition) {
    int32_t rateIndex = 0;
    bool drop = false;
    switch (time_code_mode_) {
        case 1: rateIndex = 4; break;
        case 2: rateIndex = 4; drop = true; break;
        case 3: rateIndex = 3; break;
        default: return;
    }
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
