// The twelve DVD-Audio down-mix coefficients and their conversions between index, dB and gain.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace lumora {

class AVTree;
class AVTreeNode;

/// Coefficient index that means "no contribution".
inline constexpr std::uint8_t kDownMixOff = 255;

/// Down-mix of six source positions into the left (positions 0..5) and right (6..11) outputs,
/// each a coefficient index with an inverted-phase flag.
class PCMDownMix {
  public:
    static constexpr int kPositions = 12;

    PCMDownMix();

    bool operator==(const PCMDownMix& other) const = default;

    /// Stores the index nearest to an attenuation in dB.
    void SetCoefficientDb(int position, double db, bool inverted);
    void SetCoefficientIndex(int position, std::uint8_t index, bool inverted);
    std::uint8_t CoefficientIndex(int position) const;
    bool IsPhaseInverted(int position) const;
    double CoefficientDb(int position) const;
    /// The linear gain, negative when the phase is inverted.
    double CoefficientGain(int position) const;

    /// Sum of the linear gains of the six positions from first (0 left, 6 right).
    double GainSum(int first) const;
    double MaxGainSum() const;
    /// The squared sum of the square roots of the six gains from first.
    double RootGainSumSquared(int first) const;
    double MaxRootGainSumSquared() const;
    /// 2 when the root-sum measure exceeds 1, 1 when only the plain sum does, else 0.
    int OverloadLevel() const;
    bool IsAllOff() const;

  private:
    static std::size_t Checked(int position);

    std::array<std::uint8_t, kPositions> mIndex;
    std::array<std::int32_t, kPositions> mInverted{};
};

/// The coefficient index of an attenuation (0 for gains at or above 0 dB, 255 past the range).
std::uint8_t DownMixDbToIndex(double db);
/// The attenuation of an index in dB (-200 for 255).
double DownMixIndexToDb(std::uint8_t index);
/// The linear gain of an index (0 for 255).
double DownMixIndexToGain(std::uint8_t index);

/// Reads a down-mix from the keys "L0".."R5" (dB) and "L0p".."R5p" (negative: inverted).
PCMDownMix ReadDownMix(const AVTreeNode* node);
/// Reads one position's keys into mix; a missing dB key leaves the coefficient off.
void ReadDownMixCoefficient(const AVTreeNode* node, int position, PCMDownMix& mix);
/// Writes a down-mix as the keys ReadDownMix reads.
void WriteDownMix(AVTree* node, const PCMDownMix& mix);
/// Writes one position's keys, removing those that an off coefficient or a normal phase omit.
void WriteDownMixCoefficient(AVTree* node, int position, const PCMDownMix& mix);
/// Prints the mix as six rows of left and right coefficients.
std::ostream& PCMDownMixToStream(std::ostream& out, const PCMDownMix& mix);

}  // namespace lumora
