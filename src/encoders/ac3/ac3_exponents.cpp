// Exponent strategies, exponents, their sharing across blocks and their differential coding.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "encoders/ac3/ac3_encoder_core.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// Keeps clamped values strictly below 1, so an exponent is never negative.
constexpr double kBelowOne = 0.99999999;

// Doublings (at most limit) that bring |x| to 0.5 or more.
int ExponentOf(double x, int limit) {
    // After the clamp |x| is below 1, so every result is at least 0. Values under 2^-60 take the
    // limit.
    x = std::fabs(std::clamp(x, -1.0, kBelowOne));
    if (x < 0x1p-60) return limit;
    // The biased exponent field: x = f·2^(e+1) with f in [0.5, 1) for e = field - 1023.
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // x = 0.3 is 0.6·2^-1, so the field is 1021 and e = -1, giving 1; one doubling makes 0.6.
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
    return std::min(-e, limit);
}

int Weight(int difference) {
    // Differences of 0 or 1 cost nothing, 2 costs 1, 3 costs 2 and 4 costs 4, so large jumps
    // dominate the test.
    return difference < 2 ? 0 : difference == 2 ? 1 : 2 * (difference - 2);
}

// The spectral test: marks blocks whose (limited) exponents moved too far from the previous
// block's. exps(block) gives the block's exponents; segments are updated in place.
template <typename Exps>
void SpectralTest(const Exps& exps, int first, int end, std::array<bool, kBlocks>& segment,
                  const std::array<bool, kBlocks>& present) {
    std::array<int, 256> reference{}, limited{};
    for (int block = 0; block < kBlocks; ++block) {
        if (!present[block]) continue;
        const uint8_t* e = exps(block);
        int cost = 0;
        for (int i = first; i < end; ++i) {
            // Each exponent is capped at two above its neighbour, which is what differential
            // coding can follow upward.
            limited[i] = i == first ? e[i] : std::min<int>(e[i], limited[i - 1] + 2);
            // Cost is counted only for blocks not already forced to start a segment.
            if (!segment[block]) cost += Weight(std::abs(limited[i] - reference[i]));
        }
        // The reference follows every present block, forced or not, so each block is compared with
        // the block just before it.
        std::copy(limited.begin() + first, limited.begin() + end, reference.begin() + first);
        // The threshold is per bin; over 128 bins a cost above 47.4 starts a new segment.
        if (!segment[block] && cost > 0.37037 * (end - first)) segment[block] = true;
    }
}

// Strategy of each block from its segment starts: the longer a set is reused, the finer it is.
void AssignStrategies(const std::array<bool, kBlocks>& segment,
                      const std::array<bool, kBlocks>& present,
                      const std::array<bool, kBlocks>& blksw,
                      std::array<uint8_t, kBlocks>& strategy) {
    // The walk runs backwards so that each segment start knows how many reusing blocks follow it.
    // With starts at 0 and 3 in six blocks, each start is followed by 2 and takes D25.
    int following = 0;
    for (int block = kBlocks - 1; block >= 0; --block) {
        if (!present[block]) {
            strategy[block] = kReuse;
            following = 0;
            continue;
        }
        if (!segment[block]) {
            strategy[block] = kReuse;
            ++following;
            continue;
        }
        // No followers gives D45, the coarsest, 1-2 followers give D25, and 3 or more give D15.
        uint8_t s = following == 0 ? kD45 : following <= 2 ? kD25 : kD15;
        // A switched block's short transforms interleave their bins; D15 there is refused by
        // some decoders' rules, so such a block takes D25.
        if (s == kD15 && blksw[block]) s = kD25;
        strategy[block] = s;
        following = 0;
    }
}

}  // namespace

void Ac3EncoderCore::ChooseExponentStrategies() {
    auto& ch_blocks = frame_->channels;
    const auto& blocks = frame_->blocks;
    std::array<bool, kBlocks> all{};
    all.fill(true);
    // Power exponents for the decision (the coupling channel's are set by Couple); the
    // spectral test reads the first 128 bins at most, and ComputeExponents replaces them all.
    for (int block = 0; block < kBlocks; ++block) {
        for (int slot = 0; slot < kSlots; ++slot) {
            // Skips the coupling slot, the full-bandwidth slots at or beyond nfchans_, and the LFE
            // slot when it is off.
            if (slot == kCpl || (slot >= nfchans_ && slot != kLfe) || (slot == kLfe && !lfeon_)) {
                continue;
            }
            ChannelBlock& c = ch_blocks[block][slot];
            for (int k = 0; k < std::min(c.end, 128); ++k) {
                // These are power exponents halved into amplitude terms. p = 0.01 is 0.64·2^-6,
                // which gives 6 and then 3.
                const double p = std::min(c.mdct[k] * c.mdct[k] + c.mdst[k] * c.mdst[k], kBelowOne);
                c.exps[k] = static_cast<uint8_t>(ExponentOf(p, 48) / 2);
            }
        }
    }
    for (int ch = 0; ch < nfchans_; ++ch) {
        std::array<bool, kBlocks> segment{}, blksw{};
        for (int block = 0; block < kBlocks; ++block) {
            blksw[block] = blocks[block].blksw[ch];
            // A segment is forced in block 0, on a transient, and where block switching, coupling
            // membership or the end bin changes.
            segment[block] = block == 0 || blocks[block].transient[ch] ||
                             blocks[block].blksw[ch] != blocks[block - 1].blksw[ch] ||
                             blocks[block].chincpl[ch] != blocks[block - 1].chincpl[ch] ||
                             ch_blocks[block][ch].end != ch_blocks[block - 1][ch].end;
        }
        // A change of end bin already forces a new segment, so block 0's range bounds the test.
        const int end = std::min(ch_blocks[0][ch].end, 128);
        SpectralTest([&](int b) { return ch_blocks[b][ch].exps.data(); }, 0, end, segment, all);
        std::array<uint8_t, kBlocks> strategy{};
        AssignStrategies(segment, all, blksw, strategy);
        for (int block = 0; block < kBlocks; ++block) {
            ch_blocks[block][ch].strategy = strategy[block];
            ch_blocks[block][ch].new_segment = strategy[block] != kReuse;
        }
    }
    {
        std::array<bool, kBlocks> segment{}, present{}, blksw{};
        for (int block = 0; block < kBlocks; ++block) {
            const BlockInfo& info = blocks[block];
            // Blocks without coupling are absent. They take kReuse and break any reuse chain.
            present[block] = info.cplinu;
            if (!info.cplinu) continue;
            bool all_transient = true, all_switched = true, before_switched = true;
            for (int ch = 0; ch < nfchans_; ++ch) {
                if (!info.chincpl[ch]) continue;
                all_transient = all_transient && info.transient[ch];
                all_switched = all_switched && info.blksw[ch];
            }
            if (block > 0 && blocks[block - 1].cplinu) {
                for (int ch = 0; ch < nfchans_; ++ch) {
                    if (blocks[block - 1].chincpl[ch])
                        before_switched = before_switched && blocks[block - 1].blksw[ch];
                }
            }
            const BlockInfo* before = block > 0 ? &blocks[block - 1] : nullptr;
            // In block 0 the null check short-circuits before any read of block - 1. A coupled
            // block after an uncoupled one always starts afresh.
            segment[block] = before == nullptr || all_transient || !before->cplinu ||
                             all_switched != before_switched ||
                             ch_blocks[block][kCpl].start != ch_blocks[block - 1][kCpl].start ||
                             ch_blocks[block][kCpl].end != ch_blocks[block - 1][kCpl].end;
        }
        // The range comes from the first block that uses coupling; if none does, the range is
        // empty and the test does nothing.
        int cpl_first = 0, cpl_end = 0;
        for (int block = 0; block < kBlocks; ++block) {
            if (present[block]) {
                cpl_first = ch_blocks[block][kCpl].start;
                cpl_end = ch_blocks[block][kCpl].end;
                break;
            }
        }
        SpectralTest([&](int b) { return ch_blocks[b][kCpl].exps.data(); }, cpl_first, cpl_end,
                     segment, present);
        std::array<uint8_t, kBlocks> strategy{};
        // blksw stays all false here, so the rule that moves switched blocks from D15 to D25 never
        // applies to coupling.
        AssignStrategies(segment, present, blksw, strategy);
        for (int block = 0; block < kBlocks; ++block) {
            ch_blocks[block][kCpl].strategy = strategy[block];
            ch_blocks[block][kCpl].new_segment = strategy[block] != kReuse;
        }
    }
    if (lfeon_) {
        // Only LFE bins 0..6 are tested. Block 0 always starts a segment, and every LFE start uses
        // D15.
        std::array<bool, kBlocks> segment{};
        segment[0] = true;
        SpectralTest([&](int b) { return ch_blocks[b][kLfe].exps.data(); }, 0, 7, segment, all);
        for (int block = 0; block < kBlocks; ++block) {
            ch_blocks[block][kLfe].strategy = segment[block] ? kD15 : kReuse;
            ch_blocks[block][kLfe].new_segment = segment[block];
        }
    }
}

void Ac3EncoderCore::ComputeExponents() {
    auto& ch_blocks = frame_->channels;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Unused full-bandwidth slots and an absent LFE are skipped; the coupling slot is handled
        // per block below.
        if ((slot >= nfchans_ && slot < kLfe) || (slot == kLfe && !lfeon_)) continue;
        // opening is the block whose exponent set the current reuse blocks share, or -1 when there
        // is none.
        int opening = -1;
        for (int block = 0; block < kBlocks; ++block) {
            ChannelBlock& c = ch_blocks[block][slot];
            if (slot == kCpl && !frame_->blocks[block].cplinu) {
                opening = -1;
                continue;
            }
            // Exact exponents, at most 24 doublings, replace the power exponents used for the
            // strategy choice.
            for (int k = c.start; k < c.end; ++k)
                c.exps[k] = static_cast<uint8_t>(ExponentOf(c.mdct[k], 24));
            if (c.strategy != kReuse) {
                opening = block;
                continue;
            }
            if (opening < 0) ThrowBRErrMsg(2, "dfpe: trying to reuse exponents in block 0");
            ChannelBlock& open = ch_blocks[opening][slot];
            if (open.end != c.end || open.start != c.start) {
                ThrowBRErrMsg(
                    2, "dfpe: trying to reuse exponents across blocks with different endmants");
            }
            // The shared set takes the minimum, which is the largest magnitude, so every block's
            // coefficients in the segment stay representable.
            for (int k = c.start; k < c.end; ++k) open.exps[k] = std::min(open.exps[k], c.exps[k]);
            open.gainrng = std::min(open.gainrng, c.gainrng);
        }
        // Grouping waits for the whole first pass, so each set is already the minimum over its
        // segment. Reusing blocks then copy the grouped values that a decoder would rebuild.
        for (int block = 0; block < kBlocks; ++block) {
            ChannelBlock& c = ch_blocks[block][slot];
            if (slot == kCpl && !frame_->blocks[block].cplinu) continue;
            if (c.strategy != kReuse) {
                GroupExponents(c, slot);
                opening = block;
            } else {
                const ChannelBlock& open = ch_blocks[opening][slot];
                std::copy(open.exps.begin() + c.start, open.exps.begin() + c.end,
                          c.exps.begin() + c.start);
                c.gainrng = open.gainrng;
            }
        }
    }
}

void Ac3EncoderCore::GroupExponents(ChannelBlock& c, int slot) {
    // Bins per group: 1 for D15, 2 for D25 and 4 for D45.
    const int size = c.strategy == kD15 ? 1 : c.strategy == kD25 ? 2 : 4;
    const bool coupling = slot == kCpl;
    const int first = coupling ? c.start : 1;
    // Full-bandwidth groups cover bins 1..end-1, with the last group short where needed; end 253
    // under D45 gives (252 + 3) / 4 = 63. Coupling groups start at c.start and must divide evenly.
    const int count = coupling ? (c.end - c.start) / size : (c.end - 1 + size - 1) / size;
    std::array<int, 256> group{};
    for (int g = 0; g < count; ++g) {
        // Each group takes the smallest exponent of its bins.
        int smallest = 24;
        for (int k = first + g * size; k < std::min(first + (g + 1) * size, c.end); ++k) {
            smallest = std::min<int>(smallest, c.exps[k]);
        }
        group[g] = smallest;
    }
    // The DC exponent is capped at 15 so that it fits the 4-bit absolute field. The coupling
    // reference starts from 24.
    int reference = coupling ? 24 : std::min<int>(c.exps[0], 15);
    // The largest sequence not above the exponents whose steps are at most 2: a forward pass
    // caps rises, a backward pass caps falls, then the reference follows the first group.
    int previous = reference;
    for (int g = 0; g < count; ++g) previous = group[g] = std::min(group[g], previous + 2);
    for (int g = count - 1; g > 0; --g) group[g - 1] = std::min(group[g - 1], group[g] + 2);
    // After the forward pass group[0] is at most reference + 2; lowering the reference keeps the
    // first step at -2 or more. A reference of 15 with group 10 becomes 12.
    if (count > 0) reference = std::min(reference, group[0] + 2);
    // The coupling reference is made even and sent halved, so 24 is sent as 12.
    if (coupling) reference &= ~1;  // sent halved
    c.absolute = coupling ? reference / 2 : reference;
    if (!coupling) c.exps[0] = static_cast<uint8_t>(reference);
    // Groups are packed in threes. Padding repeats the last value, giving step 0 and code 2, so 64
    // groups take 22 packed values.
    const int packed = (count + 2) / 3;
    c.group_count = packed;
    previous = reference;
    std::array<int, 258> codes{};
    for (int g = 0; g < 3 * packed; ++g) {
        const int value = g < count ? group[g] : previous;
        const int d = value - previous;
        if (d < -2) ThrowBRErrMsg(2, "fmtexps: differential exp too small");
        if (d > 2) ThrowBRErrMsg(2, "fmtexps: differential exp too big");
        codes[g] = d + 2;
        previous = value;
        // Each bin of a real group is rewritten with the coded value, so the encoder allocates
        // from the exponents a decoder will see. Padding writes no bins.
        for (int k = first + g * size; g < count && k < std::min(first + (g + 1) * size, c.end);
             ++k) {
            c.exps[k] = static_cast<uint8_t>(value);
        }
    }
    for (int p = 0; p < packed; ++p) {
        // Three codes from 0 to 4 are packed in base 5, at most 124, which fits 7 bits; 2, 2, 2
        // packs to 62.
        c.groups[p] =
            static_cast<uint8_t>(25 * codes[3 * p] + 5 * codes[3 * p + 1] + codes[3 * p + 2]);
    }
}

}  // namespace lumora::ac3
