/*
 * Describes linear PCM whose layout comes only from its setters. Each setter rejects values
 * outside its set, stores the value and calls Recalculate, which derives the frame duration and
 * the byte size of a frame unit. GetAudioType maps the rate and sample width onto the type codes.
 */
#include "sessions/audio_parsers/pcm_stream.h"

#include <cmath>

namespace lumora {

pcm_stream::pcm_stream(rt_stream* raw, int64_t start_position) : dvd_audio_stream(raw) {
    start_position_ = start_position;
    // Calling Recalculate here makes the defaults (48 kHz, 16 bits, 2 channels) give a 320-byte
    // frame unit before any setter runs.
    Recalculate();
}

int pcm_stream::GetAudioType() {
    const int width = bits_per_sample_ == 16   ? 0
                      : bits_per_sample_ == 20 ? 1
                      : bits_per_sample_ == 24 ? 2
                                               : -1;
    if (width < 0) return kAudioTypeOtherPcm;
    // The width offset selects the code; 20-bit audio at 48 kHz gives 2 + 1, which is
    // kAudioTypePcm48k20.
    if (sampling_rate_ == 48000.0) return kAudioTypePcm48k16 + width;
    if (sampling_rate_ == 96000.0) return kAudioTypePcm96k16 + width;
    return kAudioTypeOtherPcm;
}

bool pcm_stream::IsSameFormat(dvd_audio_stream* other) {
    return dvd_audio_stream::IsSameFormat(other) && other->GetChannels() == channels_ &&
           other->GetSamplingRate() == sampling_rate_ &&
           other->GetBitsPerSample() == bits_per_sample_;
}

int pcm_stream::SetSamplingRate(double rate) {
    if (rate != 48000.0 && rate != 96000.0) return kAudioBadValueError;
    sampling_rate_ = rate;
    return Recalculate();
}

int32_t pcm_stream::GetSamplesPerFrame() {
    // 80 samples at 48 kHz and 160 at 96 kHz both last 1/600 s.
    return sampling_rate_ == 96000.0 ? 160 : 80;
}

int32_t pcm_stream::GetBitRate() {
    // The rate is rounded to a whole number first; 48 kHz stereo at 16 bits gives 1,536,000 bits
    // per second.
    return static_cast<int32_t>(std::floor(sampling_rate_ + 0.5)) * channels_ * bits_per_sample_;
}

int pcm_stream::Recalculate() {
    dvd_audio_stream::Recalculate();
    // 80 samples × 2 channels × 20 bits / 8 gives 400 bytes per frame unit.
    bytes_per_frame_unit_ = GetSamplesPerFrame() * channels_ * bits_per_sample_ / 8;
    return 0;
}

int pcm_stream::SetBitsPerSample(int32_t bits) {
    if (bits != 16 && bits != 20 && bits != 24) return kAudioBadValueError;
    bits_per_sample_ = bits;
    return Recalculate();
}

int pcm_stream::SetChannels(int32_t channels) {
    if (channels < 1 || channels > 8) return kAudioBadValueError;
    channels_ = channels;
    return Recalculate();
}

}  // namespace lumora
