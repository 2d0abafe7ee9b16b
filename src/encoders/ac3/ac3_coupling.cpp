// Coupling strategy, coupling channel and coordinates, and rematrixing of 2/0.
#include <algorithm>
#include <cmath>

#include "encoders/ac3/ac3_encoder_core.h"

namespace lumora::ac3 {
namespace {

// Keeps a bin's power below 1, so std::frexp in Couple gives an exponent of 0 or less and the
// stored exponent is never negative.
constexpr double kBelowOne = 0.99999999;
constexpr int kRematrixStart[5] = {13, 25, 37, 61, 253};

// Subband s spans 12 bins from 37 + 12·s, so subband 3 starts at 73; FirstBin(s + 1) is also where
// subband s ends.
int FirstBin(int subband) {
    return 37 + 12 * subband;
}

double BinPower(const ChannelBlock& c, int k) {
    return std::min(c.mdct[k] * c.mdct[k] + c.mdst[k] * c.mdst[k], kBelowOne);
}

}  // namespace

// For each block this decides whether coupling is on, which channels are members, how subbands
// group into bands, every channel's bin range and whether the strategy is sent; bsmod is bits 8 to
// 10 of the first bsi word.
void Ac3EncoderCore::ChooseCoupling() {
    const int bsmod = (bsi_[0] >> 8) & 7;
    const int full_end = FirstBin(bandwidth_.bandwidth_code);
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        // Coupling needs the bandwidth setting's permission and acmod 2 or above.
        info.cplinu = bandwidth_.coupling && acmod_ >= 2;
        int coupled = 0;
        // A channel whose own transient switched this block or the last stays out of
        // coupling; one switched only to keep the block's transforms alike has no transient
        // to smear over the others.
        for (int ch = 0; ch < nfchans_; ++ch) {
            const int e = encoder_channel_[ch];
            info.chincpl[ch] = info.cplinu && info.settled[ch] &&
                               !(bsmod == 7 && acmod_ > 1 && (e == 1 || e == 3 || e == 4));
            coupled += info.chincpl[ch];
        }
        // With fewer than two members no coupling channel is formed, and the block drops coupling
        // altogether.
        if (coupled < 2) {
            info.cplinu = false;
            info.chincpl.fill(false);
        }
        info.cplbndstrc.fill(0);
        info.ncplbnd = 0;
        if (info.cplinu) {
            info.cplbegf = bandwidth_.coupling_start;
            info.cplendf = bandwidth_.bandwidth_code;
            // The first subband opens a band; a later one joins the open band when
            // kDefaultCouplingBands marks it, and each subband pushes that band's end. Subbands 3
            // to 5 with 4 and 5 marked give one band, bins 73 to 109.
            for (int sb = info.cplbegf; sb < info.cplendf; ++sb) {
                const bool joins = sb > info.cplbegf && kDefaultCouplingBands[sb];
                info.cplbndstrc[sb] = joins;
                if (!joins) info.band_first_bin[info.ncplbnd++] = FirstBin(sb);
                info.band_end_bin[info.ncplbnd - 1] = FirstBin(sb + 1);
            }
        }
        for (int ch = 0; ch < nfchans_; ++ch) {
            ChannelBlock& c = frame_->channels[block][ch];
            c.start = 0;
            c.end = info.chincpl[ch] ? FirstBin(info.cplbegf) : full_end;
        }
        ChannelBlock& cpl = frame_->channels[block][kCpl];
        cpl.start = info.cplinu ? FirstBin(info.cplbegf) : 0;
        cpl.end = info.cplinu ? FirstBin(info.cplendf) : 0;
        ChannelBlock& lfe = frame_->channels[block][kLfe];
        lfe.start = 0;
        lfe.end = lfeon_ ? 7 : 0;

        const BlockInfo* before = block > 0 ? &frame_->blocks[block - 1] : nullptr;
        // The strategy is sent in block 0, when coupling turns on or off, or when the members,
        // range or band structure change from the previous block.
        info.cplstre = before == nullptr || before->cplinu != info.cplinu ||
                       (info.cplinu &&
                        (before->chincpl != info.chincpl || before->cplbegf != info.cplbegf ||
                         before->cplendf != info.cplendf || before->cplbndstrc != info.cplbndstrc));
    }
}

void Ac3EncoderCore::Rematrix() {
    if (acmod_ != 2) return;
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        ChannelBlock& left = frame_->channels[block][0];
        ChannelBlock& right = frame_->channels[block][1];
        // There are 4 bands without coupling; with it, 2 if coupling starts at subband 0, 3 if it
        // starts at 1 or 2, else 4.
        info.nrematbd = !info.cplinu ? 4 : info.cplbegf == 0 ? 2 : info.cplbegf <= 2 ? 3 : 4;
        // Any dither mismatch or block switch leaves every flag of the block false.
        const bool allowed =
            info.dithflag[0] == info.dithflag[1] && !info.blksw[0] && !info.blksw[1];
        const int limit = std::min(left.end, right.end);
        std::array<bool, 4> flags{};
        for (int band = 0; band < info.nrematbd && allowed; ++band) {
            const int end = std::min(kRematrixStart[band + 1], limit);
            double pl = 0, pr = 0, pm = 0, ps = 0;
            for (int k = kRematrixStart[band]; k < end; ++k) {
                const double lc = left.mdct[k], ls = left.mdst[k];
                const double rc = right.mdct[k], rs = right.mdst[k];
                pl += lc * lc + ls * ls;
                pr += rc * rc + rs * rs;
                const double mc = (lc + rc) / 2, ms = (ls + rs) / 2;
                const double dc = (lc - rc) / 2, dsn = (ls - rs) / 2;
                pm += mc * mc + ms * ms;
                ps += dc * dc + dsn * dsn;
            }
            // Hysteresis: a band turns on when the mid·side power product is under an eighth of
            // the left·right product, and stays on while it is under a half; with pl = pr = 1 that
            // means 0.125 to start and 0.5 to continue.
            const double divisor = previous_rematflg_[band] ? 2.0 : 8.0;
            flags[band] = pm * ps < pl * pr / divisor;
            if (!flags[band]) continue;
            for (int k = kRematrixStart[band]; k < end; ++k) {
                const double lc = left.mdct[k], ls = left.mdst[k];
                left.mdct[k] = (lc + right.mdct[k]) / 2;
                right.mdct[k] = (lc - right.mdct[k]) / 2;
                left.mdst[k] = (ls + right.mdst[k]) / 2;
                right.mdst[k] = (ls - right.mdst[k]) / 2;
            }
        }
        info.rematflg = flags;
        const BlockInfo* before = block > 0 ? &frame_->blocks[block - 1] : nullptr;
        info.rematstr = before == nullptr || before->nrematbd != info.nrematbd ||
                        before->rematflg != info.rematflg;
        // Kept across calls, so the next frame's first block uses this frame's last flags.
        previous_rematflg_ = flags;
    }
}

// Works in three passes: band energies and the decision to send coordinates, then the normalised
// coupling channel, then one set of coordinates for each group of blocks.
void Ac3EncoderCore::Couple() {
    // Band energies of each coupled channel and block: sum of powers / 256 / 8.
    std::array<std::array<std::array<double, 18>, 5>, kBlocks> energy{};
    std::array<std::array<double, 18>, kBlocks> loudest{};
    for (int block = 0; block < kBlocks; ++block) {
        const BlockInfo& info = frame_->blocks[block];
        if (!info.cplinu) continue;
        for (int ch = 0; ch < nfchans_; ++ch) {
            if (!info.chincpl[ch]) continue;
            const ChannelBlock& c = frame_->channels[block][ch];
            for (int band = 0; band < info.ncplbnd; ++band) {
                double sum = 0;
                for (int k = info.band_first_bin[band]; k < info.band_end_bin[band]; ++k) {
                    sum += BinPower(c, k);
                }
                energy[block][ch][band] = sum / 256 / 8;
                loudest[block][band] = std::max(loudest[block][band], energy[block][ch][band]);
            }
        }
    }
    // The loudest channel scores 0.125, a channel with a quarter of its energy scores 0.0625, and
    // a silent band scores 0.
    const auto scale = [](double e, double max) {
        return max > 0 ? 0.125 * std::sqrt(e / max) : 0;
    };

    // First pass: every coupled block is its own group; send coordinates on a large change.
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        info.cplcoe.fill(false);
        if (!info.cplinu) continue;
        // cplstre is set in block 0 and after any change of structure, so block - 1 below is
        // always a coupled block with the same bands.
        bool send = info.cplstre;
        for (int ch = 0; ch < nfchans_ && !send; ++ch) {
            if (!info.chincpl[ch]) continue;
            for (int band = 0; band < info.ncplbnd; ++band) {
                const double c = 8 * scale(energy[block][ch][band], loudest[block][band]);
                const double d = 8 * scale(energy[block - 1][ch][band], loudest[block - 1][band]);
                // c and d are at most 1. With d = 1, a send needs c below 0.5; a channel going
                // silent in a band, or returning, also sends.
                if ((c > 0 && d > 0 && (c * c * c / 4 > d * d || d * d * d / 4 > c * c)) ||
                    ((c > 0) != (d > 0))) {
                    send = true;
                    break;
                }
            }
        }
        for (int ch = 0; ch < nfchans_; ++ch) info.cplcoe[ch] = send && info.chincpl[ch];
    }

    // The coupling channel: the coupled channels' sum, normalised per band to the loudest
    // channel's energy without letting a coefficient reach 1.
    for (int block = 0; block < kBlocks; ++block) {
        const BlockInfo& info = frame_->blocks[block];
        ChannelBlock& cpl = frame_->channels[block][kCpl];
        cpl.mdct.fill(0);
        cpl.mdst.fill(0);
        if (!info.cplinu) continue;
        for (int ch = 0; ch < nfchans_; ++ch) {
            if (!info.chincpl[ch]) continue;
            const ChannelBlock& c = frame_->channels[block][ch];
            for (int k = cpl.start; k < cpl.end; ++k) {
                cpl.mdct[k] += 0.125 * c.mdct[k];
                cpl.mdst[k] += 0.125 * c.mdst[k];
            }
        }
        for (int k = cpl.start; k < cpl.end; ++k) {
            // Halved power exponents for the exponent strategy, before normalising.
            int e = 0;
            // A power of 0.01 is 0.64·2^-6, so e = -6 and the stored exponent is 3; 24 is the cap.
            std::frexp(BinPower(cpl, k), &e);
            cpl.exps[k] = static_cast<uint8_t>(std::min(-e, 48) / 2);
        }
        for (int band = 0; band < info.ncplbnd; ++band) {
            double sum = 0, peak = 0;
            for (int k = info.band_first_bin[band]; k < info.band_end_bin[band]; ++k) {
                sum += BinPower(cpl, k);
                peak = std::max({peak, std::fabs(cpl.mdct[k]), std::fabs(cpl.mdst[k])});
            }
            const double e_cpl = sum / 256 / 8;
            const double e_max = loudest[block][band];
            double n = 0;
            // With e_max 0.64 and e_cpl 0.04, n = -0.5 and the bins grow fourfold; the peak check
            // then keeps 8·|n|·peak at or below 1.
            if (e_max > 0) n = e_max / 64 >= e_cpl ? -1.0 : -std::sqrt(e_max / 64 / e_cpl);
            if (std::fabs(n) * peak > 0.125) n = -0.125 / peak;
            for (int k = info.band_first_bin[band]; k < info.band_end_bin[band]; ++k) {
                cpl.mdct[k] *= -8 * n;
                cpl.mdst[k] *= -8 * n;
            }
        }
    }

    // Second pass: coordinates per group of blocks that share them.
    for (int block = kBlocks - 1, end = kBlocks; block >= 0; --block) {
        const BlockInfo& info = frame_->blocks[block];
        int first_coupled = -1;
        for (int ch = 0; ch < nfchans_; ++ch) {
            if (info.chincpl[ch]) {
                first_coupled = ch;
                break;
            }
        }
        // Groups are found walking backwards: a block opens one when it is uncoupled, is block 0
        // or sends coordinates, and end marks where the following group begins. Sends in blocks 0
        // and 3 give groups 0 to 2 and 3 onward.
        const bool starts =
            !info.cplinu || block == 0 || (first_coupled >= 0 && info.cplcoe[first_coupled]);
        if (!starts) continue;
        if (info.cplinu) {
            BlockInfo& target = frame_->blocks[block];
            for (int band = 0; band < info.ncplbnd; ++band) {
                std::array<double, 5> e{};
                double max = 0;
                for (int ch = 0; ch < nfchans_; ++ch) {
                    if (!info.chincpl[ch]) continue;
                    // A group's coordinate follows its energy summed over all of its blocks.
                    for (int b = block; b < end; ++b) e[ch] += energy[b][ch][band];
                    max = std::max(max, e[ch]);
                }
                for (int ch = 0; ch < nfchans_; ++ch) {
                    target.scale[ch][band] = info.chincpl[ch] ? scale(e[ch], max) : 0;
                }
            }
            CodeCouplingCoordinates(block);
        }
        // Uncoupled blocks also set end, so no group spans them.
        end = block;
    }
}

// Turns each coupled channel's scales in first_block into exponents and 4-bit mantissas, and
// stores the rounded scales back.
void Ac3EncoderCore::CodeCouplingCoordinates(int first_block) {
    BlockInfo& info = frame_->blocks[first_block];
    for (int ch = 0; ch < nfchans_; ++ch) {
        if (!info.chincpl[ch]) continue;
        std::array<int, 18> exponent{};
        int smallest = 24;
        for (int band = 0; band < info.ncplbnd; ++band) {
            double s = info.scale[ch][band];
            // e counts the doublings until the scale reaches 0.5, up to 24; for example 0.125
            // gives 2, and a zero scale gets 24.
            int e = 0;
            while (e < 24 && s > 0 && std::ldexp(s, e) < 0.5) ++e;
            if (s <= 0) e = 24;
            // A value that would land just under 1 moves up a power instead: 0.495 at e = 1 gives
            // 0.99, so e becomes 0 and the scale becomes 0.5.
            if (e > 0 && std::ldexp(s, e) * 32768 > 32255) {
                --e;
                s = std::ldexp(0.5, -e);
            }
            info.scale[ch][band] = s;
            exponent[band] = e;
            smallest = std::min(smallest, e);
        }
        // Master is the largest value from 0 to 3 with 3·master no more than the smallest
        // exponent. A smallest exponent of 7 gives 2, so coded exponents are e - 6 and, capped
        // below, never exceed 15.
        int master = 0;
        while (master < 3 && 3 * (master + 1) <= smallest) ++master;
        info.mstrcplco[ch] = master;
        for (int band = 0; band < info.ncplbnd; ++band) {
            const int e = std::min(exponent[band], 3 * master + 15);
            const int coded = e - 3 * master;
            const double v = std::ldexp(info.scale[ch][band], e);
            int mantissa;
            // At coded 15 the mantissa is v rounded to sixteenths, at most 15. Any other exponent
            // leaves v in [0.5, 1), rounded in steps of 1/32 above 0.5: v = 0.75 gives floor(24.5)
            // - 16 = 8.
            if (coded == 15) {
                mantissa = std::min(15, static_cast<int>(std::floor(16 * v + 0.5)));
            } else {
                mantissa =
                    std::clamp(static_cast<int>(std::floor(32 * (v + 1.0 / 64))) - 16, 0, 15);
            }
            info.cplcoexp[ch][band] = static_cast<uint8_t>(coded);
            info.cplcomant[ch][band] = static_cast<uint8_t>(mantissa);
        }
    }
}

}  // namespace lumora::ac3
