/*
 * Converts down-mix coefficients between dB values, one-byte indices and linear gains, and keeps a
 * mix of per-position indices with phase flags, every index starting off. Positions below 6 are
 * keyed L0 to L5 and the rest R followed by the position mod 6. ReadDownMix and WriteDownMix move
 * a mix to and from a tree node as a dB value under that key plus an optional phase key with a p
 * suffix. OverloadLevel and PCMDownMixToStream judge and print a mix.
 */
#include "records/pcm_down_mix.h"

#include <cmath>
#include <iomanip>
#include <string>

#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "tree/multi_node.h"

namespace lumora {

namespace {

// The format defines the gain of index i as 2^(-i/30) below 200 and 2^(-(i-100)/15) above;
// the dB steps follow from it exactly so that dB and gain always agree.
const double kDbPerStep = 20.0 * std::log10(2.0) / 30.0;
const double kDbPerCoarseStep = 2.0 * kDbPerStep;
const double kDbAt200 = 200.0 * kDbPerStep;

std::string KeyName(int position) {
    std::string name(1, position < 6 ? 'L' : 'R');
    name += static_cast<char>('0' + position % 6);
    return name;
}

}  // namespace

std::uint8_t DownMixDbToIndex(double db) {
    if (std::isnan(db)) return kDownMixOff;
    // Adding 0.5 before truncating rounds to the nearest step, and anything above about −0.1 dB,
    // positive values included, gives index 0. For −3 dB: 3 / 0.2007 + 0.5 = 15.45, index 15.
    const double fine = db / -kDbPerStep + 0.5;
    if (fine < 1.0) return 0;
    if (fine < 200.0) return static_cast<std::uint8_t>(fine);
    // From index 200 on the coarse scale applies: −50 dB gives 9.86 / 0.4014 + 200.5 = 225.07,
    // index 225, and anything at or below about −62.4 dB turns the coefficient off.
    const double coarse = -(db + kDbAt200) / kDbPerCoarseStep + 200.5;
    if (coarse >= 256.0) return kDownMixOff;
    return static_cast<std::uint8_t>(coarse);
}

double DownMixIndexToDb(std::uint8_t index) {
    if (index < 200) return -kDbPerStep * index;
    if (index == kDownMixOff) return -200.0;
    return -(index - 200) * kDbPerCoarseStep - kDbAt200;
}

double DownMixIndexToGain(std::uint8_t index) {
    if (index < 200) return std::exp2(-index / 30.0);
    if (index == kDownMixOff) return 0.0;
    return std::exp2(-(index - 100) / 15.0);
}

PCMDownMix::PCMDownMix() {
    mIndex.fill(kDownMixOff);
}

// Every accessor goes through this range check, which throws through ThrowError for a negative
// position or one at or past kPositions.
std::size_t PCMDownMix::Checked(int position) {
    if (position < 0 || position >= kPositions)
        ThrowError("DownMix coefficient index out of range.");
    return static_cast<std::size_t>(position);
}

void PCMDownMix::SetCoefficientDb(int position, double db, bool inverted) {
    // The dB value is rounded to an index, so CoefficientDb later answers the quantized value, for
    // example −3.01 rather than −3.
    SetCoefficientIndex(position, DownMixDbToIndex(db), inverted);
}

void PCMDownMix::SetCoefficientIndex(int position, std::uint8_t index, bool inverted) {
    const std::size_t at = Checked(position);
    mIndex[at] = index;
    mInverted[at] = inverted ? 1 : 0;
}

std::uint8_t PCMDownMix::CoefficientIndex(int position) const {
    return mIndex[Checked(position)];
}

bool PCMDownMix::IsPhaseInverted(int position) const {
    return mInverted[Checked(position)] != 0;
}

double PCMDownMix::CoefficientDb(int position) const {
    return DownMixIndexToDb(CoefficientIndex(position));
}

double PCMDownMix::CoefficientGain(int position) const {
    const double gain = DownMixIndexToGain(CoefficientIndex(position));
    return IsPhaseInverted(position) ? -gain : gain;
}

double PCMDownMix::GainSum(int first) const {
    double sum = 0;
    for (int p = first; p < first + 6; ++p) sum += DownMixIndexToGain(CoefficientIndex(p));
    return sum;
}

double PCMDownMix::MaxGainSum() const {
    return std::max(GainSum(0), GainSum(6));
}

double PCMDownMix::RootGainSumSquared(int first) const {
    double sum = 0;
    for (int p = first; p < first + 6; ++p)
        sum += std::sqrt(DownMixIndexToGain(CoefficientIndex(p)));
    return sum * sum;
}

double PCMDownMix::MaxRootGainSumSquared() const {
    return std::max(RootGainSumSquared(0), RootGainSumSquared(6));
}

int PCMDownMix::OverloadLevel() const {
    // Each sum covers one output's six positions. Two coefficients at index 30 (gain 0.5) give a
    // plain sum of 1.0, which passes, but (0.707 + 0.707)² = 2, so the level is 2. A single
    // coefficient at gain 1 gives 0.
    if (MaxRootGainSumSquared() > 1.0) return 2;
    return MaxGainSum() > 1.0 ? 1 : 0;
}

bool PCMDownMix::IsAllOff() const {
    for (std::uint8_t index : mIndex)
        if (index != kDownMixOff) return false;
    return true;
}

void ReadDownMixCoefficient(const AVTreeNode* node, int position, PCMDownMix& mix) {
    if (node == nullptr) return;
    const std::string key = KeyName(position);
    // A missing dB key leaves the position as it was, off in a fresh mix, whatever its phase key
    // says; only a negative integer under the p key marks inversion.
    const AVTreeNode* db = node->FindPath(key);
    if (db == nullptr) return;
    const AVTreeNode* phase = node->FindPath(key + "p");
    mix.SetCoefficientDb(position, db->GetDouble(), phase != nullptr && phase->GetInt() < 0);
}

PCMDownMix ReadDownMix(const AVTreeNode* node) {
    PCMDownMix mix;
    for (int p = 0; p < PCMDownMix::kPositions; ++p) ReadDownMixCoefficient(node, p, mix);
    return mix;
}

void WriteDownMixCoefficient(AVTree* node, int position, const PCMDownMix& mix) {
    if (node == nullptr) {
        // A null node is reported through the assertion level check rather than thrown, and
        // nothing is written.
        if (AssertLevelEnabled(kAssertLevel))
            Assert("tree", "Common\\Utilities\\PCMDownMix", 166, kAssertLevel);
        return;
    }
    const std::string key = KeyName(position);
    const std::string phaseKey = key + "p";
    // Keys left from an earlier mix would otherwise read back as this mix's values.
    if (mix.IsPhaseInverted(position))
        node->SetDouble(phaseKey, -1.0);
    else if (node->FindPath(phaseKey) != nullptr)
        node->Remove(phaseKey);
    if (mix.CoefficientIndex(position) != kDownMixOff)
        node->SetDouble(key, mix.CoefficientDb(position));
    else if (node->FindPath(key) != nullptr)
        node->Remove(key);
}

void WriteDownMix(AVTree* node, const PCMDownMix& mix) {
    for (int p = 0; p < PCMDownMix::kPositions; ++p) WriteDownMixCoefficient(node, p, mix);
}

std::ostream& PCMDownMixToStream(std::ostream& out, const PCMDownMix& mix) {
    const auto coefficient = [&](int position) {
        const double db = mix.CoefficientDb(position);
        if (db < -100.0) {
            out << "------------    ";
            return;
        }
        const std::ios::fmtflags flags = out.flags();
        const std::streamsize precision = out.precision(2);
        // Precision 2 in the default float format means two significant digits, so −3.01 prints as
        // -3; the flags and precision are restored afterwards.
        out.unsetf(std::ios::floatfield);
        out << std::setw(8) << db << (mix.IsPhaseInverted(position) ? " (-)    " : " (+)    ");
        out.precision(precision);
        out.flags(flags);
    };
    for (int row = 0; row < 6; ++row) {
        out << "    " << row << "    ";
        // Each row shows the position numbered row on the L side and row + 6 on the R side.
        coefficient(row);
        coefficient(row + 6);
        out << '\n';
    }
    return out;
}

}  // namespace lumora
