/*
 * Checks that device_manager lists the drives an emulated bus answers for, in bus order with their
 * inquiry vendor and address. It also checks that the list is empty when the generic transport
 * finds no device nodes, and that building a transport of an unsupported type raises a coded BR_X.
 */
#include "devices/device_manager.h"

#include <gtest/gtest.h>

#include "devices/sg_transport.h"
#include "runtime/recorder_target_messages.h"
#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora::block_device {
namespace {

using testing::EmulatedBus;
using testing::EmulatedRecorder;

// Bytes 8 to 15 of the inquiry data, the space-padded vendor field; a vendor set as OTHER comes
// back followed by three spaces.
std::string Vendor(const scsi_device& device) {
    return std::string(device.GetInquiry().begin() + 8, device.GetInquiry().begin() + 16);
}

TEST(DeviceManagerTest, ListsTheDrivesInOrderWithTheirInquiryData) {
    testing::TempFolder folder;
    auto first = std::make_shared<EmulatedRecorder>(folder.File("first"));
    auto second = std::make_shared<EmulatedRecorder>(folder.File("second"));
    second->SetInquiry("OTHER", "DVD-ROM");
    // Each entry pairs an address with a drive; the first recorder keeps its default inquiry, so
    // its vendor is checked padded to eight characters.
    EmulatedBus bus({{{kGenericTransport, 0, 4, 0, 0}, first},
                     {{kGenericTransport, 1, 2, 0, 1}, second},
                     // An address where nothing answers is passed over.
                     {{kGenericTransport, 1, 5, 0, 0}, nullptr}});
    device_manager manager;
    ASSERT_EQ(manager.Devices().size(), 2u);
    EXPECT_EQ(Vendor(*manager.Devices()[0]), "PIONEER ");
    EXPECT_EQ(manager.Devices()[0]->GetAddress().target, 4);
    EXPECT_EQ(Vendor(*manager.Devices()[1]), "OTHER   ");
    EXPECT_EQ(manager.Devices()[1]->Address().channel, 1);
}

TEST(DeviceManagerTest, HostWithoutGenericNodesGivesAnEmptyList) {
    testing::TempFolder folder;
    // Points the generic transport at empty paths in the temp folder so no device nodes are found;
    // the old factory is put back at the end.
    auto previous = SetTransportFactory(kGenericTransport, [&folder] {
        return std::make_unique<sg_transport>(folder.File("scsi_generic"), folder.File("dev"));
    });
    device_manager manager;
    EXPECT_TRUE(manager.Devices().empty());
    SetTransportFactory(kGenericTransport, std::move(previous));
}

TEST(DeviceManagerTest, TransportTypesWithoutCounterpartAreCodedErrors) {
    try {
        // Type 2 must throw kNotFound with a message about the missing library; reaching the next
        // line means nothing was thrown.
        transport target_library(kTargetLibraryTransport);
        ADD_FAILURE() << "type 2 was made";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), recorder_target::kNotFound.GetCode());
        EXPECT_NE(std::string(error.what()).find("Unable to locate PADUS library!"),
                  std::string::npos);
    }
    try {
        transport unknown(7);
        ADD_FAILURE() << "type 7 was made";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), 1);
        EXPECT_STREQ(error.what(), "Invalid transport!");
    }
}

}  // namespace
}  // namespace lumora::block_device
