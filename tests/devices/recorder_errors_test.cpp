/*
 * Checks how drive statuses become recorder error codes. Positive statuses pack sense key, ASC and
 * ASCQ, as the message shows: 0x030C09 prints as 3/0C/09. Those statuses map to recorder codes,
 * while negative transport codes pass through unchanged. RecorderError builds a DVD-domain error
 * whose text holds the sense description and the block.
 */
#include "devices/recorder_errors.h"

#include <gtest/gtest.h>

namespace lumora::block_device {
namespace {

TEST(RecorderErrorsTest, DriveAnswersBecomeRecorderCodesAndTransportCodesStay) {
    // Pairs of status and expected code. Several statuses share one code, e.g. 0x023A00 and
    // 0x023A02 both give -27204.
    const std::pair<int32_t, int32_t> cases[] = {
        {0x023A00, -27204}, {0x023A02, -27204}, {0x020401, -27231}, {0x020408, -27231},
        {0x030C09, -27236}, {0x072700, -27221}, {0x030C00, -27235}, {0x031100, -27235},
        {0x044400, -27235}, {0x062800, -27206}, {0x052400, -27206}, {0x08, -27206},
        {-9980, -9980},     {-1, -1},           {-9999, -9999},     {-27208, -27208},
    };
    for (const auto& [status, code] : cases) {
        EXPECT_EQ(RecorderErrorCode(status), code) << std::hex << status;
    }
}

TEST(RecorderErrorsTest, MessageNamesTheSenseAndTheBlock) {
    const BR_X error = RecorderError(0x030C09, 4321);
    EXPECT_EQ(error.GetDomain(), kDomainDVD);
    EXPECT_EQ(error.GetCode(), -27236);
    const std::string text = error.what();
    EXPECT_NE(text.find("An underrun condition occured"), std::string::npos) << text;
    EXPECT_NE(text.find("sense 3/0C/09 at block 4321"), std::string::npos) << text;
}

}  // namespace
}  // namespace lumora::block_device
