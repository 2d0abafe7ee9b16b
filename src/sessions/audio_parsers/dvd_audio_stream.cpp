/*
 * Turns the stored stream parameters into frame timing and frame sizes. SetSamplingRate and
 * SetBitRate store their value and then call the virtual Recalculate, so a subclass's override
 * runs and derived values never go stale. The base Recalculate sets the frame duration from
 * samples per frame and the rate. The bit-rate version adds the payload size in bytes.
 */
#include "sessions/audio_parsers/dvd_audio_stream.h"

#include <cmath>

namespace lumora {

dvd_audio_stream::dvd_audio_stream(rt_stream* raw) : frame_time_stream(raw) {
    frame_duration_ = 0.032;
}

bool dvd_audio_stream::IsSameFormat(dvd_audio_stream* other) {
    return other != nullptr && other->GetAudioType() == GetAudioType();
}

int dvd_audio_stream::SetSamplingRate(double rate) {
    sampling_rate_ = rate;
    return Recalculate();
}

int dvd_audio_stream::SetTimeCodeFormat(int32_t code) {
    time_code_format_ = code;
    return 0;
}

int32_t dvd_audio_stream::GetTimeCodeFormat() {
    return time_code_format_;
}

int32_t dvd_audio_stream::GetFramePrefixSize() {
    return frame_prefix_size_;
}

int dvd_audio_stream::Recalculate() {
    // A rate below 0.1 falls back to 48000, so a zero or unset rate never becomes a divisor.
    const double rate = sampling_rate_ >= 0.1 ? sampling_rate_ : 48000.0;
    frame_duration_ = GetSamplesPerFrame() / rate;
    return 0;
}

int bit_rate_stream::Recalculate() {
    dvd_audio_stream::Recalculate();
    const double rate = sampling_rate_ >= 0.1 ? sampling_rate_ : 48000.0;
    exact_frame_size_ = static_cast<double>(bit_rate_) * GetSamplesPerFrame() / (rate * 8.0);
    // Rounds up to an even byte count unless the half lies within 0.001 above a whole number.
    // 384000 bit/s × 1152 samples at 44100 Hz gives 1253.88 bytes, which becomes 1254.
    frame_size_ = 2 * static_cast<int32_t>(std::floor(exact_frame_size_ / 2.0 + 0.999));
    return 0;
}

int bit_rate_stream::SetBitRate(int32_t bits_per_second) {
    bit_rate_ = bits_per_second;
    return Recalculate();
}

}  // namespace lumora
