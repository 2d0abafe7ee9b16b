/*
 * Turns up to eight per-channel streams of 32-bit samples into one DVD linear PCM stream. The
 * constructor derives each group's bits, channel count and pair size, the rate ratio between the
 * groups, and the unit size. Process sizes one pass by output space and readable input, reads the
 * samples into samples_, and packs each unit as the group-2 pair followed by ratio group-1 pairs
 * before writing it. Run repeats Process. mRawStreams and mInterleavedStream must be set before
 * either of them is called.
 */
#include "encoders/audio/lpcm_interleaver.h"

#include <algorithm>

#include "encoders/audio/lpcm_layout.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

DVD_LPCM_Interleaver::DVD_LPCM_Interleaver(const PCMCodingMode& mode) : mode_(mode) {
    const auto legal_bits = [](int bits) { return bits == 16 || bits == 20 || bits == 24; };
    const int groups = mode.GroupCount();
    for (int g = 0; g < 2; ++g) {
        const bool used = g < groups;
        format_[g].bits = mode.BitsPerSample(g + 1);
        format_[g].channels = used ? mode.Channels(g + 1) : 0;
        format_[g].pair_bytes =
            used ? static_cast<int>(LpcmPairBytes(format_[g].bits, format_[g].channels)) : 0;
        if (used && !legal_bits(format_[g].bits)) {
            ThrowDVDErrMsg(-1, "Unsupported linear PCM coding mode.");
        }
    }
    if (format_[0].channels < 1 || format_[0].channels + format_[1].channels > 8) {
        ThrowDVDErrMsg(-1, "Unsupported linear PCM coding mode.");
    }
    if (format_[1].channels > 0 && mode.SamplingRate(2) > 0) {
        // For example, 96000 / 48000 gives 2 and equal rates give 1. A first rate below the second
        // divides to 0 and is clamped up to 1.
        ratio_ = std::clamp(static_cast<int>(mode.SamplingRate(1) / mode.SamplingRate(2)), 1, 2);
    }
    // One unit carries ratio group-1 pairs and one group-2 pair; an unused second group
    // contributes 0 bytes.
    unit_bytes_ = format_[0].pair_bytes * ratio_ + format_[1].pair_bytes;
}

void DVD_LPCM_Interleaver::ReadSamples(int channel, int count) {
    rt_stream* stream = mRawStreams[channel];
    if (stream == nullptr) Assert("mRawStreams[inChannel]", __FILE__, __LINE__, 128);
    // Each sample is 4 bytes, so count samples need count·4 bytes.
    const int32_t bytes = count * 4;
    int32_t done = 0;
    ThrowIfMFErr(stream->Read(samples_[channel], bytes, &done));
    // A short read is passed to ThrowIfMFErr as error -1.
    if (done != bytes) ThrowIfMFErr(-1);
}

unsigned DVD_LPCM_Interleaver::Process() {
    if (mInterleavedStream == nullptr) Assert("mInterleavedStream", __FILE__, __LINE__, 128);
    const int channels1 = format_[0].channels;
    const int channels = channels1 + format_[1].channels;
    // Caps the units per pass so that group 1's 2·ratio·units samples fit the 16 slots of a
    // samples_ row: 8 units at ratio 1, 4 at ratio 2.
    int64_t units = 16 / (2 * ratio_);
    units = std::min<int64_t>(units, mInterleavedStream->GetWritableSpace() / unit_bytes_);
    for (int c = 0; c < channels; ++c) {
        if (mRawStreams[c] == nullptr) Assert("mRawStreams[inChannel]", __FILE__, __LINE__, 128);
        // Per unit, group 1 takes 2·ratio samples of 4 bytes each and group 2 takes one pair,
        // which is 8 bytes.
        const int64_t per_unit = c < channels1 ? 8 * ratio_ : 8;
        units = std::min<int64_t>(units, mRawStreams[c]->GetReadableBytes() / per_unit);
    }
    // Returns 0 when any channel or the output cannot take a whole unit; this is what stops Run.
    if (units <= 0) return 0;
    for (int c = 0; c < channels; ++c) {
        ReadSamples(c, static_cast<int>(c < channels1 ? 2 * ratio_ * units : 2 * units));
    }
    int32_t first[8], second[8];
    for (int u = 0; u < units; ++u) {
        const int channels2 = format_[1].channels;
        for (int c = 0; c < channels2; ++c) {
            first[c] = samples_[channels1 + c][2 * u];
            second[c] = samples_[channels1 + c][2 * u + 1];
        }
        if (channels2 > 0) PackLpcmPair(first, second, channels2, format_[1].bits, unit_);
        for (int r = 0; r < ratio_; ++r) {
            const int s = 2 * (u * ratio_ + r);
            for (int c = 0; c < channels1; ++c) {
                first[c] = samples_[c][s];
                second[c] = samples_[c][s + 1];
            }
            // Each group-1 pair goes after the group-2 pair, at r pair-widths into the unit.
            PackLpcmPair(first, second, channels1, format_[0].bits,
                         unit_ + format_[1].pair_bytes + r * format_[0].pair_bytes);
        }
        int32_t written = 0;
        ThrowIfMFErr(mInterleavedStream->Write(unit_, unit_bytes_, &written));
        if (written != unit_bytes_) ThrowIfMFErr(-1);
    }
    // Counts group-1 frames: two per pair, ratio pairs per unit. For example, 4 units at ratio 2
    // return 16.
    return static_cast<unsigned>(ratio_ * units * 2);
}

unsigned DVD_LPCM_Interleaver::Run(unsigned limit) {
    unsigned sum = 0;
    // Process is not told the remaining limit, so the sum can pass limit by up to one pass.
    while (sum < limit) {
        const unsigned done = Process();
        if (done == 0) break;
        sum += done;
    }
    return sum;
}

}  // namespace lumora
