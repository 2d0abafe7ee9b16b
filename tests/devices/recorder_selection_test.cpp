/*
 * Checks that FindAcceptedRecorder picks, among emulated drives, the one whose inquiry names the
 * accepted vendor and product. Each case places its drives on an emulated bus at targets 3, 4 and
 * so on, so a chosen index reads back as the target minus 3.
 */
#include "devices/recorder_selection.h"

#include <gtest/gtest.h>

#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora::block_device {
namespace {

using testing::EmulatedBus;
using testing::EmulatedRecorder;

TEST(RecorderSelectionTest, OnlyTheAcceptedModelIsTakenAndTheFirstOfTwo) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> drives;  // vendor, product
        int chosen;                                               // index, or -1
    };
    // Matching tolerates a trailing blank after the vendor. It is case-sensitive and needs the
    // product's exact inner blanks. With two accepted drives the first wins, and an empty bus
    // yields no address.
    const Case cases[] = {
        {"accepted", {{"PIONEER", "DVD-R   DVR-S201"}}, 0},
        {"vendor with a trailing blank", {{"PIONEER ", "DVD-R   DVR-S201"}}, 0},
        {"vendor in mixed case", {{"Pioneer", "DVD-R   DVR-S201"}}, -1},
        {"other product", {{"PIONEER", "DVD-R   DVR-S101"}}, -1},
        {"product with one blank", {{"PIONEER", "DVD-R DVR-S201"}}, -1},
        {"after another drive", {{"OTHER", "DVD-ROM"}, {"PIONEER", "DVD-R   DVR-S201"}}, 1},
        {"two accepted", {{"PIONEER", "DVD-R   DVR-S201"}, {"PIONEER", "DVD-R   DVR-S201"}}, 0},
        {"no drive", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        std::vector<testing::EmulatedSlot> slots;
        for (size_t i = 0; i < c.drives.size(); ++i) {
            auto drive =
                std::make_shared<EmulatedRecorder>(folder.File("disc" + std::to_string(i)));
            drive->SetInquiry(c.drives[i].first, c.drives[i].second);
            // Target i + 3 gives each drive its own address, so the "after another drive" case
            // expects target 4.
            slots.push_back({{kGenericTransport, 0, static_cast<uint8_t>(i + 3), 0, 0}, drive});
        }
        EmulatedBus bus(slots);
        const std::optional<address> chosen = FindAcceptedRecorder();
        ASSERT_EQ(chosen.has_value(), c.chosen >= 0);
        if (chosen) EXPECT_EQ(chosen->target, c.chosen + 3);
    }
}

}  // namespace
}  // namespace lumora::block_device
