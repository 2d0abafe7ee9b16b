/*
 * Builds a fake scsi_generic class folder and checks that ListSgNodes turns each node's device
 * link into a device path and a four-part address. It also checks how ParseScsiAddress judges
 * address text, and that a device whose node cannot be opened refuses commands.
 */
#include "platform/scsi/sg_enumeration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scsi/sg_device.h"
#include "support/temp_folder.h"

namespace lumora::scsi {
namespace {

namespace fs = std::filesystem;

TEST(SgEnumerationTest, AddressesComeFromTheDeviceLinksInNodeOrder) {
    testing::TempFolder folder;
    const fs::path sysfs = folder / "scsi_generic";
    const auto add = [&](const std::string& name, const std::string& link) {
        fs::create_directories(sysfs / name);
        fs::create_symlink(link, sysfs / name / "device");
    };
    // The expected order puts sg2 before sg10 although sg10 is added first and sorts first as
    // text, so the nodes are ordered by number.
    add("sg10", "../../../2:0:1:0");
    add("sg2", "../../../0:3:5:7");
    // A link whose last part is not an address, or a node with no link at all, is left out, so
    // only two of the four nodes come back.
    add("sg3", "../../../not-an-address");
    fs::create_directories(sysfs / "sg4");  // no device link

    const auto nodes = ListSgNodes(sysfs.string(), "/dev");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].path, "/dev/sg2");
    EXPECT_EQ((std::vector<int>{nodes[0].host, nodes[0].channel, nodes[0].target, nodes[0].lun}),
              (std::vector<int>{0, 3, 5, 7}));
    EXPECT_EQ(nodes[1].path, "/dev/sg10");
    EXPECT_EQ(nodes[1].host, 2);
    EXPECT_EQ(nodes[1].target, 1);
}

TEST(SgEnumerationTest, AddressTextMustBeFourNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"1:2:3:4", true},  {"1:2:3", false},  {"1:2:3:4:5", false},
        {"a:2:3:4", false}, {"1::3:4", false}, {"", false},
    };
    for (const auto& [text, valid] : cases) {
        SgNode node;
        EXPECT_EQ(ParseScsiAddress(text, node), valid) << text;
    }
}

TEST(SgEnumerationTest, AbsentClassFolderGivesNoNodes) {
    testing::TempFolder folder;
    EXPECT_TRUE(ListSgNodes(folder.File("missing")).empty());
}

TEST(SgDeviceTest, NodeThatCannotBeOpenedAnswersNoDevice) {
    testing::TempFolder folder;
    SgDevice device(folder.File("sg99"));
    EXPECT_FALSE(device.IsOpen());
    SgCommand command;
    // An all-zero six-byte command block is enough here, since the node never opened and Execute
    // answers kNoDevice.
    const uint8_t cdb[6] = {};
    command.cdb = cdb;
    command.cdb_length = 6;
    EXPECT_EQ(device.Execute(command), status::kNoDevice);
}

}  // namespace
}  // namespace lumora::scsi
