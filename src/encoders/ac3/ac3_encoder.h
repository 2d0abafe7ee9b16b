// The AC-3 encoder as a filter of the encoding pipes: PCM pins in, an AC-3 stream out.
#pragma once

#include <array>
#include <cstdint>

#include "encoders/ac3/ac3_command.h"
#include "encoders/pipes/corvo_pipes.h"

namespace lumora::CorvoPipes {

/// A synchronous filter that encodes up to five pins of 16-bit native PCM into an AC-3
/// elementary stream (A/52 sync frames of 1536 samples, 16-bit words high byte first).
class AC3Encoder : public FilterSync {
  public:
    /// Input pins in encoder channel order; the LFE channel has no pin and is silent.
    enum Pin { kLeft, kCentre, kRight, kLeftSurround, kRightSurround, kPinCount };

    AC3Encoder();
    ~AC3Encoder() override;
    // The pins and the core's buffer descriptions point into the object.
    AC3Encoder(const AC3Encoder&) = delete;
    AC3Encoder& operator=(const AC3Encoder&) = delete;

    /// Starts a run: resets the core through its command entry (keeping the version it
    /// answers) and packs the bit-stream information.
    void Begin() override;
    void End() override {}
    /// Encodes frames until limit samples per channel are done, the inputs are empty, the
    /// output is full or the handle is cancelled after a frame; returns the samples done.
    int64_t Process(OpenTickler progress, int64_t limit) override;
    /// Encodes one frame from up to n (at most 1536) samples of each enabled pin, padding the
    /// rest with silence; returns n.
    int64_t EncodeStep(int64_t n);

    // Parameters; each refuses a value outside its range with BR_X ('BRer', -50).
    void SetSampleRateCode(int fscod);          ///< 0 = 48 kHz, 1 = 44.1 kHz, 2 = 32 kHz
    void SetBitRateIndex(int index);            ///< 0..18 (32..640 kbit/s)
    void SetAudioCodingMode(int acmod);         ///< 0..7; also enables the mode's pins
    void SetDialogNormalization(int dialnorm);  ///< 1..31
    void SetCopyright(bool on) { copyright_ = on; }
    void SetOrigBs(bool on) { original_ = on; }
    void SetCompressionProfile(int profile);  ///< 0 none, 1..5 built in
    void SetHighPassFilter(bool on) { high_pass_ = on; }
    void SetBandwidthLowPassFilter(bool on) { bandwidth_low_pass_ = on; }
    void SetDeemphasis(bool on) { deemphasis_ = on; }
    /// Shifts the surrounds by 90 degrees and delays every channel by 639 samples.
    void SetSurroundPhaseShift(bool on) { phase_shift_ = on; }
    /// Lowers the surrounds by 3 dB.
    void SetSurroundAttenuation(bool on) { surround_attenuation_ = on; }

    /// Time codes for WriteTimeCode: mode 1 is 29.97 frames a second, 2 the same drop-frame,
    /// 3 is 25 frames a second; any other mode writes nothing. The sample rate counts sample
    /// positions into seconds (must be positive), the start offset is added in seconds.
    void SetTimeCodeMode(int mode) { time_code_mode_ = mode; }
    void SetTimeCodeSampleRate(double rate);
    void SetTimeCodeStartOffset(double seconds) { time_code_start_ = seconds; }
    /// Writes the 16-byte time-code record of a sample position to the output, each 16-bit word
    /// high byte first.
    void WriteTimeCode(int64_t samplePosition);

    /// The index of the first bit rate not below kbps (18 when none).
    static int BitRateToIndex(int kbps);
    /// The bit rate in kbit/s of an index 0..18.
    static int IndexToBitRate(int index);

    IDataPin& Input(int pin) { return inputs_[pin]; }
    bool Enabled(int pin) const { return enabled_[pin]; }
    ODataPin& Output() { return output_; }
    uint16_t CoreVersion() const { return version_; }
    int64_t FrameCount() const { return frames_; }
    /// Samples per channel encoded since construction.
    int64_t SamplePosition() const { return sample_position_; }
    const ac3::Ac3EncoderCore& Core() const { return core_; }

  private:
    void ReadInputs(int n);
    void Attenuate();
    // Sends a command to the core; a nonzero error code is raised as 'COer'.
    void Command(int command, ac3::Ac3CommandBlock block);

    std::array<IDataPin, kPinCount> inputs_;
    std::array<bool, kPinCount> enabled_{};
    ODataPin output_;
    ac3::Ac3EncoderCore core_;
    uint16_t version_ = 0;

    int fscod_ = 0, bit_rate_index_ = 10, acmod_ = 7, dialnorm_ = 27, profile_ = 0;
    bool copyright_ = true, original_ = true;
    bool high_pass_ = false, bandwidth_low_pass_ = false, lfe_low_pass_ = true, deemphasis_ = false;
    bool phase_shift_ = false, surround_attenuation_ = false;

    int time_code_mode_ = 0;
    double time_code_sample_rate_ = 48000.0;
    double time_code_start_ = 0.0;

    int64_t frames_ = 0;
    int64_t sample_position_ = 0;
    uint32_t ideal_ = 0, actual_ = 0;  // 44.1 kHz frame size accumulators
    std::array<uint16_t, 6> bsi_{};
    ac3::AC3CompressionProfile profile_record_;
    ac3::AC3ChannelParams channels_;  // the six channels of samples_, for the channel commands
    ac3::AC3EncodeParams params_;
    std::array<int16_t, ac3::kFrameSamples> read_buffer_{};
    std::array<double, 6 * ac3::kFrameSamples> samples_{};
    std::array<uint16_t, ac3::kMaxFrameWords> frame_{};
    std::array<uint8_t, 2 * ac3::kMaxFrameWords> bytes_{};
};

}  // namespace lumora::CorvoPipes
