/*
 * Tests that text time codes convert to seconds under each time-code mode and that bad input is
 * refused. TCString2Seconds is checked first by value over many cases, then by the domain, code
 * and message of the BR_X it throws, with debug output captured to confirm each failure is also
 * logged. SplitTimeCode, TimeCodeToSeconds and ParseTimeString are checked on field splitting,
 * subframes, return codes and a leading sign byte.
 */
#include "runtime/time_code.h"

#include <gtest/gtest.h>

#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Drop-frame expectations count real frames: every minute not divisible by ten skips labels 00 and
// 01, so 00;01;00;02 is frame 1800, ten minutes is 18000 − 9×2 = 17982, one hour is 108000 − 54×2
// = 107892, and 00;02;00;02 is 1800 + 1798. Non-drop 29.97 counts 30 labels per second at the
// slower rate, so one hour of labels is 108000 / 29.97… = 3603.6 s. A trailing '*' is expected to
// add half a frame: 1.5 / 25 = 0.06 s.
TEST(TCString2Seconds, ConvertsTheModes) {
    struct Case {
        const char* text;
        int32_t mode;
        double seconds;
    } cases[] = {
        {" 1: 0: 0: 0", kTimeCodeNonDrop2997, 3603.6},
        {" 1: 0: 0: 0", kTimeCode25, 3600.0},
        {"10:00:00:00", kTimeCode25, 36000.0},
        {"00;01;00;02", kTimeCodeDropFrame, 1800 / 29.97002997002997},
        {"00:01:00:02", kTimeCodeDropFrame, 1800 / 29.97002997002997},  // ':' read as ';'
        {"00:10:00:00", kTimeCodeDropFrame, 17982 / 29.97002997002997},
        {"01:00:00;00", kTimeCodeDropFrame, 107892 / 29.97002997002997},
        {"00;00;01;00", kTimeCodeDropFrame, 30 / 29.97002997002997},
        {"00;01;01;00", kTimeCodeDropFrame, (1800 + 28) / 29.97002997002997},
        {"00;02;00;02", kTimeCodeDropFrame, (1800 + 1798) / 29.97002997002997},
        {"12:05", kTimeCode25, 12.2},  // two fields: seconds and frames
        {"00:00:00:01*", kTimeCode25, 0.06},
        {"00;00;00;12", kTimeCodeNonDrop2997, 12 / 29.97002997002997},
        {"-00:00:02:00", kTimeCode25, -2.0},
    };
    for (const Case& c : cases) {
        // A tolerance of 1e-9 s is far below one frame, so an off-by-one frame in the drop-frame
        // arithmetic fails the case.
        EXPECT_NEAR(TCString2Seconds(c.text, c.mode), c.seconds, 1e-9) << c.text << " " << c.mode;
    }
}

// Codes by input: -4801 for drop-frame labels 00 or 01 at a minute not divisible by ten, -4802 for
// a frame number at or above the mode's frame count, -4800 for an unknown mode, -4804 for an extra
// field or a second fraction, -4805 for a negative field, and -1 for 25 hours.
TEST(TCString2Seconds, RaisesTheConversionError) {
    struct Case {
        const char* text;
        int32_t mode;
        int32_t code;
    } cases[] = {
        {"00;01;00;00", kTimeCodeDropFrame, -4801},
        {"00;01;00;01", kTimeCodeDropFrame, -4801},
        {"00:00:00:30", kTimeCodeNonDrop2997, -4802},
        {"00:00:00:25", kTimeCode25, -4802},
        {"25:00:00:00", kTimeCode25, -1},
        {"00:00:00:00", 7, -4800},
        {"00:00:00:00:00", kTimeCode25, -4804},
        {"00:00:00.1.2", kTimeCode25, -4804},
        {"00:00:-1:00", kTimeCode25, -4805},
    };
    for (const Case& c : cases) {
        // The capture is made per case, so each case's own log text is what gets searched.
        DebugOutputCapture capture;
        try {
            TCString2Seconds(c.text, c.mode);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << c.text << " converted";
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainDVD) << c.text;
            EXPECT_EQ(error.GetCode(), c.code) << c.text;
            EXPECT_STREQ(error.what(), "TCString2Seconds:Error performing conversion");
        }
        EXPECT_NE(capture.Text().find("TCString2Seconds: TC "), std::string::npos);
    }
    // Only the exception type is checked for a 300-character input.
    EXPECT_THROW(TCString2Seconds(std::string(300, '1'), kTimeCode25), BR_X);
}

// Unlike TCString2Seconds, SplitTimeCode reports errors as return codes: -4803 for a null string
// and -4804 for mixed separators, a '*' inside the fields or a doubled '*'. A '.'-separated group
// after the frames is read as subframes.
TEST(SplitTimeCode, FieldsAndSubframes) {
    TimeCodeFields fields;
    ASSERT_EQ(SplitTimeCode("1:02:03:04.40", kTimeCode25, fields), 0);
    EXPECT_EQ(fields.hours, 1);
    EXPECT_EQ(fields.minutes, 2);
    EXPECT_EQ(fields.seconds, 3);
    EXPECT_EQ(fields.frames, 4);
    EXPECT_TRUE(fields.has_subframes);
    EXPECT_EQ(fields.subframes, 40);
    EXPECT_EQ(SplitTimeCode(nullptr, kTimeCode25, fields), -4803);
    EXPECT_EQ(SplitTimeCode("00:00;00:00", kTimeCode25, fields), -4804);  // mixed separators
    EXPECT_EQ(SplitTimeCode("00:00:00*:00", kTimeCode25, fields), -4804);
    EXPECT_EQ(SplitTimeCode("00:00:00:00**", kTimeCode25, fields), -4804);

    double seconds = 0;
    ASSERT_EQ(TimeCodeToSeconds("00:00:00:04.40", kTimeCode25, seconds), 0);
    // Subframes of .40 add half a frame here: 4.5 frames at 25 fps.
    EXPECT_NEAR(seconds, 4.5 / 25, 1e-12);
    // The literal is split so the \xD1 escape stops after two digits; in one literal the following
    // '0' characters would be read as more hex digits of the same escape. The leading dash makes
    // the result -1.0 s.
    ASSERT_EQ(ParseTimeString("\xD1"
                              "00:00:01:00",
                              kTimeCode25, seconds),
              0);  // 0xD1 is a dash
    EXPECT_NEAR(seconds, -1.0, 1e-12);
}

}  // namespace
}  // namespace lumora
