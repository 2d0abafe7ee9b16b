/*
 * Encodes one AC-3 frame by running the core's stages in a fixed order; each stage reads what the
 * one before it left in frame_. Reset clears only the readiness flags, so the state those flags
 * guard is rebuilt on its next use. ParameterError checks a parameter block's reserved and range
 * fields. ComputeMasks builds the masking curves. EncodeFrame then checks the bit budget, searches
 * the SNR offset, hands leftover bits to skip fields, packs the words and sums the frame up for
 * the caller.
 */
#include "encoders/ac3/ac3_encoder_core.h"

#include <algorithm>

#include "runtime/errors.h"

namespace lumora::ac3 {

Ac3EncoderCore::Ac3EncoderCore()
    : frame_(std::make_unique<Frame>()), shifter_(std::make_unique<SurroundPhaseShifter>()) {}
Ac3EncoderCore::~Ac3EncoderCore() = default;

uint16_t Ac3EncoderCore::Reset() {
    initialised_ = false;
    deemphasis_ready_ = false;
    shifter_ready_ = false;
    return kCoreVersion;
}

int Ac3EncoderCore::ParameterError(const AC3EncodeParams& params) {
    // Bits 12-13 of the mode word hold the sample rate code; both set, as in 0x3000, means code 3
    // and gives 4.
    if (((params.mode >> 12) & 3) == 3) return 4;
    // Mode bits 0x30 and the whole low byte of frame_size must be zero.
    if ((params.mode & 0x30) != 0 || (params.frame_size & 0xff) != 0) return 7;
    // frmsizecod lives in bits 8-13, so frame_size 0x2600 gives 38 and is refused.
    if (((params.frame_size >> 8) & 0x3f) > 37) return 7;
    return 0;
}

void Ac3EncoderCore::ComputeMasks() {
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        const BlockInfo* before = block > 0 ? &frame_->blocks[block - 1] : nullptr;
        const auto mask = [&](int slot) {
            // A carried slot reads block - 1, so this relies on slot_carried being false in block
            // 0.
            if (info.slot_carried[slot]) {
                // The decoder keeps this channel's curve too; so do the leaks it ended with.
                const ChannelBlock& last = frame_->channels[block - 1][slot];
                ChannelBlock& c = frame_->channels[block][slot];
                c.mask = last.mask;
                c.psd = last.psd;
                c.fast_leak = last.fast_leak;
                c.slow_leak = last.slow_leak;
            } else {
                ComputeMask(block, slot);
            }
        };
        for (int ch = 0; ch < nfchans_; ++ch) mask(ch);
        if (lfeon_) mask(kLfe);
        // Cleared on every block so a block without coupling never reports new leak values.
        info.cplleake = false;
        if (info.cplinu) {
            int fast = INT32_MAX, slow = INT32_MAX;
            for (int ch = 0; ch < nfchans_; ++ch) {
                if (!info.chincpl[ch]) continue;
                fast = std::min(fast, frame_->channels[block][ch].fast_leak);
                slow = std::min(slow, frame_->channels[block][ch].slow_leak);
            }
            // The smallest leaks among the coupled channels are coded in steps of 256 above 768,
            // giving 0..7; a fast leak of 1300 gives 532 >> 8 = 2.
            info.cplfleak = std::clamp(fast - 768, 0, 1792) >> 8;
            info.cplsleak = std::clamp(slow - 768, 0, 1792) >> 8;
            // Leaks are sent only in block 0, when coupling restarts, or when a code changes;
            // otherwise the block keeps the previous block's values.
            info.cplleake = before == nullptr || !before->cplinu ||
                            before->cplfleak != info.cplfleak || before->cplsleak != info.cplsleak;
            if (!info.cplleake) {
                info.cplfleak = before->cplfleak;
                info.cplsleak = before->cplsleak;
            }
            // New leak values change the coupling curve, so it cannot be carried from the last
            // block.
            if (info.cplleake) info.slot_carried[kCpl] = false;
            mask(kCpl);
        }
    }
}

AC3FrameResult Ac3EncoderCore::EncodeFrame(const AC3EncodeParams& params, uint16_t* words) {
    AC3FrameResult result;
    result.pass_through = params.pass_through;
    SetUp(params);
    // Cleared every frame so no decision from the last frame's blocks survives into this one.
    frame_->blocks = {};  // every channel field in use is rewritten by the stages
    Analyse(params);
    ControlDynamicRange();
    ChooseCoupling();
    Rematrix();
    Couple();
    ChooseExponentStrategies();
    ComputeExponents();
    SetAllocationParameters();
    ComputeMasks();

    const int fixed = CountSideBits();
    // The 18 bits are always reserved, and aux data adds its bits plus 14. With aux_bits_ 100 this
    // gives 18 + 114 = 132.
    aux_total_bits_ = 18 + (aux_bits_ > 0 ? aux_bits_ + 14 : 0);
    const int frame_bits = frame_words_ * 16;
    allocatable_bits_ = frame_bits - fixed - aux_total_bits_;
    if (allocatable_bits_ < 0) {
        ThrowBRErrMsg(2, "xbitcnt: Data rate too low to pass all of fixed bit data");
    }
    // The bit-stream information and the side data of blocks 0 and 1 must fit in the first
    // five-eighths of the frame.
    if (bsi_bits_ + frame_->blocks[0].side_bits + frame_->blocks[1].side_bits >
        five_eighths_words_ * 16) {
        ThrowBRErrMsg(2, "xbitcnt: Fixed data in first two blocks exceeds 5/8 of frame");
    }
    if (aux_total_bits_ > (frame_words_ - five_eighths_words_) * 16) {
        ThrowBRErrMsg(2, "xbitcnt: Aux data exceeds 3/8 of frame");
    }
    SearchSnrOffset();
    // Whatever the chosen allocation leaves unused goes to the skip fields, so the packed frame
    // fills frame_words_.
    int spare = allocatable_bits_;
    for (int block = 0; block < kBlocks; ++block) spare -= frame_->blocks[block].mantissa_bits;
    PlaceSkipFields(spare);
    PackFrame(words);

    result.words = frame_words_;
    const BlockInfo& first = frame_->blocks[0];
    // Bit 8 is cplinu, the coupling start sits at bit 4 up, and the bandwidth code less 3 fills
    // the low bits.
    result.coupling_used =
        static_cast<uint16_t>((first.cplinu ? 0x100 : 0) | (bandwidth_.coupling_start << 4) |
                              (bandwidth_.bandwidth_code - 3));
    result.peaks = frame_peaks_;
    // Maps a level in [0, 1) onto 0..255 by a Q15 scale shifted down by 7; 0.5 gives 16384 >> 7 =
    // 128.
    const auto level_q8 = [](double level) {
        return static_cast<uint16_t>(static_cast<int>(std::clamp(level, 0.0, 0.99999) * 32768) >>
                                     7);
    };
    result.lowest_levels =
        static_cast<uint16_t>((level_q8(lowest_level_[1]) << 8) | level_q8(lowest_level_[0]));
    result.dynrng_code = static_cast<uint16_t>(first.dynrng + 128);
    // compr2 goes in the high byte only in mode 0, which carries two independent channels; both
    // codes are offset by 128.
    result.compr_code = static_cast<uint16_t>(((compr_ + 128) & 0xff) |
                                              (acmod_ == 0 ? ((compr2_ + 128) & 0xff) << 8 : 0));
    // The average SNR is reported in Q15 and clamped to the int16 range.
    result.snr_average = static_cast<int16_t>(std::clamp(snr_average_ * 32768, -32768.0, 32767.0));
    return result;
}

}  // namespace lumora::ac3
