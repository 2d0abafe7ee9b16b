/*
 * Tests scsi_device against a transport scripted per operation code, or against an emulated
 * recorder. Geometry comes from READ CAPACITY, with MODE SENSE as the fallback, and each command
 * gets its operation's time limit. Failed transfers carry sense and block in both the error and
 * LastFailure. device_rt_stream halves a refused transfer and keeps the smaller size. An address
 * with no node raises a coded error. ScriptedBus swaps the transport factory for its lifetime, so
 * each test block sees only its own requests.
 */
#include "devices/scsi_device.h"

#include <gtest/gtest.h>

#include "devices/command_time_limits.h"
#include "devices/scripted_transport.h"
#include "devices/sg_transport.h"
#include "runtime/errors.h"
#include "streams/device_rt_stream.h"
#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora::block_device {
namespace {

using testing::EmulatedBus;
using testing::EmulatedRecorder;
using testing::ScriptedAnswer;
using testing::ScriptedTransport;

// Installs a scripted transport as type 1 for one test.
class ScriptedBus {
  public:
    // The factory captures this, so the bus must stay where it was built. Every transport the
    // factory makes appends to the same request list.
    explicit ScriptedBus(std::map<uint8_t, ScriptedAnswer> answers) {
        previous_ = SetTransportFactory(kGenericTransport, [this, answers] {
            return std::make_unique<ScriptedTransport>(answers, &requests_);
        });
    }
    // Puts back the factory that was in place, so later tests get the transport they expect.
    ~ScriptedBus() { SetTransportFactory(kGenericTransport, std::move(previous_)); }
    const std::vector<ScriptedTransport::Request>& Requests() const { return requests_; }

  private:
    std::vector<ScriptedTransport::Request> requests_;
    transport_factory previous_;
};

// Each int is cut to its low byte, which lets callers write bytes as plain literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

TEST(ScsiDeviceTest, GeometryComesFromReadCapacityElseFromTheModeBlockDescriptor) {
    {
        // READ CAPACITY answers last block 0x0023053F and block length 0x00000800 = 2048, both
        // big-endian.
        ScriptedBus bus({{0x25, {0, Bytes({0, 0x23, 0x05, 0x3F, 0, 0, 0x08, 0})}}});
        scsi_device device(address{}, inquiry_data{});
        EXPECT_EQ(device.BlockSize(), 2048);
        EXPECT_EQ(device.LastBlock(), 0x23053F);
    }
    {
        // READ CAPACITY refused; the block descriptor's density byte (0x80) is not part of the
        // number of blocks, and the last block is one less than the number.
        ScriptedBus bus({{0x25, {0x052000, {}}},
                         {0x1A, {0, Bytes({27, 0, 0, 8, 0x80, 0x00, 0x10, 0x00, 0, 0, 0x08, 0})}}});
        scsi_device device(address{}, inquiry_data{});
        EXPECT_EQ(device.BlockSize(), 2048);
        // After the 4-byte header the descriptor holds density 0x80, then the 3-byte block count
        // 0x001000 = 4096, so the last block is 4095 = 0x0FFF. The block length 0x000800 = 2048
        // follows.
        EXPECT_EQ(device.LastBlock(), 0x0FFF);
        // The fallback MODE SENSE(6) asks for 0x1C = 28 bytes with page code 0.
        EXPECT_EQ(bus.Requests().back().cdb, Bytes({0x1A, 0, 0, 0, 0x1C, 0}));
    }
    {
        // A block size of 0 would make every later transfer divide by zero.
        ScriptedBus bus({{0x25, {0, Bytes({0, 0, 0x10, 0, 0, 0, 0, 0})}}});
        scsi_device device(address{}, inquiry_data{});
        // A block length of 0 in an otherwise accepted answer must raise on first use.
        EXPECT_THROW(device.BlockSize(), BR_X);
    }
}

TEST(ScsiDeviceTest, CommandsRunWithinTheTimeLimitOfTheirOperation) {
    ScriptedBus bus({{0x25, {0, Bytes({0, 0, 0x10, 0, 0, 0, 0x08, 0})}}});
    scsi_device device(address{}, inquiry_data{});
    device.TestUnitReady();
    std::vector<uint8_t> block(2048);
    device.Write(2048, block.data(), 0);
    // Three requests reach the transport: the first comes from TestUnitReady and the last is the
    // write.
    ASSERT_EQ(bus.Requests().size(), 3u);
    EXPECT_EQ(bus.Requests()[0].timeout_ms, CommandTimeLimitMs(0x00));
    EXPECT_LE(bus.Requests()[0].timeout_ms, 60000u);
    EXPECT_EQ(bus.Requests()[2].cdb[0], 0x2A);
    EXPECT_GE(bus.Requests()[2].timeout_ms, 60000u);
    // Limits are looked up by operation code, and these two must allow at least an hour.
    EXPECT_GE(CommandTimeLimitMs(0x35), 3600000u);
    EXPECT_GE(CommandTimeLimitMs(0x5B), 3600000u);
}

TEST(ScsiDeviceTest, FailedTransferNamesTheSenseAndTheBlock) {
    ScriptedBus bus({{0x25, {0, Bytes({0, 0, 0x10, 0, 0, 0, 0x08, 0})}}, {0x2A, {0x030C00, {}}}});
    scsi_device device(address{}, inquiry_data{});
    std::vector<uint8_t> block(4096);
    try {
        // 4096 bytes are two 2048-byte blocks starting at block 77, and the error names the
        // starting block.
        device.Write(4096, block.data(), 77);
        FAIL() << "the write succeeded";
    } catch (const BR_X& error) {
        // The raw status stays as the code in the OS domain, unlike the mapped DVD-domain codes of
        // RecorderError.
        EXPECT_EQ(error.GetDomain(), kDomainOS);
        EXPECT_EQ(error.GetCode(), 0x030C00);
        EXPECT_NE(std::string(error.what()).find("sense 3/0C/00"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("block 77"), std::string::npos);
    }
    // LastFailure still holds status and block after the exception has been caught.
    EXPECT_EQ(device.LastFailure().status, 0x030C00);
    EXPECT_EQ(device.LastFailure().block, 77);
}

TEST(ScsiDeviceTest, DeviceStreamHalvesARefusedTransferAndKeepsTheSize) {
    testing::TempFolder folder;
    auto drive = std::make_shared<EmulatedRecorder>(folder.File("disc"));
    // 32768 bytes is 16 blocks of 2048, so a 32-block write exceeds it.
    drive->SetLargestTransfer(32768);
    EmulatedBus bus({{address{}, drive}});
    scsi_device device(address{});
    device_rt_stream stream(&device);
    std::vector<uint8_t> data(65536 * 2, 0x5A);
    int32_t done = 0;
    // 65536 bytes is 32 blocks. The write is refused once, then sent as two writes of 16.
    ASSERT_EQ(stream.write_to_pos(0, data.data(), 65536, &done), 0);
    // The second call starts at 16 blocks straight away with no retry at 32, which gives five
    // writes in all.
    ASSERT_EQ(stream.write_to_pos(65536, data.data(), 65536, &done), 0);
    std::vector<std::vector<uint8_t>> writes;
    for (const auto& entry : drive->Log()) {
        if (entry.cdb[0] == 0x2A) writes.push_back(entry.cdb);
    }
    // The first write of 32 blocks is refused, then every write carries 16 blocks.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], Bytes({0x2A, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0}));
    EXPECT_EQ(writes[1], Bytes({0x2A, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0}));
    // Bytes 2 to 5 hold the LBA (0x30 = 48) and bytes 7 and 8 the block count.
    EXPECT_EQ(writes[4], Bytes({0x2A, 0, 0, 0, 0, 0x30, 0, 0x00, 0x10, 0}));
    // 64 blocks were written: 131072 bytes / 2048.
    EXPECT_EQ(drive->NextWritable(), 64);
}

TEST(ScsiDeviceTest, AnAddressNamingNoNodeGivesACodedError) {
    testing::TempFolder folder;
    // An sg_transport over empty folders finds no SCSI generic node for any address.
    auto previous = SetTransportFactory(kGenericTransport, [&folder] {
        return std::make_unique<sg_transport>(folder.File("scsi_generic"), folder.File("dev"));
    });
    try {
        scsi_device device(address{kGenericTransport, 3, 1, 0, 0});
        ADD_FAILURE() << "a device was made";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -9999);
    }
    SetTransportFactory(kGenericTransport, std::move(previous));
}

}  // namespace
}  // namespace lumora::block_device
