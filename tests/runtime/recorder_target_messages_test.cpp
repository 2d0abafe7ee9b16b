// The coded messages of the disc recording layer's targets.
#include "runtime/recorder_target_messages.h"

#include <gtest/gtest.h>

#include "runtime/errors.h"

namespace lumora {
namespace {

// Each constant carries a code, a domain and a text. Raise throws a BR_X with the constant's own
// code and domain, whatever message it is given.
TEST(RecorderTargetMessages, CodesTextsAndRaising) {
    EXPECT_EQ(recorder_target::kNotFound.GetCode(), -27800);
    EXPECT_STREQ(recorder_target::kGenericError.GetText(), "Generic Error");
    EXPECT_EQ(recorder_target::kInsertBlankDisc.GetCode(), -27807);
    EXPECT_EQ(recorder_target::kInsertBlankDisc.GetDomain(), kDomainDVD);
    EXPECT_STREQ(recorder_target::kInsertBlankDisc.GetText(),
                 "Insert a blank disc and close the tray, then click OK.");
    try {
        recorder_target::kNotFound.Raise("Unable to locate the target library!");
        // This is reached only if Raise returns instead of throwing.
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -27800);
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
    }
}

}  // namespace
}  // namespace lumora
