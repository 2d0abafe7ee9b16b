// Constant tables of AC-3 (ATSC A/52): rates, frame sizes, windows and bit allocation.
#pragma once

#include <array>
#include <cstdint>

namespace lumora::ac3 {

inline constexpr int kBlocks = 6;          ///< audio blocks in a sync frame
inline constexpr int kBlockSamples = 256;  ///< new samples per block and channel
inline constexpr int kFrameSamples = kBlocks * kBlockSamples;
inline constexpr int kMaxFrameWords = 1920;  ///< 640 kbit/s at 32 kHz
inline constexpr int kBands = 50;            ///< critical bands of the bit allocation
inline constexpr int kBitRates = 19;

/// Bit rates in kbit/s by bit-rate index (A/52 Table 5.18).
extern const std::array<int, kBitRates> kBitRateKbps;
/// Sample rates in Hz by fscod.
extern const std::array<int, 3> kSampleRates;
/// Sync frame size in 16-bit words (A/52 Table 5.18); frmsizecod 0..37, fscod 0..2.
int FrameWords(int fscod, int frmsizecod);

/// Full-bandwidth channel count by acmod (A/52 Table 5.8).
extern const std::array<int, 8> kChannelsOfMode;

/// The transform window, first half (A/52 Table 7.33; Kaiser-Bessel derived, alpha 5).
const std::array<double, 256>& Window();

// Parametric bit allocation (A/52 section 7.2.2.x tables).
extern const std::array<int, 4> kSlowDecay;               ///< Table 7.6
extern const std::array<int, 4> kFastDecay;               ///< Table 7.7
extern const std::array<int, 4> kSlowGain;                ///< Table 7.8
extern const std::array<int, 4> kDbPerBit;                ///< Table 7.9
extern const std::array<int, 8> kFloor;                   ///< Table 7.10
extern const std::array<int, 8> kFastGain;                ///< Table 7.11
extern const std::array<uint8_t, kBands + 1> kBandStart;  ///< Table 7.35 (bndtab, plus the end)
extern const std::array<uint8_t, 256> kBinToBand;         ///< Table 7.36 (masktab)
extern const std::array<uint8_t, 260> kLogAdd;            ///< Table 7.37 (latab)
extern const std::array<std::array<int16_t, kBands>, 3> kHearingThreshold;  ///< Table 7.38
extern const std::array<uint8_t, 64> kBitAllocPointer;                      ///< Table 7.16 (baptab)

/// Bits per mantissa for pointers 3 and 5..15 (A/52 Table 7.17); 0 for the grouped ones.
extern const std::array<uint8_t, 16> kMantissaBits;
/// Quantiser levels for pointers 1..5 (A/52 Table 7.17).
extern const std::array<uint8_t, 6> kSymmetricLevels;

/// Default coupling band structure of the 18 sub-bands (A/52 Table 5.x default).
extern const std::array<uint8_t, 18> kDefaultCouplingBands;

/// One entry of the coupling and bandwidth table.
struct BandwidthEntry {
    bool coupling = true;
    int coupling_start = 15;  ///< sub-band
    int bandwidth_code = 18;  ///< bwc, 3..18
};

/// The coupling and bandwidth choice for a sample rate, bit-rate index and channel column
/// (nfchans 1..5, or 0 for 1+1).
BandwidthEntry LookUpBandwidth(int fscod, int bit_rate_index, int column);

}  // namespace lumora::ac3
