// Stream slot numbers and the recorder target messages.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "sessions/recorder_target_messages.h"
#include "sessions/stream_slots.h"

namespace lumora {
namespace {

// Each row passes stream type, stride, index and offset to ComputeSlotNumber and gives the slot
// expected back.
TEST(StreamSlots, SubpicturesTakeStridedSlotsAndVideoNone) {
    struct Case {
        int32_t type, stride, index, offset, slot;
    };
    // The first four rows keep type 5, stride 4 and index 3 and vary only the offset. Offsets 0, 1
    // and 2 expect slots 8, 9 and 10, while offset 7 expects 8.
    const Case cases[] = {
        {5, 4, 3, 2, 10}, {5, 4, 3, 7, 8},   {5, 4, 3, 1, 9},  {5, 4, 3, 0, 8},
        {8, 3, 1, 2, 2},  {2, 4, 3, 0, 2},   {3, 4, 1, 2, 0},  {7, 4, 3, 2, 0},
        {1, 9, 9, 9, 0},  {6, 4, 5, 1, 4},
    };
    // The streamed arguments name the failing row, since rows carry no labels.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSlotNumber(c.type, c.stride, c.index, c.offset), c.slot)
            << c.type << " " << c.stride << " " << c.index << " " << c.offset;
}

TEST(RecorderTargetMessages, CodesTextsAndRaising) {
    EXPECT_EQ(recorder_target::kNotFound.GetCode(), -27800);
    EXPECT_STREQ(recorder_target::kGenericError.GetText(), "Generic Error");
    EXPECT_EQ(recorder_target::kInsertBlankDisc.GetCode(), -27807);
    EXPECT_EQ(recorder_target::kInsertBlankDisc.GetDomain(), kDomainDVD);
    EXPECT_STREQ(recorder_target::kInsertBlankDisc.GetText(),
                 "Insert a blank disc and close the tray, then click OK.");
    // Raise must throw, so ADD_FAILURE runs only if it returns. The catch checks that the thrown
    // error keeps the message's code and the DVD domain.
    try {
        recorder_target::kNotFound.Raise("Unable to locate the target library!");
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -27800);
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
    }
}

}  // namespace
}  // namespace lumora
