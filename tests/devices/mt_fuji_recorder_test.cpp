/*
 * Checks the command blocks and parameter data that mt_fuji_recorder sends, running one call at a
 * time against an emulated recorder and reading the last entry of its command log. Tables of calls
 * and expected blocks cover the recording commands and the rarer ones. Further tests cover the
 * write-parameters byte, the clamping of the mode-select length, time stamp and CGMS data, and how
 * a rejected command becomes an io_exception carrying the packed sense.
 */
#include "devices/mt_fuji_recorder.h"

#include <gtest/gtest.h>

#include <functional>

#include "devices/io_exception.h"
#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using block_device::address;
using testing::EmulatedBus;
using testing::EmulatedRecorder;

// Each int is truncated to a byte, so table entries can be written as plain numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

class MtFujiRecorderTest : public ::testing::Test {
  protected:
    MtFujiRecorderTest()
        : drive_(std::make_shared<EmulatedRecorder>(folder_.File("disc"))),
          bus_({{address{}, drive_}}),
          recorder_(address{}, block_device::inquiry_data{}) {}

    // The descriptor block and parameter data of the one command the action sends.
    testing::LoggedCommand Only(const std::function<void(mt_fuji_recorder&)>& action) {
        // Only the last logged command is returned; on an empty log a default LoggedCommand comes
        // back after the EXPECT has already failed.
        drive_->ClearLog();
        action(recorder_);
        const auto log = drive_->Log();
        EXPECT_FALSE(log.empty());
        return log.empty() ? testing::LoggedCommand{} : log.back();
    }

    testing::TempFolder folder_;
    std::shared_ptr<EmulatedRecorder> drive_;
    EmulatedBus bus_;
    mt_fuji_recorder recorder_;
};

TEST_F(MtFujiRecorderTest, CommandsSendTheirDescriptorBlocks) {
    uint8_t buffer[64] = {};
    std::vector<uint8_t> block(65536);
    struct Case {
        const char* name;
        std::function<void(mt_fuji_recorder&)> action;
        std::vector<uint8_t> cdb;
    };
    // Multi-byte fields are big-endian: 1234567 is 0x12D687 in bytes 6 to 8 of reserve, and a
    // 65536-byte write at block 0 asks for 0x20, 32 blocks of 2048.
    const Case cases[] = {
        {"reserve", [](auto& r) { r.ReserveTrack(1234567); },
         Bytes({0x53, 0, 0, 0, 0, 0, 0x12, 0xD6, 0x87, 0})},
        {"track information", [&](auto& r) { r.ReadTrackInformation(1, 1, buffer, 36); },
         Bytes({0x52, 0x01, 0, 0, 0, 0x01, 0, 0, 0x24, 0})},
        {"disc information", [&](auto& r) { r.ReadDiscInformation(buffer, 32); },
         Bytes({0x51, 0, 0, 0, 0, 0, 0, 0, 0x20, 0})},
        {"write", [&](auto& r) { r.Write(65536, block.data(), 0); },
         Bytes({0x2A, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0})},
        {"close session", [](auto& r) { r.CloseSession(0, 0); },
         Bytes({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"eject", [](auto& r) { r.Eject(); }, Bytes({0x1B, 0, 0, 0, 0x02, 0})},
        {"load", [](auto& r) { r.LoadTray(); }, Bytes({0x1B, 0, 0, 0, 0x03, 0})},
        {"start", [](auto& r) { r.StartUnit(); }, Bytes({0x1B, 0, 0, 0, 0x01, 0})},
        {"stop", [](auto& r) { r.StopUnit(); }, Bytes({0x1B, 0, 0, 0, 0x00, 0})},
        {"mode sense", [&](auto& r) { r.ModeSense(5, buffer, 60); },
         Bytes({0x5A, 0x08, 0x05, 0, 0, 0, 0, 0, 60, 0})},
        {"configuration", [&](auto& r) { r.GetConfiguration(2, 0x2F, buffer, 8); },
         Bytes({0x46, 0x02, 0x00, 0x2F, 0, 0, 0, 0, 8, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Only(c.action).cdb, c.cdb);
    }
}

TEST_F(MtFujiRecorderTest, CommandsTheRecordingLeavesAsideSendTheirBlocks) {
    // The emulated drive refuses most of these; what matters is what goes out.
    uint8_t buffer[16] = {};
    // In ReadDVDStructure the last argument 2 shows up as 0x80 in byte 10, 2 shifted left by 6;
    // Blank's true adds 0x10 to the type 1 in byte 1, giving 0x11.
    const std::pair<std::function<void(mt_fuji_recorder&)>, std::vector<uint8_t>> cases[] = {
        {[](auto& r) { r.PreventAllowMediumRemoval(true, false); }, Bytes({0x1E, 0, 0, 0, 1, 0})},
        {[&](auto& r) { r.ReadDVDStructure(0xC0, buffer, 8, 0x10, 1, 2); },
         Bytes({0xAD, 0, 0, 0, 0, 0x10, 1, 0xC0, 0, 8, 0x80, 0})},
        {[](auto& r) { r.Blank(1, 0x20, true); },
         Bytes({0xA1, 0x11, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0})},
        {[](auto& r) { r.CloseTrackSessionFunction(2, 1, true); },
         Bytes({0x5B, 1, 2, 0, 0, 1, 0, 0, 0, 0})},
        {[&](auto& r) { r.VendorRead(16, buffer, 5); },
         Bytes({0xF1, 0, 0, 0, 0, 5, 0, 0, 0, 16, 0, 0})},
    };
    for (const auto& [action, cdb] : cases) {
        drive_->ClearLog();
        // An io_exception from a refused command is swallowed; an exception of any other type
        // still fails the test.
        try {
            action(recorder_);
        } catch (const block_device::io_exception&) {
        }
        EXPECT_EQ(drive_->Log().back().cdb, cdb);
    }
}

TEST_F(MtFujiRecorderTest, WriteParametersSetTheWriteTypeAndTestBit) {
    // Bit 0x10 follows test_write and bit 0x02 follows session_at_once: 0x12 for both, 0x02 for
    // session-at-once only, 0x10 for test only.
    const std::tuple<bool, bool, int> cases[] = {
        {true, true, 0x12}, {false, true, 0x02}, {true, false, 0x10}};
    for (const auto& [test_write, session_at_once, byte] : cases) {
        const auto select =
            Only([&](auto& r) { r.SetWriteParameters(test_write, session_at_once); });
        ASSERT_EQ(select.cdb[0], 0x55);
        EXPECT_EQ(select.cdb[1], 0x10);
        ASSERT_GE(select.data_out.size(), 11u);
        // Index 10 of the parameter data is the byte the emulated drive reports back as
        // WriteParametersByte.
        EXPECT_EQ(select.data_out[10], byte);
        EXPECT_EQ(drive_->WriteParametersByte(), byte);
    }
}

TEST_F(MtFujiRecorderTest, ModeSelectNeverSendsMoreThanCameBack) {
    // The drive's page is 60 bytes (mode data length 58); a reported length of 0x86 must not
    // make the recorder send 136 bytes from its 60-byte buffer.
    const std::pair<int, int> cases[] = {{0, 60}, {0x86, 60}, {0x20, 0x22}};
    // A reported length of 0x20 sends 0x20 + 2 = 0x22 bytes, while 0 or an oversized 0x86 falls
    // back to the 60 bytes that came back.
    for (const auto& [reported, sent] : cases) {
        drive_->SetReportedModeDataLength(reported);
        const auto select = Only([](auto& r) { r.SetWriteParameters(false, true); });
        EXPECT_EQ(select.cdb[8], sent) << reported;
        EXPECT_EQ(select.data_out.size(), static_cast<size_t>(sent));
    }
}

TEST_F(MtFujiRecorderTest, TimeStampIsStructure0FWith14Digits) {
    const auto sent = Only([](auto& r) { r.SendTimeStamp("20261213072359"); });
    // The length 0x16, 22, is the 8-byte header plus 14 digits; the header's own length field,
    // 0x0014 or 20, leaves out its two length bytes.
    EXPECT_EQ(sent.cdb, Bytes({0xBF, 0, 0, 0, 0, 0, 0, 0x0F, 0x00, 0x16, 0, 0}));
    std::vector<uint8_t> expected = Bytes({0x00, 0x14, 0, 0, 0, 0, 0, 0});
    for (char digit : std::string("20261213072359")) expected.push_back(digit);
    EXPECT_EQ(sent.data_out, expected);
    const auto cgms = Only([](auto& r) { r.SendCgmsInfo(true, 2); });
    EXPECT_EQ(cgms.cdb[7], 0x05);
    EXPECT_EQ(cgms.data_out, Bytes({0, 6, 0, 0, 0xA0, 0, 0, 0}));
}

TEST_F(MtFujiRecorderTest, RejectedCommandRaisesThePackedSense) {
    const std::pair<int, uint8_t> cases[] = {{0x052400, 0x53}, {0x020408, 0x1B}};
    for (const auto& [sense, operation] : cases) {
        // The answer is queued for one operation code only, so the reserve and the start each get
        // their own rejection.
        drive_->QueueAnswers(operation, {sense});
        try {
            if (operation == 0x53) recorder_.ReserveTrack(10);
            if (operation == 0x1B) recorder_.StartUnit();
            ADD_FAILURE() << "no error";
        } catch (const block_device::io_exception& error) {
            EXPECT_EQ(error.GetDomain(), kDomainDVD);
            EXPECT_EQ(error.GetCode(), sense);
        }
    }
    // Only the 10 passed to ReserveTrack shows up in Values; StartUnit adds nothing.
    EXPECT_EQ(recorder_.Values(), std::vector<int32_t>{10});
}

}  // namespace
}  // namespace lumora
