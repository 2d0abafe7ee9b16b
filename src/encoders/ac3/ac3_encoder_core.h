// The AC-3 encoder core: its per-frame context and the stages that analyse, allocate and pack.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "encoders/ac3/ac3_input_filters.h"
#include "encoders/ac3/ac3_params.h"
#include "encoders/ac3/ac3_phase_shift.h"
#include "encoders/ac3/ac3_tables.h"
#include "encoders/ac3/ac3_transform.h"
#include "streams/mpeg/bit_writer.h"

namespace lumora::ac3 {

inline constexpr int kLfe = 5;  ///< slot of the LFE channel
inline constexpr int kCpl = 6;  ///< slot of the coupling channel
inline constexpr int kSlots = 7;

/// Strategy codes of exponents.
enum ExpStrategy : uint8_t { kReuse = 0, kD15 = 1, kD25 = 2, kD45 = 3 };

/// One channel (full bandwidth, LFE or coupling) in one audio block.
struct ChannelBlock {
    std::array<double, 256> mdct{};
    std::array<double, 256> mdst{};
    std::array<uint8_t, 256> exps{};
    std::array<uint8_t, 256> bap{};
    std::array<int16_t, 256> psd{};
    std::array<int16_t, kBands> mask{};
    std::array<uint8_t, 86> groups{};  ///< packed 7-bit exponent groups
    int group_count = 0;               ///< packed groups
    int absolute = 0;                  ///< first exponent (coupling: cplabsexp)
    uint8_t strategy = kReuse;
    bool new_segment = false;
    int gainrng = 0;
    int start = 0;  ///< first coded bin
    int end = 0;    ///< one past the last coded bin (endmant)
    int fast_leak = 0, slow_leak = 0;
};

/// The decisions of one audio block.
struct BlockInfo {
    std::array<bool, 5> blksw{}, transient{}, dithflag{}, chincpl{}, cplcoe{};
    /// The channel's own detector asked for no switch in this block nor in the one before.
    std::array<bool, 5> settled{};
    int dbpbcod = 0;
    int dynrng = 0, dynrng2 = 0;
    bool dynrnge = false, dynrng2e = false;
    bool cplinu = false, cplstre = false;
    int cplbegf = 0, cplendf = 0;  ///< sub-bands; cplendf is one past the last
    std::array<uint8_t, 18> cplbndstrc{};
    int ncplbnd = 0;
    std::array<int, 18> band_first_bin{}, band_end_bin{};
    std::array<int, 5> mstrcplco{};
    std::array<std::array<uint8_t, 18>, 5> cplcoexp{}, cplcomant{};
    std::array<std::array<double, 18>, 5> scale{};
    bool rematstr = false;
    int nrematbd = 0;
    std::array<bool, 4> rematflg{};
    bool baie = false, snroffste = false, cplleake = false, deltbaie = false;
    int cplfleak = 0, cplsleak = 0;
    bool skiple = false;
    int skipl = 0;
    int side_bits = 0;
    int mantissa_bits = 0;
    std::array<bool, kSlots> slot_carried{};  ///< the slot's mask and pointers are the last block's
};

/// The AC-3 encoder core: turns 1536 samples per channel into one A/52 sync frame. State runs
/// from frame to frame until Reset.
class Ac3EncoderCore {
  public:
    Ac3EncoderCore();
    ~Ac3EncoderCore();

    /// Clears every state; the next frame starts afresh, and the de-emphasis and phase-shift
    /// memories are cleared on their next use. Returns the version word.
    uint16_t Reset();
    /// The error code of an encode-frame parameter block: 0; 4 for sample rate code 3; 7 for
    /// reserved bits set or a frmsizecod above 37.
    static int ParameterError(const AC3EncodeParams& params);
    /// Encodes one frame into words (kMaxFrameWords); throws BR_X ('COer' with the code of
    /// ParameterError, 'BRer' 2 with the message for a failed consistency check).
    AC3FrameResult EncodeFrame(const AC3EncodeParams& params, uint16_t* words);
    /// The 50/15 us de-emphasis of the channels present in the mode word, in place, its memory
    /// running on across calls. Returns -1 for a negative count; sample rate code 3 is fatal.
    int Deemphasise(const AC3ChannelParams& params);
    /// The 90-degree shift of the surrounds (mode bit 0x10, after a 3 dB cut with bit 0x20)
    /// and the matching delay of the other channels present, in place. Returns -1 unless the
    /// count is a whole number of 768-sample runs.
    int ShiftPhase(const AC3ChannelParams& params);

    /// The decisions of the last frame's blocks and channels, for inspection.
    const BlockInfo& Block(int block) const { return frame_->blocks[block]; }
    const ChannelBlock& Channel(int block, int slot) const { return frame_->channels[block][slot]; }
    int ChannelCount() const { return nfchans_; }
    int BandwidthCode() const { return bandwidth_.bandwidth_code; }
    int CoarseSnrOffset() const { return csnroffst_; }
    int FineSnrOffset() const { return fsnroffst_; }
    int Compr() const { return compr_; }

  private:
    struct Frame {
        std::array<BlockInfo, kBlocks> blocks;
        std::array<std::array<ChannelBlock, kSlots>, kBlocks> channels;
    };

    struct ChannelState {
        double dc = 0;
        std::array<double, 256> overlap{};
        std::array<double, 8> hp{};  // the detector's two biquads: x1 x2 y1 y2 each
        std::array<BiquadMemory, 3> low_pass{};
        std::array<BiquadMemory, 4> lfe_low_pass{};
        std::array<double, 3> last_segment_peak{};
        double last_power = 0;
        double last_peak2 = 0;
        bool last_blksw = false;
        bool last_asked = false;  // the detector asked for a switch in the last block
    };

    struct DrcState {
        double level = 1.0, gain = 0, limiter = 0;
        int hold = 0, limiter_hold = 0;
        double rf_gain = 0, rf_limiter = 0;
        int rf_hold = 0;
    };

    // Frame set-up and analysis.
    void SetUp(const AC3EncodeParams& params);
    void Analyse(const AC3EncodeParams& params);
    /// Reads, filters and measures one channel's new samples.
    void ReadChannel(int block, int ch, const double* input, int stride);
    /// The peaks of the detector's high-pass over the quarters of each full-bandwidth channel.
    void HighPassPeaks(std::array<std::array<double, 4>, 5>& quarter);
    void TransformChannel(int block, int ch, bool blksw);
    bool DetectTransient(int ch, const double* quarter, double power, bool* blksw);
    void ChooseDbpbcod(int block);

    // Dynamic range control.
    void ControlDynamicRange();
    double MixPeak(int block, int channel_set) const;
    void StepProfile(DrcState& state, double level);
    static void Limit(double peak, double dial_factor, double margin, double growth, int hold,
                      double& state, int& counter);

    // Coupling and rematrixing.
    void ChooseCoupling();
    void Rematrix();
    void Couple();
    void CodeCouplingCoordinates(int first_block);

    // Exponents.
    void ChooseExponentStrategies();
    void ComputeExponents();
    void GroupExponents(ChannelBlock& channel, int slot);

    // Bit allocation and packing.
    void SetAllocationParameters();
    void ComputeMask(int block, int slot);
    void ComputeMasks();
    int AllocateBlock(int block, int snr_offset, std::array<std::array<uint8_t, 256>, kSlots>* bap);
    bool TryAllocation(int v);
    void SearchSnrOffset();
    void PlaceSkipFields(int block_bits_left);
    void PackFrame(uint16_t* words);
    void PackBsi(BitWriter& out) const;
    void PackBlockSide(int block, BitWriter& out) const;
    void PackSkip(int block, BitWriter& out);
    void PackMantissas(int block, BitWriter& out);
    int CountSideBits();

    std::unique_ptr<Frame> frame_;
    std::unique_ptr<SurroundPhaseShifter> shifter_;
    bool deemphasis_ready_ = false, shifter_ready_ = false;
    std::array<double, 6> deemphasis_x1_{}, deemphasis_y1_{};
    Ac3Transform transform_;
    std::array<ChannelState, 6> state_{};
    std::array<std::array<double, 256>, 6> block_input_{};  // the block's filtered new samples
    std::array<DrcState, 2> drc_{};
    bool initialised_ = false;
    std::array<double, 256> rf_sum_{};
    double rf_x1_ = 0, rf_y1_ = 0;
    int previous_dbpbcod_ = 0;
    std::array<bool, 4> previous_rematflg_{};
    double snr_average_ = 0.234375;
    int16_t filler_state_ = 1;

    // Frame parameters.
    int acmod_ = 0, lfeon_ = 0, fscod_ = 0, frmsizecod_ = 0, nfchans_ = 0, profile_selector_ = 0;
    uint16_t options_ = 0, aux_bits_ = 0;
    std::array<uint16_t, 6> bsi_{};
    const AC3CompressionProfile* profile_ = nullptr;
    std::array<int, 6> encoder_channel_{};  // bit-stream channel -> encoder channel
    BandwidthEntry bandwidth_;
    int frame_words_ = 0, five_eighths_words_ = 0;
    std::array<int16_t, 6> frame_peaks_{};
    std::array<double, kBlocks> block_power_max_{};
    std::array<std::array<double, 6>, kBlocks> window_peak_{}, block_power_{};
    double rf_peak_ = 0;
    int compr_ = 0, compr2_ = 0;
    double lowest_gain_[2] = {0, 0};
    double lowest_level_[2] = {1, 1};

    // Allocation.
    int csnroffst_ = 0, fsnroffst_ = 0;
    int last_snr_offset_ = 272;  ///< where the next frame's offset search starts
    int bsi_bits_ = 0, aux_total_bits_ = 0, allocatable_bits_ = 0, wasted_bits_ = 0;
    std::array<std::array<std::array<uint8_t, 256>, kSlots>, kBlocks> bap_candidate_{}, bap_best_{};
    std::array<int, kBlocks> mantissa_candidate_{}, mantissa_best_{};
    struct SlotBits {
        int bits = 0, grouped1 = 0, grouped2 = 0, grouped4 = 0;
    };
    std::array<std::array<SlotBits, kSlots>, kBlocks> slot_bits_{};
};

}  // namespace lumora::ac3
