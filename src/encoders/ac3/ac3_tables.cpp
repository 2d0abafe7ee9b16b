/*
 * Holds the constant data the AC-3 encoder looks up: bit and sample rates, frame sizes, the
 * transform window, the bit-allocation tables and a table of bandwidth and coupling choices for
 * each sample rate. Most tables are plain constants. Window builds its 256 values once, on the
 * first call. kBinToBand is filled from kBandStart during static initialisation. FrameWords
 * derives a frame length from kBitRateKbps, and LookUpBandwidth unpacks the packed integers of the
 * three bandwidth tables into a BandwidthEntry.
 */
#include "encoders/ac3/ac3_tables.h"

#include <cmath>

namespace lumora::ac3 {

// Indexed by bit-rate index 0..18; FrameWords reaches it with frmsizecod >> 1, so two frame-size
// codes share each rate.
const std::array<int, kBitRates> kBitRateKbps = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                 192, 224, 256, 320, 384, 448, 512, 576, 640};
const std::array<int, 3> kSampleRates = {48000, 44100, 32000};
const std::array<int, 8> kChannelsOfMode = {2, 1, 2, 3, 3, 4, 4, 5};

int FrameWords(int fscod, int frmsizecod) {
    // frmsizecod must be 0..37, because nothing checks the index before it reaches the 19-entry
    // array.
    const int kbps = kBitRateKbps[frmsizecod >> 1];
    // A frame of 1536 samples at kbps kbit/s is kbps·1536000/fs bits, which is kbps·96000/fs words
    // of 16 bits. That gives exactly 2·kbps at 48 kHz and 3·kbps at 32 kHz. Every fscod other than
    // 0 and 2 takes the 44.1 kHz path.
    switch (fscod) {
        case 0:
            return 2 * kbps;
        case 2:
            return 3 * kbps;
        // For example, frmsizecod 16 (128 kbit/s) gives 12288000 / 44100 = 278 words, and
        // frmsizecod 17 gives 279. The largest product, 640·96000, still fits in an int.
        default:
            // 44.1 kHz: 1536 samples at the bit rate, in words, rounded down; the odd code is
            // the one-word-longer frame that keeps the average rate.
            return kbps * 96000 / 44100 + (frmsizecod & 1);
    }
}

const std::array<double, 256>& Window() {
    // The lambda runs once, on the first call, and later calls return the same array.
    static const std::array<double, 256> window = [] {
        // Kaiser-Bessel derived window of 512 points, alpha 5: the cumulative sum of a Kaiser
        // kernel of 257 points, normalised and square-rooted.
        constexpr double kAlpha = 5.0;
        // Power series of I0: each term is the previous one times (x/2k)², so term k is
        // (x/2)^(2k)/(k!)². Fifty-nine terms are summed after the leading 1.
        const auto bessel_i0 = [](double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 60; ++k) {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        std::array<double, 257> kernel{};
        for (int n = 0; n <= 256; ++n) {
            // r runs from -1 at n = 0 to 1 at n = 256, so both end points get I0(0) = 1 and the
            // kernel peaks at n = 128.
            const double r = (n - 128.0) / 128.0;
            kernel[n] = bessel_i0(M_PI * kAlpha * std::sqrt(1.0 - r * r));
        }
        double total = 0.0;
        for (double k : kernel) total += k;
        std::array<double, 256> w{};
        double running = 0.0;
        // Only the first 256 of the 257 kernel values are summed. w therefore rises toward 1 but
        // stays just below it, because kernel[256] is left out of running.
        for (int n = 0; n < 256; ++n) {
            running += kernel[n];
            w[n] = std::sqrt(running / total);
        }
        return w;
    }();
    return window;
}

const std::array<int, 4> kSlowDecay = {0x0f, 0x11, 0x13, 0x15};
const std::array<int, 4> kFastDecay = {0x3f, 0x53, 0x67, 0x7b};
const std::array<int, 4> kSlowGain = {0x540, 0x4d8, 0x478, 0x410};
const std::array<int, 4> kDbPerBit = {0x000, 0x700, 0x900, 0xb00};
const std::array<int, 8> kFloor = {0x2f0, 0x2b0, 0x270, 0x230, 0x1f0, 0x170, 0x0f0, -0x800};
const std::array<int, 8> kFastGain = {0x080, 0x100, 0x180, 0x200, 0x280, 0x300, 0x380, 0x400};

// Band b covers bins kBandStart[b] up to kBandStart[b+1] - 1. Bands 0..27 are one bin wide,
// followed by runs of 3, 6, 12 and 24 bins that end at 253.
const std::array<uint8_t, kBands + 1> kBandStart = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,  16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26,  27,  28,  31,  34,  37,  40,  43,
    46, 49, 55, 61, 67, 73, 79, 85, 97, 109, 121, 133, 157, 181, 205, 229, 253};

// Inverts kBandStart. For example, bin 100 lies in 97..108 and so maps to band 42.
const std::array<uint8_t, 256> kBinToBand = [] {
    std::array<uint8_t, 256> table{};
    for (int band = 0; band < kBands; ++band) {
        for (int bin = kBandStart[band]; bin < kBandStart[band + 1]; ++bin) {
            table[bin] = static_cast<uint8_t>(band);
        }
    }
    // kBandStart ends at 253, so the last three bins would otherwise keep the zero fill; they are
    // assigned to the last band instead.
    for (int bin = 253; bin < 256; ++bin) table[bin] = kBands - 1;
    return table;
}();

const std::array<uint8_t, 260> kLogAdd = {
    0x40, 0x3f, 0x3e, 0x3d, 0x3c, 0x3b, 0x3a, 0x39, 0x38, 0x37, 0x36, 0x35, 0x34, 0x34, 0x33, 0x32,
    0x31, 0x30, 0x2f, 0x2f, 0x2e, 0x2d, 0x2c, 0x2c, 0x2b, 0x2a, 0x29, 0x29, 0x28, 0x27, 0x26, 0x26,
    0x25, 0x24, 0x24, 0x23, 0x23, 0x22, 0x21, 0x21, 0x20, 0x20, 0x1f, 0x1e, 0x1e, 0x1d, 0x1d, 0x1c,
    0x1c, 0x1b, 0x1b, 0x1a, 0x1a, 0x19, 0x19, 0x18, 0x18, 0x17, 0x17, 0x16, 0x16, 0x15, 0x15, 0x15,
    0x14, 0x14, 0x13, 0x13, 0x13, 0x12, 0x12, 0x12, 0x11, 0x11, 0x11, 0x10, 0x10, 0x10, 0x0f, 0x0f,
    0x0f, 0x0e, 0x0e, 0x0e, 0x0d, 0x0d, 0x0d, 0x0d, 0x0c, 0x0c, 0x0c, 0x0c, 0x0b, 0x0b, 0x0b, 0x0b,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x09, 0x09, 0x09, 0x09, 0x09, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
    0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x05, 0x05,
    0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04,
    0x04, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02,
    0x02, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00};

// Rows by fscod (48, 44.1, 32 kHz), one value per band.
const std::array<std::array<int16_t, kBands>, 3> kHearingThreshold = {{
    {0x04d0, 0x04d0, 0x0440, 0x0400, 0x03e0, 0x03c0, 0x03b0, 0x03b0, 0x03a0, 0x03a0,
     0x03a0, 0x03a0, 0x03a0, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0370, 0x0370,
     0x0360, 0x0360, 0x0350, 0x0350, 0x0340, 0x0340, 0x0330, 0x0320, 0x0310, 0x0300,
     0x02f0, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0310, 0x0340, 0x0390, 0x03e0, 0x0420,
     0x0460, 0x0490, 0x04a0, 0x0460, 0x0440, 0x0440, 0x0520, 0x0800, 0x0840, 0x0840},
    {0x04f0, 0x04f0, 0x0460, 0x0410, 0x03e0, 0x03d0, 0x03c0, 0x03b0, 0x03b0, 0x03a0,
     0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0380,
     0x0370, 0x0370, 0x0360, 0x0360, 0x0350, 0x0350, 0x0340, 0x0340, 0x0320, 0x0310,
     0x0300, 0x02f0, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0320, 0x0350, 0x0390, 0x03e0,
     0x0420, 0x0450, 0x04a0, 0x0490, 0x0460, 0x0440, 0x0480, 0x0630, 0x0840, 0x0840},
    {0x0580, 0x0580, 0x04b0, 0x0450, 0x0420, 0x03f0, 0x03e0, 0x03d0, 0x03c0, 0x03b0,
     0x03b0, 0x03b0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0,
     0x0390, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0380, 0x0370, 0x0360, 0x0350,
     0x0340, 0x0330, 0x0320, 0x0310, 0x0300, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0310,
     0x0330, 0x0350, 0x03c0, 0x0410, 0x0470, 0x04a0, 0x0460, 0x0440, 0x0450, 0x04e0},
}};

const std::array<uint8_t, 64> kBitAllocPointer = {
    0,  1,  1,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  5,  5,  6,  6,  6,  6,  7,  7,  7,
    7,  8,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13,
    13, 13, 13, 14, 14, 14, 14, 14, 14, 14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15};

const std::array<uint8_t, 16> kMantissaBits = {0, 0, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};
const std::array<uint8_t, 6> kSymmetricLevels = {0, 3, 5, 7, 11, 15};

const std::array<uint8_t, 18> kDefaultCouplingBands = {0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                       0, 1, 1, 0, 1, 1, 1, 1, 1};

namespace {

// Entries: 0 is the default (coupling from sub-band 15, bandwidth code 18); a value below 100
// is a bandwidth code without coupling; 100·start + code + 1000 is coupling from the start.
constexpr int D = 0;
// For example, C(3, 9) is 1309, which LookUpBandwidth splits into start 3 and code 9. code must
// stay below 100 for the split to hold.
constexpr int C(int start, int code) {
    return 1000 + 100 * start + code;
}

// Rows by bit-rate index, columns 1+1, then 1..5 full-bandwidth channels.
using Table = std::array<std::array<int, 6>, kBitRates>;

// At 48 kHz the widest code reached is 15. The 44.1 kHz table tops out at 17 and the 32 kHz table
// at 18.
constexpr Table k48k = {{
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, 6, D, D, D, D},
    {D, 7, D, D, D, D},
    {D, 11, D, D, D, D},
    {3, 15, C(1, 3), D, D, D},
    {6, 15, C(1, 8), D, D, D},
    {7, 15, C(3, 9), C(1, 3), D, D},
    {11, 15, C(5, 11), C(1, 7), D, D},
    {15, 15, C(10, 15), C(3, 9), C(1, 6), D},
    {15, 15, C(13, 15), C(4, 11), C(3, 9), C(1, 5)},
    {15, 15, 15, C(6, 13), C(4, 11), C(2, 8)},
    {15, 15, 15, 15, C(6, 15), C(4, 11)},
    {15, 15, 15, 15, 15, C(6, 13)},
    {15, 15, 15, 15, 15, C(10, 15)},
    {15, 15, 15, 15, 15, C(13, 15)},
    {15, 15, 15, 15, 15, 15},
    {15, 15, 15, 15, 15, 15},
}};

constexpr Table k44k = {{
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, 7, D, D, D, D},
    {D, 8, D, D, D, D},
    {D, 12, D, D, D, D},
    {3, 17, C(1, 4), D, D, D},
    {7, 17, C(1, 9), D, D, D},
    {8, 17, C(4, 10), C(1, 4), D, D},
    {12, 17, C(6, 12), C(1, 8), D, D},
    {17, 17, C(11, 17), C(4, 10), C(1, 7), D},
    {17, 17, C(14, 17), C(5, 12), C(4, 10), C(1, 6)},
    {17, 17, 17, C(7, 14), C(5, 12), C(2, 9)},
    {17, 17, 17, 17, C(7, 17), C(5, 12)},
    {17, 17, 17, 17, 17, C(7, 14)},
    {17, 17, 17, 17, 17, C(11, 17)},
    {17, 17, 17, 17, 17, C(14, 17)},
    {17, 17, 17, 17, 17, 17},
    {17, 17, 17, 17, 17, 17},
}};

constexpr Table k32k = {{
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, D, D, D, D, D},
    {D, 11, D, D, D, D},
    {D, 13, D, D, D, D},
    {D, 18, D, D, D, D},
    {6, 18, C(3, 8), D, D, D},
    {11, 18, C(4, 14), D, D, D},
    {13, 18, C(7, 16), C(3, 8), D, D},
    {18, 18, C(10, 18), C(4, 13), D, D},
    {18, 18, C(15, 18), C(7, 15), C(3, 11), D},
    {18, 18, 18, C(8, 18), C(7, 15), C(3, 10)},
    {18, 18, 18, C(11, 18), C(8, 18), C(5, 14)},
    {18, 18, 18, 18, C(11, 18), C(8, 18)},
    {18, 18, 18, 18, 18, C(11, 18)},
    {18, 18, 18, 18, 18, C(15, 18)},
    {18, 18, 18, 18, 18, 18},
    {18, 18, 18, 18, 18, 18},
    {18, 18, 18, 18, 18, 18},
}};

}  // namespace

BandwidthEntry LookUpBandwidth(int fscod, int bit_rate_index, int column) {
    // Any fscod other than 0 or 1 selects the 32 kHz table. bit_rate_index must be 0..18 and
    // column 0..5, because neither is range-checked.
    const Table& table = fscod == 0 ? k48k : fscod == 1 ? k44k : k32k;
    const int value = table[bit_rate_index][column];
    BandwidthEntry entry;
    // For columns 0 and 1, an open rate returns the struct's defaults unchanged: coupling set,
    // start 15, code 18.
    if (value == D) {
        // A rate the table leaves open. Two or more channels can couple: rather than spread
        // the few bits over the full band, they take the narrowest band the table knows,
        // coupled from its start.
        if (column >= 2) {
            entry.bandwidth_code = 3;
            entry.coupling_start = 0;
        }
        return entry;
    }
    // The coupling flag must be cleared explicitly, because BandwidthEntry defaults it to true.
    // For example, 48 kHz, index 8, column 1 holds 15, which returns an uncoupled entry with code
    // 15.
    if (value < 100) {
        entry.coupling = false;
        entry.bandwidth_code = value;
        return entry;
    }
    // For example, 48 kHz, index 8, column 2 holds C(3, 9) = 1309: (309) / 100 gives start 3, and
    // 309 % 100 gives code 9, with coupling left on.
    entry.coupling_start = (value - 1000) / 100;
    entry.bandwidth_code = (value - 1000) % 100;
    return entry;
}

}  // namespace lumora::ac3
