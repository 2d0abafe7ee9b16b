// The stream attributes of a domain: its video and, per audio stream number, its audio.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

/// The coding of one audio stream number of a domain.
class AudioAttributes {
  public:
    /// The audio type of an entry not yet set.
    static constexpr int32_t kNotSet = 3;

    /// 0 linear PCM, 1 AC-3, 2 MPEG audio, 4 DTS, 3 not set.
    int32_t AudioType() const { return audio_type_; }
    void SetAudioType(int32_t type) { audio_type_ = type; }
    /// Bits per sample of linear PCM, 16 for the other codings.
    int16_t Quantization() const { return quantization_; }
    void SetQuantization(int16_t bits) { quantization_ = bits; }
    /// 0 for 48 kHz, 1 for 96 kHz.
    int16_t SamplingRate() const { return sampling_rate_; }
    void SetSamplingRate(int16_t code) { sampling_rate_ = code; }
    int16_t Channels() const { return channels_; }
    void SetChannels(int16_t count) { channels_ = count; }

  private:
    int32_t audio_type_ = kNotSet;
    int16_t quantization_ = 0;
    int16_t sampling_rate_ = 0;
    int16_t channels_ = 0;
};

/// The video attributes of a domain with the audio attributes of its stream numbers.
class VideoAttributes {
  public:
    /// 1 PAL, 2 NTSC.
    int32_t VideoFormat() const { return video_format_; }
    void SetVideoFormat(int32_t format) { video_format_ = format; }
    int32_t AspectRatio() const { return aspect_ratio_; }
    void SetAspectRatio(int32_t aspect) { aspect_ratio_ = aspect; }
    int16_t DisplayMode() const { return display_mode_; }
    void SetDisplayMode(int16_t mode) { display_mode_ = mode; }
    int32_t CompressionType() const { return compression_type_; }
    void SetCompressionType(int32_t type) { compression_type_ = type; }
    uint8_t Line21Switch1() const { return line21_switch1_; }
    void SetLine21Switch1(uint8_t flag) { line21_switch1_ = flag; }
    uint8_t Line21Switch2() const { return line21_switch2_; }
    void SetLine21Switch2(uint8_t flag) { line21_switch2_ = flag; }
    int16_t HorizontalResolution() const { return horizontal_resolution_; }
    void SetHorizontalResolution(int16_t pixels) { horizontal_resolution_ = pixels; }
    int16_t VerticalResolution() const { return vertical_resolution_; }
    void SetVerticalResolution(int16_t lines) { vertical_resolution_ = lines; }
    /// The audio attributes by stream number (grown to 8 entries by the access-unit planning).
    std::vector<AudioAttributes>& Audio() { return audio_; }
    const std::vector<AudioAttributes>& Audio() const { return audio_; }

  private:
    int32_t video_format_ = 2;
    int32_t aspect_ratio_ = 1;
    int16_t display_mode_ = 0;
    int32_t compression_type_ = 1;
    uint8_t line21_switch1_ = 0;
    uint8_t line21_switch2_ = 0;
    int16_t horizontal_resolution_ = 720;
    int16_t vertical_resolution_ = 480;
    std::vector<AudioAttributes> audio_;
};

/// 540000 ticks for PAL, 450450 for NTSC; another format raises "Video format not supported on
/// DVD.".
int64_t VideoFieldPeriod(const VideoAttributes& attributes);

}  // namespace lumora
