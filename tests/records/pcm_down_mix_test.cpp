/*
 * Tests PCMDownMix and its helpers: the mapping between coefficient indices, decibels and linear
 * gains, with 255 meaning off; gain sums and overload levels for coefficients that feed one
 * output; range checks on the coefficient number; writing to and reading from script keys in an
 * AVTree node; and the printed table. Indices below 200 step by about 0.2007 dB, and those from
 * 200 step by about 0.4014 dB.
 */
#include "records/pcm_down_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tree/multi_node.h"

namespace lumora {
namespace {

TEST(PCMDownMix, DbToIndex) {
    const struct {
        double db;
        int index;
    } cases[] = {{5, 0},     {0, 0},     {-0.1, 0},    {-3, 15},      {-40, 199}, {-40.14, 200},
                 {-50, 225}, {-62, 254}, {-62.1, 255}, {-1e300, 255}, {NAN, 255}};
    // Positive values go to 0, -3 dB goes to 15 (about 14.95 steps), -40 goes to 199 and -40.14 to
    // 200; anything below -62 and NaN give 255.
    for (const auto& c : cases) EXPECT_EQ(DownMixDbToIndex(c.db), c.index) << c.db;
}

TEST(PCMDownMix, DbAndGainAgreeForEveryIndex) {
    // Index 255 is left out of the loop because it means off: it maps to -200 dB and a gain of 0.
    for (int i = 0; i < 255; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        EXPECT_NEAR(DownMixIndexToDb(index), 20 * std::log10(DownMixIndexToGain(index)), 0.001)
            << i;
        EXPECT_EQ(DownMixDbToIndex(DownMixIndexToDb(index)), i);
        // Scripts written with the rounded steps of 0.2007 and 0.4014 dB keep their indices.
        const double rounded = i < 200 ? -0.2007 * i : -(i - 200) * 0.4014 - 40.14;
        EXPECT_EQ(DownMixDbToIndex(rounded), i);
    }
    EXPECT_EQ(DownMixIndexToDb(255), -200);
    EXPECT_EQ(DownMixIndexToGain(255), 0);
    EXPECT_NEAR(DownMixIndexToDb(30), -6.021, 0.001);
    // Index 30 halves the gain, about -6.021 dB, so index 60 is a quarter.
    EXPECT_DOUBLE_EQ(DownMixIndexToGain(30), 0.5);
}

TEST(PCMDownMix, GainsAndOverload) {
    PCMDownMix mix;
    EXPECT_TRUE(mix.IsAllOff());
    EXPECT_EQ(mix.OverloadLevel(), 0);
    // Two full-gain coefficients feed output 0, one with phase inverted: the inverted one has gain
    // -1, yet GainSum counts it as 1, giving 2 and overload level 2.
    mix.SetCoefficientIndex(0, 0, false);
    mix.SetCoefficientIndex(1, 0, true);
    EXPECT_DOUBLE_EQ(mix.GainSum(0), 2);
    EXPECT_DOUBLE_EQ(mix.RootGainSumSquared(0), 4);
    EXPECT_EQ(mix.OverloadLevel(), 2);
    EXPECT_DOUBLE_EQ(mix.CoefficientGain(1), -1);

    // Two quarter gains stay within range even by the root-sum measure; a third does not.
    PCMDownMix quarters;
    quarters.SetCoefficientIndex(6, 60, false);
    quarters.SetCoefficientIndex(7, 60, false);
    EXPECT_DOUBLE_EQ(quarters.MaxRootGainSumSquared(), 1);
    EXPECT_EQ(quarters.OverloadLevel(), 0);
    quarters.SetCoefficientIndex(8, 60, false);
    EXPECT_EQ(quarters.OverloadLevel(), 2);

    // Coefficients 0 to 11 exist, so -1 and 12 are refused both by the setter and by
    // IsPhaseInverted.
    for (int bad : {-1, 12}) {
        try {
            mix.SetCoefficientDb(bad, -3, false);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "DownMix coefficient index out of range.");
        }
        EXPECT_THROW(mix.IsPhaseInverted(bad), std::runtime_error);
    }
}

TEST(PCMDownMix, ScriptKeysRoundTripOverEarlierValues) {
    AVTree node("downMix");
    PCMDownMix first;
    first.SetCoefficientDb(0, -3, true);
    first.SetCoefficientDb(11, -50, false);
    WriteDownMix(&node, first);
    // A phase-inverted coefficient is written with a key ending in "p", and a coefficient that was
    // never set gets no key.
    EXPECT_TRUE(node.FindPath("L0p") != nullptr);
    EXPECT_EQ(node.FindPath("L1"), nullptr);
    EXPECT_EQ(ReadDownMix(&node), first);

    // A later mix with the phase restored and a coefficient switched off reads back as itself.
    PCMDownMix second;
    second.SetCoefficientDb(0, -3, false);
    // Writing over the same node must also remove the keys of the first mix, since the node reads
    // back exactly as the second mix.
    WriteDownMix(&node, second);
    EXPECT_EQ(ReadDownMix(&node), second);

    AVTree phaseOnly("p");
    // A phase key without a level gives no coefficient, so the mix reads as all off.
    phaseOnly.SetInt("R2p", -1);
    EXPECT_TRUE(ReadDownMix(&phaseOnly).IsAllOff());
}

TEST(PCMDownMix, PrintsRows) {
    PCMDownMix mix;
    mix.SetCoefficientIndex(0, 15, true);
    std::ostringstream out;
    PCMDownMixToStream(out, mix);
    std::istringstream lines(out.str());
    std::string row;
    std::getline(lines, row);
    EXPECT_EQ(row, "    0          -3 (-)    ------------    ");
    int count = 1;
    while (std::getline(lines, row)) ++count;
    // The output is six rows, and the first row shows index 15 as -3 dB with the inverted phase
    // marked.
    EXPECT_EQ(count, 6);
}

}  // namespace
}  // namespace lumora
