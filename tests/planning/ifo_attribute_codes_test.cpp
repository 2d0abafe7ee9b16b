/*
 * Checks the attribute-code helpers against tables of inputs, both for the codes they return and
 * for the exact runtime_error messages of the inputs they refuse.
 */
#include "planning/ifo_attribute_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace lumora {
namespace {

// The message of the runtime error the call raises, or "" when it returns.
std::string Failure(const std::function<void()>& call) {
    // Only runtime_error is caught, so any other exception escapes and fails the test. A call that
    // returns gives the empty string, which no refusal message matches.
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

constexpr const char* kBadResolution = "Illegal picture resolution.";

TEST(IfoAttributeCodes, PictureResolutionByStandardAndSize) {
    struct Case {
        int32_t width, height, standard, accept_other;
        int32_t code;  // -1: fails
    };
    // With accept_other at 0, standard 2 takes only the 480- and 240-line sizes and standard 1
    // only the 576- and 288-line ones. A nonzero accept_other turns the two outsiders tried here,
    // 720x576 under standard 2 and 544x576 under standard 1, into code 7.
    const Case cases[] = {
        {720, 480, 2, 0, 0},  {704, 480, 2, 0, 1}, {352, 480, 2, 0, 2},  {352, 240, 2, 0, 3},
        {720, 576, 1, 0, 0},  {704, 576, 1, 0, 1}, {352, 576, 1, 0, 2},  {352, 288, 1, 0, 3},
        {720, 576, 2, 0, -1}, {720, 576, 2, 1, 7}, {352, 240, 1, 0, -1}, {352, 288, 2, 0, -1},
        {544, 576, 1, 0, -1}, {544, 576, 1, 2, 7}, {720, 240, 2, 0, -1},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  " standard " + std::to_string(c.standard);
        if (c.code < 0) {
            EXPECT_EQ(Failure([&] {
                          PictureResolutionCode(c.width, c.height, c.standard, c.accept_other);
                      }),
                      kBadResolution)
                << label;
        } else {
            EXPECT_EQ(PictureResolutionCode(c.width, c.height, c.standard, c.accept_other), c.code)
                << label;
        }
    }
    // An unknown standard is refused with its own message even when accept_other is set.
    EXPECT_EQ(Failure([] { PictureResolutionCode(720, 480, 3, 1); }), "Illegal Video type.");
}

TEST(IfoAttributeCodes, StillCodesRefuseWhatAStillCannotCarry) {
    EXPECT_EQ(StillFormatCode(1), 1);
    EXPECT_EQ(StillFormatCode(2), 0);
    EXPECT_EQ(Failure([] { StillFormatCode(0); }), "Illegal Still Video format.");

    // Each of these aspects takes 0 as second argument; aspect 2 maps to 3, and aspect 0 needs a
    // second argument of 1 or 2.
    for (int32_t aspect : {1, 7, 11}) EXPECT_EQ(StillAspectCode(aspect, 0), 0) << aspect;
    EXPECT_EQ(StillAspectCode(2, 0), 3);
    EXPECT_EQ(StillAspectCode(0, 1), 0);
    EXPECT_EQ(StillAspectCode(0, 2), 0);
    const char* bad_aspect = "Illegal Video Still aspect ratio.";
    EXPECT_EQ(Failure([] { StillAspectCode(0, 0); }), bad_aspect);
    EXPECT_EQ(Failure([] { StillAspectCode(0, 3); }), bad_aspect);
    EXPECT_EQ(Failure([] { StillAspectCode(3, 1); }), bad_aspect);

    EXPECT_EQ(StillAspectCheck(0), 0);
    EXPECT_EQ(StillAspectCheck(1), 1);
    EXPECT_EQ(Failure([] { StillAspectCheck(2); }), bad_aspect);
}

TEST(IfoAttributeCodes, LpcmCodesGive15OutsideTheirTables) {
    // Rates and depths outside the tables, zero among them, give 15 instead of throwing.
    const std::pair<uint32_t, int32_t> rates[] = {{48000, 0}, {96000, 1},   {192000, 2}, {44100, 8},
                                                  {88200, 9}, {176400, 10}, {32000, 15}, {0, 15}};
    for (const auto& [rate, code] : rates) EXPECT_EQ(LpcmSampleRateCode(rate), code) << rate;
    const std::pair<uint16_t, int32_t> depths[] = {{16, 0}, {20, 1}, {24, 2}, {8, 15}, {18, 15}};
    for (const auto& [bits, code] : depths) EXPECT_EQ(LpcmQuantizationCode(bits), code) << bits;
}

}  // namespace
}  // namespace lumora
