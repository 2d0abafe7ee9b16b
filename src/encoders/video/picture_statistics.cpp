/*
 * Prints to the debug output how far a coded picture's reconstruction strays from its source, and
 * how its macroblocks were coded. ReportPictureStatistics measures each plane through ReportNoise,
 * using the luma row length for Y and the chroma row length for U and V. It then tallies the
 * macroblock decisions in one pass.
 */
#include "encoders/video/picture_statistics.h"

#include <bit>
#include <cmath>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

// Only the visible width x height samples count; rows advance by stride, so any padding beyond the
// visible size is left out.
void ReportNoise(const char* name, const uint8_t* source, const uint8_t* reconstruction, int stride,
                 int width, int height) {
    // Whole-number sums: exact (a double holds them exactly too) and quick to add up.
    int64_t sum = 0, squares = 0, error = 0;
    // Each row sums in 32-bit counters before being added into the 64-bit totals.
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = source + static_cast<size_t>(row) * stride;
        const uint8_t* r = reconstruction + static_cast<size_t>(row) * stride;
        uint32_t row_sum = 0, row_squares = 0, row_error = 0;  // below 2^32 for 16383 samples
        for (int column = 0; column < width; ++column) {
            const int d = s[column] - r[column];
            row_sum += s[column];
            row_squares += s[column] * s[column];
            row_error += d * d;
        }
        sum += row_sum;
        squares += row_squares;
        error += row_error;
    }
    const double n = static_cast<double>(width) * height;
    // Variance is the mean of squares minus the squared mean: samples 10 and 20 give 250 - 225 =
    // 25.
    const double variance = static_cast<double>(squares) / n -
                            (static_cast<double>(sum) / n) * (static_cast<double>(sum) / n);
    double mse = static_cast<double>(error) / n;
    // A perfect reconstruction would make the logarithms below infinite; this floor keeps the
    // printed dB figures finite.
    if (mse == 0.0) mse = 0.00001;
    // The first dB figure uses 65025, which is 255 squared, as the peak power; the SNR divides the
    // source variance by the error instead.
    DebugPrintf("%s: variance=%4.4g, MSE=%3.3g (%3.3g dB), SNR=%3.3g dB\n", name, variance, mse,
                10.0 * std::log10(65025.0 / mse), 10.0 * std::log10(variance / mse));
}

}  // namespace

void ReportPictureStatistics(const EncoderContext& c, int coding_number, int display_number,
                             int picture_type, const FrameStore& source,
                             const FrameStore& reconstruction,
                             const std::vector<MacroblockInfo>& macroblocks, int64_t bits) {
    DebugPrintf("Frame %d (#%d in display order): picture_type=%c, %lld bits\n", coding_number,
                display_number, " IPBD"[picture_type], static_cast<long long>(bits));
    // Chroma sizes round up: a width of 721 gives 361 chroma samples per row.
    const int chroma_width = (c.mode.horizontal_size + 1) / 2;
    const int chroma_height = (c.mode.vertical_size + 1) / 2;
    ReportNoise("Y", source.y.data(), reconstruction.y.data(), c.width, c.mode.horizontal_size,
                c.mode.vertical_size);
    ReportNoise("U", source.cb.data(), reconstruction.cb.data(), c.chroma_width, chroma_width,
                chroma_height);
    ReportNoise("V", source.cr.data(), reconstruction.cr.data(), c.chroma_width, chroma_width,
                chroma_height);
    int intra = 0, coded_blocks = 0, not_coded = 0, skipped = 0, forward = 0, backward = 0,
        interpolated = 0;
    for (const MacroblockInfo& mb : macroblocks) {
        coded_blocks += std::popcount(static_cast<unsigned>(mb.cbp));
        // These three counts exclude each other in this order, so a skipped macroblock is never
        // also counted as intra or not coded.
        if (mb.skipped) {
            ++skipped;
        } else if (mb.mb_type & kMbIntra) {
            ++intra;
        } else if (mb.cbp == 0) {
            ++not_coded;
        }
        // Direction counts are separate from the above: both flags count as interpolated only, and
        // neither flag counts in none of the three.
        const int directions = mb.mb_type & (kMbForward | kMbBackward);
        if (directions == kMbForward) ++forward;
        if (directions == kMbBackward) ++backward;
        if (directions == (kMbForward | kMbBackward)) ++interpolated;
    }
    const double total = static_cast<double>(macroblocks.size());
    DebugPrintf(
        "picture statistics: intra %d (%.1f%%), coded blocks %d (%.1f%%), not coded %d, "
        "skipped %d, forward %d, backward %d, interpolated %d\n",
        intra, 100.0 * intra / total, coded_blocks, 100.0 * coded_blocks / (6.0 * total), not_coded,
        skipped, forward, backward, interpolated);
}

}  // namespace lumora
