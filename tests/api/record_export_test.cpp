/*
 * Runs LM_RecordDVDDisc against emulated recorders on an emulated bus and checks which drive gets
 * the disc, what a zero write flag does, and how a stop ends the run. The fixture builds a volume
 * holding a VIDEO_TS folder of five 4096-byte files, silences diagnostics for the test's lifetime
 * and restores the sink it replaced. Callback counts every progress report in a CallbackLog and
 * answers stop while its flag is set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "lumora/lumora.h"
#include "runtime/diagnostics_sink.h"
#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using block_device::address;
using testing::DiscState;
using testing::EmulatedBus;
using testing::EmulatedRecorder;

struct CallbackLog {
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
};

char Callback(float, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    return log->stop.load() ? 1 : 0;
}

class RecordExportTest : public ::testing::Test {
  protected:
    RecordExportTest() {
        old_sink_ = SetDiagnosticsSink([](std::string_view) {});
        for (const char* name :
             {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"}) {
            std::filesystem::create_directories(folder_ / "volume/VIDEO_TS");
            std::ofstream out(folder_ / "volume/VIDEO_TS" / name, std::ios::binary);
            out << std::string(4096, 'v');
        }
    }
    ~RecordExportTest() override { SetDiagnosticsSink(old_sink_); }

    std::shared_ptr<EmulatedRecorder> Drive(const std::string& name, const std::string& vendor) {
        auto drive = std::make_shared<EmulatedRecorder>(folder_.File(name));
        drive->SetInquiry(vendor, "DVD-R   DVR-S201");
        return drive;
    }

    int32_t Record(int32_t write_flag) {
        return LM_RecordDVDDisc("", folder_.File("volume").c_str(), write_flag, Callback, &log_);
    }

    testing::TempFolder folder_;
    CallbackLog log_;
    DiagnosticsSink old_sink_;
};

TEST_F(RecordExportTest, WithoutTheAcceptedRecorderTheAnswerIsMinusOneBeforeAnyProgress) {
    {
        EmulatedBus bus({});
        EXPECT_EQ(Record(1), -1);
    }
    {
        // A vendor that differs from the accepted one only in letter case is not accepted.
        EmulatedBus bus({{address{}, Drive("mixed", "Pioneer")}});
        EXPECT_EQ(Record(1), -1);
    }
    // Neither refusal reached the progress callback.
    EXPECT_EQ(log_.calls.load(), 0);
}

TEST_F(RecordExportTest, RecordsOnTheFirstAcceptedRecorder) {
    // The first drive's vendor carries a trailing space, as inquiry fields are space-padded, and
    // it is still the one recorded on.
    auto first = Drive("first", "PIONEER ");
    auto second = Drive("second", "PIONEER");
    EmulatedBus bus({{{1, 0, 1, 0, 0}, first}, {{1, 0, 2, 0, 0}, second}});
    EXPECT_EQ(Record(1), 0);
    EXPECT_EQ(first->State(), DiscState::kClosed);
    EXPECT_GT(first->StoredBytes(), 0);
    // The second drive is left blank, so only one recorder is written.
    EXPECT_EQ(second->State(), DiscState::kBlank);
    EXPECT_GT(log_.calls.load(), 0);
}

TEST_F(RecordExportTest, WriteFlagZeroOnlySimulates) {
    auto drive = Drive("disc", "PIONEER");
    EmulatedBus bus({{address{}, drive}});
    EXPECT_EQ(Record(0), 0);
    // The run still answers 0, yet nothing is stored and the disc stays blank; the drive must also
    // have received exactly this write parameters byte.
    EXPECT_EQ(drive->WriteParametersByte(), 0x12);
    EXPECT_EQ(drive->State(), DiscState::kBlank);
    EXPECT_EQ(drive->StoredBytes(), 0);
}

TEST_F(RecordExportTest, StopAndRefusedPromptAnswerMinusTwo) {
    auto drive = Drive("disc", "PIONEER");
    EmulatedBus bus({{address{}, drive}});
    // With stop set from the start, the run ends with -2 and the disc is still blank.
    log_.stop = true;
    EXPECT_EQ(Record(1), -2);
    EXPECT_EQ(drive->State(), DiscState::kBlank);
    log_.stop = false;
    // Nobody answers the prompt that would cut the recording short: Cancel.
    drive->InsertBlankDisc(3);
    EXPECT_EQ(Record(1), -2);
    EXPECT_EQ(drive->StoredBytes(), 0);
}

}  // namespace
}  // namespace lumora
