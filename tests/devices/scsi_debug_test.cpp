#include <gtest/gtest.h>

#include "devices/scsi_device.h"
#include "devices/sg_transport.h"

namespace lumora::block_device {
namespace {

// Runs only where the kernel's scsi_debug disk is present (modprobe scsi_debug, as root);
// everywhere else there is no SCSI generic node to talk to and the test is skipped.
TEST(ScsiDebugTest, InquiryAndReadCapacityGoThroughTheRealIoctl) {
    sg_transport host;
    for (const address& at : host.CandidateAddresses()) {
        inquiry_data inquiry{};
        if (host.Inquire(at, inquiry.data()) != 0) continue;
        const std::string product(inquiry.begin() + 16, inquiry.begin() + 26);
        if (product != "scsi_debug") continue;
        scsi_device device(at);
        EXPECT_EQ(std::string(device.GetInquiry().begin() + 8, device.GetInquiry().begin() + 13),
                  "Linux");
        EXPECT_GT(device.BlockSize(), 0);
        EXPECT_GT(device.LastBlock(), 0);
        return;
    }
    GTEST_SKIP() << "no scsi_debug device on this machine";
}

}  // namespace
}  // namespace lumora::block_device
