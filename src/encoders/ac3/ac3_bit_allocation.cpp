// The parametric bit allocation, the search of the SNR offset that fills the frame, and the
// skip fields that spread the spare bits over the blocks.
#include <algorithm>

#include "encoders/ac3/ac3_encoder_core.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// Fixed indices into the decay, gain and floor tables, shared by every block and slot.
constexpr int kSdcycod = 2, kFdcycod = 1, kSgaincod = 1, kFloorcod = 7, kFgaincod = 4;

// Log-domain addition: the larger value plus a table correction addressed by half the difference,
// capped at 255; a = 1000, b = 990 gives 1000 + kLogAdd[5].
int LogAdd(int a, int b) {
    const int c = a - b;
    const int address = std::min(std::abs(c) >> 1, 255);
    return c >= 0 ? a + kLogAdd[address] : b + kLogAdd[address];
}

// Compensation carried from band to band. Below bin 7, a rise of exactly 256 into the next band
// sets it to 384 (320 below bin 20). A fall lowers it by 64 but not under 0. From bin 20 on it
// only decays by 128.
int LowComp(int a, int b0, int b1, int bin) {
    if (bin < 7) {
        if (b0 + 256 == b1) return 384;
        if (b0 > b1) return std::max(0, a - 64);
    } else if (bin < 20) {
        if (b0 + 256 == b1) return 320;
        if (b0 > b1) return std::max(0, a - 64);
    } else {
        return std::max(0, a - 128);
    }
    return a;
}

// Per address of the pointer table, in four 16-bit fields: the mantissa bits of the ungrouped
// pointers (0 for the grouped 1, 2 and 4), then one flag each for the grouped pointers 1, 2
// and 4, so that a channel's bits and group members add up in one sum (253 bins of at most
// 16 bits stay below 2^16).
const std::array<uint64_t, 64> kAddressCounts = [] {
    std::array<uint64_t, 64> t{};
    for (int a = 0; a < 64; ++a) {
        const int pointer = kBitAllocPointer[a];
        t[a] = uint64_t{kMantissaBits[pointer]} | uint64_t{pointer == 1} << 16 |
               uint64_t{pointer == 2} << 32 | uint64_t{pointer == 4} << 48;
    }
    return t;
}();

}  // namespace

// Runs after dbpbcod and coupling are chosen and before AllocateBlock, which reads slot_carried.
// Block 0 always sets baie and snroffste. A later block sets baie only when its dbpbcod changes,
// and sets snroffste and deltbaie only when coupling starts in it.
void Ac3EncoderCore::SetAllocationParameters() {
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        const BlockInfo* before = block > 0 ? &frame_->blocks[block - 1] : nullptr;
        const bool coupling_starts = info.cplinu && (before == nullptr || !before->cplinu);
        info.baie = before == nullptr || before->dbpbcod != info.dbpbcod;
        info.snroffste = before == nullptr || coupling_starts;
        info.deltbaie = coupling_starts && block > 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            const ChannelBlock& c = frame_->channels[block][slot];
            // A slot copies the previous block's pointers only when nothing feeding its mask can
            // differ: reused exponents, the same non-empty bin range and no new allocation or
            // offset fields. The coupling slot also needs coupling in both blocks.
            info.slot_carried[slot] = before != nullptr && !info.baie && !info.snroffste &&
                                      c.strategy == kReuse && c.end > c.start &&
                                      c.start == frame_->channels[block - 1][slot].start &&
                                      c.end == frame_->channels[block - 1][slot].end &&
                                      (slot != kCpl || (info.cplinu && before->cplinu));
        }
    }
}

// Exponents become PSD values and bins are log-added into bands. Fast and slow leaks spread
// excitation upwards. The mask is then raised for quiet bands and floored at the hearing
// threshold.
void Ac3EncoderCore::ComputeMask(int block, int slot) {
    ChannelBlock& c = frame_->channels[block][slot];
    BlockInfo& info = frame_->blocks[block];
    const int start = c.start, end = c.end;
    if (end <= start) return;
    // Each exponent step is 128 units below 3072: exponent 24 gives 0.
    for (int k = start; k < end; ++k) c.psd[k] = static_cast<int16_t>(3072 - (c.exps[k] << 7));
    std::array<int, kBands> band_psd{};
    const int first_band = kBinToBand[start];
    const int end_band = kBinToBand[end - 1] + 1;
    for (int band = first_band, k = start; band < end_band; ++band) {
        const int last = std::min<int>(kBandStart[band + 1], end);
        int sum = c.psd[k++];
        for (; k < last; ++k) sum = LogAdd(sum, c.psd[k]);
        band_psd[band] = sum;
    }
    const int fgain = kFastGain[kFgaincod], sgain = kSlowGain[kSgaincod];
    const int fdecay = kFastDecay[kFdcycod], sdecay = kSlowDecay[kSdcycod];
    std::array<int, kBands> excite{};
    int fast = 0, slow = 0, begin = 0;
    if (first_band == 0) {
        const bool lfe = end_band == 7;
        int lowcomp = LowComp(0, band_psd[0], band_psd[1], 0);
        excite[0] = band_psd[0] - fgain - lowcomp;
        lowcomp = LowComp(lowcomp, band_psd[1], band_psd[2], 1);
        excite[1] = band_psd[1] - fgain - lowcomp;
        begin = 7;
        // While the PSD falls, bands 2..6 take the undecayed fast value. The first band whose
        // successor is not quieter ends this run, and the leaky loop starts at the band after it.
        for (int bin = 2; bin < 7; ++bin) {
            if (!lfe || bin != 6) lowcomp = LowComp(lowcomp, band_psd[bin], band_psd[bin + 1], bin);
            fast = band_psd[bin] - fgain;
            slow = band_psd[bin] - sgain;
            excite[bin] = fast - lowcomp;
            if ((!lfe || bin != 6) && band_psd[bin] <= band_psd[bin + 1]) {
                begin = bin + 1;
                break;
            }
        }
        for (int bin = begin; bin < std::min(end_band, 22); ++bin) {
            if (!lfe || bin != 6) lowcomp = LowComp(lowcomp, band_psd[bin], band_psd[bin + 1], bin);
            fast = std::max(fast - fdecay, band_psd[bin] - fgain);
            slow = std::max(slow - sdecay, band_psd[bin] - sgain);
            excite[bin] = std::max(fast - lowcomp, slow);
        }
        begin = 22;
    } else {
        // A range not starting at bin 0 resumes from the block's stored leaks, scaled to PSD units
        // plus 768: cplfleak 2 gives 1280.
        begin = first_band;
        fast = (info.cplfleak << 8) + 768;
        slow = (info.cplsleak << 8) + 768;
    }
    for (int bin = begin; bin < end_band; ++bin) {
        fast = std::max(fast - fdecay, band_psd[bin] - fgain);
        slow = std::max(slow - sdecay, band_psd[bin] - sgain);
        excite[bin] = std::max(fast, slow);
    }
    c.fast_leak = fast;
    c.slow_leak = slow;
    const int knee = kDbPerBit[info.dbpbcod];
    for (int band = first_band; band < end_band; ++band) {
        int e = excite[band];
        // Below the knee a band rises by a quarter of its shortfall: 100 under adds 25.
        if (band_psd[band] < knee) e += (knee - band_psd[band]) >> 2;
        c.mask[band] = static_cast<int16_t>(std::max<int>(e, kHearingThreshold[fscod_][band]));
    }
}

// Returns the block's mantissa bits at this offset and keeps per-slot counts in slot_bits_ for
// carrying. A carried slot copies block - 1's candidate pointers, which TryAllocation has just
// computed at the same offset because it allocates blocks in order.
int Ac3EncoderCore::AllocateBlock(int block, int snr_offset,
                                  std::array<std::array<uint8_t, 256>, kSlots>* bap) {
    const int floor = kFloor[kFloorcod];
    const BlockInfo& info = frame_->blocks[block];
    SlotBits sum;
    for (int slot = 0; slot < kSlots; ++slot) {
        const ChannelBlock& c = frame_->channels[block][slot];
        if (c.end <= c.start) continue;
        uint8_t* out = (*bap)[slot].data();
        SlotBits& counts = slot_bits_[block][slot];
        if (info.slot_carried[slot]) {
            // Same exponents and parameters as the last block: the same pointers.
            std::copy(bap_candidate_[block - 1][slot].begin() + c.start,
                      bap_candidate_[block - 1][slot].begin() + c.end, out + c.start);
            counts = slot_bits_[block - 1][slot];
        } else if (snr_offset == -960) {
            std::fill(out + c.start, out + c.end, 0);
            counts = SlotBits{};
        } else {
            uint64_t packed = 0;
            for (int band = kBinToBand[c.start], k = c.start; k < c.end; ++band) {
                int m = c.mask[band] - snr_offset - floor;
                if (m < 0) m = 0;
                if (m > 0x1fe0) ThrowBRErrMsg(2, "gba_subs: mask exceeded 0x1fe0");
                // Rounds down to a multiple of 32 before adding the floor back: 1000 becomes 992.
                m = (m & 0x1fe0) + floor;
                const int last = std::min<int>(kBandStart[band + 1], c.end);
                for (; k < last; ++k) {
                    // Each 32 PSD units above the mask is one address step: PSD 1000 over mask 640
                    // gives address 11.
                    const int address = std::clamp((c.psd[k] - m) >> 5, 0, 63);
                    out[k] = kBitAllocPointer[address];
                    packed += kAddressCounts[address];
                }
            }
            counts.bits = static_cast<int>(packed & 0xffff);
            counts.grouped1 = static_cast<int>((packed >> 16) & 0xffff);
            counts.grouped2 = static_cast<int>((packed >> 32) & 0xffff);
            counts.grouped4 = static_cast<int>(packed >> 48);
        }
        // Groups form across the slots: 4 group-1 mantissas here and 2 in another slot make (6 +
        // 2) / 3 = 2 five-bit groups.
        sum.bits += counts.bits;
        sum.grouped1 += counts.grouped1;
        sum.grouped2 += counts.grouped2;
        sum.grouped4 += counts.grouped4;
    }
    // Grouped mantissas share codes across the channels of a block.
    return sum.bits + (sum.grouped1 + 2) / 3 * 5 + (sum.grouped2 + 2) / 3 * 7 +
           (sum.grouped4 + 1) / 2 * 7;
}

bool Ac3EncoderCore::TryAllocation(int v) {
    int used = 0;
    for (int block = 0; block < kBlocks; ++block) {
        mantissa_candidate_[block] = AllocateBlock(block, 4 * v, &bap_candidate_[block]);
        used += mantissa_candidate_[block];
        if (used > allocatable_bits_) return false;
    }
    // The first two blocks must end before the 5/8 point and the rest fit the last 3/8.
    int position = bsi_bits_;
    for (int block = 0; block < 2; ++block) {
        position += frame_->blocks[block].side_bits + mantissa_candidate_[block];
    }
    // With 768 frame words, blocks 0 and 1 must end by bit 7680, and block 5 plus the aux bits
    // must fit in the remaining 4608.
    if (position > five_eighths_words_ * 16) return false;
    const int tail = (frame_words_ - five_eighths_words_) * 16;
    return mantissa_candidate_[5] + aux_total_bits_ <= tail;
}

void Ac3EncoderCore::SearchSnrOffset() {
    // The largest offset (in quarter steps of the fine offset, -239..783) whose allocation
    // fits. Neighbouring frames need similar offsets: the search gallops away from the last
    // frame's offset, then halves the bracket.
    int best = -240;
    int low = -240, high = 784;  // low fits (or is none), high does not
    // A fit swaps the candidate buffers into the best ones rather than copying. Every fit lies
    // above all earlier fits, so the last fit is the largest.
    const auto fits = [&](int v) {
        if (!TryAllocation(v)) return false;
        best = v;
        std::swap(bap_best_, bap_candidate_);
        mantissa_best_ = mantissa_candidate_;
        return true;
    };
    // Example: after 272 fits, 273, 275 and 279 are tried; if 279 fails, halving tries 277 and
    // then 276 or 278.
    const int start = std::clamp(last_snr_offset_, low + 1, high - 1);
    if (fits(start)) {
        low = start;
        for (int step = 1; low + step < high; step *= 2) {
            if (!fits(low + step)) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = start;
        for (int step = 1; high - step > low; step *= 2) {
            if (fits(high - step)) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    while (high - low > 1) {
        const int probe = low + (high - low) / 2;
        if (fits(probe)) {
            low = probe;
        } else {
            high = probe;
        }
    }
    // When nothing fits, the next frame restarts from 272, and this one gets zero pointers, zero
    // mantissa bits and zero offsets.
    last_snr_offset_ = best == -240 ? 272 : best;
    if (best == -240) {
        for (auto& block : bap_best_) {
            for (auto& slot : block) slot.fill(0);
        }
        mantissa_best_.fill(0);
        csnroffst_ = fsnroffst_ = 0;
    } else {
        // best + 240 runs 1..1023 and splits into a coarse offset 0..63 and a fine one 0..15: 272
        // gives 32 and 0.
        csnroffst_ = (best + 240) / 16;
        fsnroffst_ = (best + 240) % 16;
    }
    for (int block = 0; block < kBlocks; ++block) {
        const double x = csnroffst_ / 64.0;
        snr_average_ =
            x >= snr_average_ ? 0.005 * x + 0.995 * snr_average_ : 0.29 * x + 0.71 * snr_average_;
        frame_->blocks[block].mantissa_bits = mantissa_best_[block];
        for (int slot = 0; slot < kSlots; ++slot) {
            frame_->channels[block][slot].bap = bap_best_[block][slot];
        }
    }
}

// Must follow SearchSnrOffset, which sets mantissa_bits. Each block aims at a sixth of the frame
// bits, rounded up when the remainder exceeds 2: 768 words give 2048 bits per block.
void Ac3EncoderCore::PlaceSkipFields(int spare) {
    const int frame_bits = frame_words_ * 16;
    const int target = frame_bits / 6 + (frame_bits % 6 > 2 ? 1 : 0);
    int position = bsi_bits_;
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        position += info.side_bits + info.mantissa_bits;
        // The gap to the cumulative target is capped by the spare bits left; a gap under 9 takes
        // no skip field.
        const int gap = std::min(target * (block + 1) - position, spare);
        info.skiple = gap >= 9;
        info.skipl = 0;
        if (!info.skiple) continue;
        // skipl has 9 bits: a larger gap leaves the rest to the wasted bits.
        info.skipl = std::min((gap - 9) / 8, 511);
        // A gap of 100 gives skipl 11 and uses 97 bits. Position advances too, so later gaps count
        // this padding.
        spare -= 9 + 8 * info.skipl;
        position += 9 + 8 * info.skipl;
    }
    wasted_bits_ = spare;
}

}  // namespace lumora::ac3
