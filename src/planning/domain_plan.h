// One domain of the volume plan (menus or titles): its navigation plan, VOB set and the stream
// attributes its video and audio share.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/nav_plan.h"
#include "planning/vob_set.h"

namespace lumora {

class CDomainNode;

/// The attributes of one audio stream of a domain.
class AudioAttributes {
  public:
    /// The audio type of an entry that no stream has set yet.
    static constexpr int32_t kNotSet = 3;

    /// 0 linear PCM, 1 AC-3, 2 MPEG audio, 4 DTS; kNotSet before the first stream.
    int32_t AudioType() const { return audio_type_; }
    void SetAudioType(int32_t type) { audio_type_ = type; }
    /// Bits per sample of linear PCM, 16 for the other codings.
    uint16_t Quantization() const { return quantization_; }
    void SetQuantization(uint16_t bits) { quantization_ = bits; }
    uint16_t BitsPerSample() const { return quantization_; }
    /// 0 for 48 kHz, 1 for 96 kHz.
    uint16_t SamplingRate() const { return sampling_rate_; }
    void SetSamplingRate(uint16_t code) { sampling_rate_ = code; }
    uint16_t Channels() const { return channels_; }
    void SetChannels(uint16_t count) { channels_ = count; }

  private:
    int32_t audio_type_ = kNotSet;
    uint16_t quantization_ = 0;
    uint16_t sampling_rate_ = 0;
    uint16_t channels_ = 0;
};

/// The video attributes of a domain with the attributes of its audio streams.
class VideoAttributes {
  public:
    /// VideoFormat of PAL.
    static constexpr int32_t kPAL = 1;
    /// VideoFormat of NTSC.
    static constexpr int32_t kNTSC = 2;

    /// 1 PAL, 2 NTSC.
    int32_t VideoFormat() const { return video_format_; }
    void SetVideoFormat(int32_t format) { video_format_ = format; }
    int32_t AspectRatio() const { return aspect_ratio_; }
    void SetAspectRatio(int32_t code) { aspect_ratio_ = code; }
    int16_t DisplayMode() const { return display_mode_; }
    void SetDisplayMode(int16_t code) { display_mode_ = code; }
    int32_t CompressionType() const { return compression_type_; }
    void SetCompressionType(int32_t code) { compression_type_ = code; }
    uint8_t Line21Switch1() const { return line21_switch1_; }
    void SetLine21Switch1(uint8_t flag) { line21_switch1_ = flag; }
    uint8_t Line21Switch2() const { return line21_switch2_; }
    void SetLine21Switch2(uint8_t flag) { line21_switch2_ = flag; }
    int16_t HorizontalResolution() const { return horizontal_resolution_; }
    void SetHorizontalResolution(int16_t pixels) { horizontal_resolution_ = pixels; }
    int16_t VerticalResolution() const { return vertical_resolution_; }
    void SetVerticalResolution(int16_t lines) { vertical_resolution_ = lines; }
    /// The audio attributes by audio stream number.
    std::vector<AudioAttributes>& Audio() { return audio_; }
    const std::vector<AudioAttributes>& Audio() const { return audio_; }

    /// The field period in 27 MHz ticks: 540000 PAL, 450450 NTSC; any other format raises
    /// "Video format not supported on DVD.".
    int64_t FieldPeriod() const;

  private:
    int32_t video_format_ = kNTSC;
    int32_t aspect_ratio_ = 1;
    int16_t display_mode_ = 0;
    int32_t compression_type_ = 1;
    uint8_t line21_switch1_ = 0;
    uint8_t line21_switch2_ = 0;
    int16_t horizontal_resolution_ = 720;
    int16_t vertical_resolution_ = 480;
    std::vector<AudioAttributes> audio_;
};

/// The field period of the attributes' video format (VideoAttributes::FieldPeriod).
int64_t VideoFieldPeriod(const VideoAttributes& attributes);

/// One domain: its navigation plan, VOB set and stream attributes.
class DomainPlan {
  public:
    /// An empty domain whose navigation plan and VOB set name it as owner.
    DomainPlan();
    /// Copies everything; the copied navigation plan and VOB set name the copy.
    DomainPlan(const DomainPlan& other);
    DomainPlan& operator=(const DomainPlan&) = delete;

    /// The domain node that holds the plan.
    CDomainNode* Owner() const { return owner_; }
    void SetOwner(CDomainNode* node) { owner_ = node; }

    NavNode& NavPlan() { return nav_plan_; }
    const NavNode& NavPlan() const { return nav_plan_; }
    VOBSNode& VOBS() { return vobs_; }
    const VOBSNode& VOBS() const { return vobs_; }
    class VideoAttributes& VideoAttributes() {
        return attributes_;
    }
    const class VideoAttributes& VideoAttributes() const { return attributes_; }

    /// Writes the "##INFO" block, the navigation plan and the VOB set.
    void Dump(std::ostream& stream) const;

  private:
    CDomainNode* owner_ = nullptr;
    NavNode nav_plan_;
    VOBSNode vobs_;
    class VideoAttributes attributes_;
};

}  // namespace lumora
