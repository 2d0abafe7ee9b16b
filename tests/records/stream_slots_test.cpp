// Stream slot numbers of the navigation builder and planning.
#include "records/stream_slots.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Each row gives type, stride, index and offset, and the slot ComputeSlotNumber must answer for
// them. Type 5 with stride 4 and index 3 is tried at several offsets, and some types answer slot 0
// whatever the other inputs are.
TEST(StreamSlots, SubpicturesTakeStridedSlotsAndVideoNone) {
    struct Case {
        int32_t type, stride, index, offset, slot;
    };
    const Case cases[] = {
        {5, 4, 3, 2, 10}, {5, 4, 3, 7, 8}, {5, 4, 3, 1, 9}, {5, 4, 3, 0, 8}, {8, 3, 1, 2, 2},
        {2, 4, 3, 0, 2},  {3, 4, 1, 2, 0}, {7, 4, 3, 2, 0}, {1, 9, 9, 9, 0}, {6, 4, 5, 1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSlotNumber(c.type, c.stride, c.index, c.offset), c.slot)
            << c.type << " " << c.stride << " " << c.index << " " << c.offset;
}

}  // namespace
}  // namespace lumora
