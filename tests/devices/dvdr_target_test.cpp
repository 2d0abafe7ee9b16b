/*
 * Drives DVDRTarget against an emulated recorder on an emulated bus, with a fake clock whose
 * sleeps advance time at once and an alert handler that logs each prompt with the tray-eject count
 * at that moment. Tests call Begin to wait for and check media, then Start, Stream()->Write and
 * Finish to record, in that order. They then check the drive's disc state, stored bytes, logged
 * command blocks and the status texts a RecordingStatus captured. Drive answers are scripted per
 * operation code with QueueAnswers and faults with SetWriteFault, so the sense paths of the wait
 * and the write can be reached.
 */
#include "devices/dvdr_target.h"

#include <gtest/gtest.h>

#include <mutex>

#include "runtime/alerts.h"
#include "support/emulated_recorder.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using block_device::address;
using testing::DiscState;
using testing::EmulatedBus;
using testing::EmulatedRecorder;

// Keeps every status text it is given.
class RecordingStatus : public CorvoStatus {
  public:
    // Records under the lock and then passes the text on, so the base status still sees every
    // update; Texts hands back a copy that can be read while the target keeps writing.
    void SetText(const std::string& text) override {
        {
            std::lock_guard lock(mutex_);
            texts_.push_back(text);
        }
        CorvoStatus::SetText(text);
    }
    std::vector<std::string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    int Count(const std::string& text) {
        const auto texts = Texts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

// One prompt as the handler saw it, with the tray openings before it.
struct Prompt {
    std::string text;
    // The drive's eject count when the prompt arrived; tests subtract the count taken before the
    // step to get the ejects that came before each prompt.
    int ejects_before;
};

class DVDRTargetTest : public ::testing::Test {
  protected:
    DVDRTargetTest()
        : drive_(std::make_shared<EmulatedRecorder>(folder_.File("disc"))),
          bus_({{address{}, drive_}}),
          device_(address{}) {
        // One minute of waiting; since sleep_ms advances clock_ms_ instead of sleeping, a wait
        // that never succeeds reaches the limit at once in real time, with clock_ms_ at least
        // 60000.
        settings_.wait_limit_minutes = 1;
        settings_.now_ms = [this] { return clock_ms_; };
        settings_.sleep_ms = [this](uint32_t ms) { clock_ms_ += ms; };
        // A fixed UTC time, so every time stamp the target sends has the same 14 digits.
        settings_.utc_now = [] { return std::time_t{1765610639}; };
    }
    ~DVDRTargetTest() override { SetAlertHandler(previous_handler_); }

    // Answers every prompt with OK unless answer says otherwise; action runs first.
    void AnswerPrompts(std::function<int(const std::string&)> answer = {}) {
        previous_handler_ = SetAlertHandler([this, answer](const AlertRequest& request) {
            // Beep requests are answered OK and left out of prompts_, so only prompts with text
            // are counted.
            if (request.beep) return int{kAlertOk};
            prompts_.push_back({request.text, drive_->EjectCount()});
            return answer ? answer(request.text) : int{kAlertOk};
        });
    }

    // Each call builds a fresh target over the same device, status and wait settings, so one test
    // can run several Begin calls in turn.
    std::unique_ptr<DVDRTarget> MakeTarget() {
        return std::make_unique<DVDRTarget>(&device_, &status_, 131072, settings_);
    }

    // Writes the image until it is all written or a write fails; answers the failure.
    static int WriteImage(DVDRTarget& target, const std::vector<uint8_t>& image) {
        // Pieces of 32768 bytes, 16 sectors; 100 sectors (204800 bytes) make six full pieces and a
        // last one of 8192 bytes. The first nonzero result is returned and later pieces are not
        // sent.
        for (size_t at = 0; at < image.size(); at += 32768) {
            int32_t done = 0;
            const int32_t piece = static_cast<int32_t>(std::min<size_t>(32768, image.size() - at));
            if (const int result = target.Stream()->Write(image.data() + at, piece, &done)) {
                return result;
            }
        }
        return 0;
    }

    // The code of the error the step raises, or 0.
    template <class Step>
    static int32_t CodeOf(Step step) {
        // Only BR_X is turned into a code; any other exception escapes and fails the test.
        try {
            step();
            return 0;
        } catch (const BR_X& error) {
            return error.GetCode();
        }
    }

    testing::TempFolder folder_;
    std::shared_ptr<EmulatedRecorder> drive_;
    EmulatedBus bus_;
    block_device::scsi_device device_;
    RecordingStatus status_;
    dvdr_wait_settings settings_;
    int64_t clock_ms_ = 0;
    std::vector<Prompt> prompts_;
    AlertHandler previous_handler_;
};

std::vector<uint8_t> Image(int32_t sectors) {
    std::vector<uint8_t> image(static_cast<size_t>(sectors) * 2048);
    // Each byte mixes its sector index with its offset, truncated to 8 bits, so sectors differ:
    // byte 0 is 0 and byte 2048 is (1 + 26624) mod 256 = 1, so a sector written at the wrong block
    // fails the read-back.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 2048 + i * 13);
    return image;
}

TEST(DVDRTargetDurationTest, ExpectedDurationHasAFloorOfTwelveMinutes) {
    // A 4.7 GB image expects 3419000 ms, while 10 MB falls to the 720000 ms floor, twelve minutes.
    EXPECT_EQ(DVDRTarget::ExpectedDurationMs(4700000000ull), 3419000);
    EXPECT_EQ(DVDRTarget::ExpectedDurationMs(10000000ull), 720000);
}

TEST_F(DVDRTargetTest, WaitingForMediaFollowsTheDrivesSense) {
    struct Case {
        const char* name;
        std::vector<int> tests;  // answers of TEST UNIT READY before the drive's own
        std::vector<std::string> prompts;
        std::vector<int> ejects_before;
        int busy_reports;
        int unit_tests;  // TEST UNIT READY commands sent in all
    };
    // A disc that had to be changed leaves the tray open, so the drive then answers 2/3A/02
    // and the insert prompt follows.
    const Case cases[] = {
        {"tray closed, no disc", {0x023A01}, {"Insert a blank disc"}, {0}, 0, 2},
        {"tray open", {0x023A02}, {"Insert a blank disc"}, {1}, 0, 2},
        {"upside down, then tray open",
         {0x020600},
         {"probably upside down", "Insert a blank disc"},
         {1, 2},
         0,
         3},
        {"cannot record",
         {0x023000},
         {"cannot record on this kind of disc.", "Insert a blank disc"},
         {1, 2},
         0,
         3},
        {"unknown format",
         {0x023001},
         {"does not recognize this disc format", "Insert a blank disc"},
         {1, 2},
         0,
         3},
        {"cannot record format",
         {0x023002},
         {"this kind of disc format", "Insert a blank disc"},
         {1, 2},
         0,
         3},
        {"cleaning cartridge",
         {0x023003},
         {"cleaning cartridge", "Insert a blank disc"},
         {1, 2},
         0,
         3},
        // The wrong-disc state ejects, then the retry handler ejects again.
        {"other incompatible medium", {0x023004}, {"A media error has occured"}, {2}, 0, 2},
        {"medium may have changed", {0x062800}, {}, {}, 0, 1},
        {"power on", {0x062900}, {}, {}, 0, 2},
        {"becoming ready", {0x020401, 0x020401, 0x020401}, {}, {}, 3, 4},
    };
    AnswerPrompts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same drive, so prompts, log and eject baseline are reset per case,
        // and a fresh RecordingStatus keeps busy_reports per case.
        prompts_.clear();
        drive_->ClearLog();
        // Queued answers go to TEST UNIT READY before the drive answers on its own; for becoming
        // ready, three 0x020401 answers give three busy reports and the fourth test succeeds,
        // hence 4 unit tests.
        drive_->QueueAnswers(0x00, c.tests);
        const int ejects = drive_->EjectCount();
        RecordingStatus status;
        DVDRTarget target(&device_, &status, 131072, settings_);
        EXPECT_EQ(CodeOf([&] { target.Begin(64 * 2048, 0, 2048); }), 0);
        ASSERT_EQ(prompts_.size(), c.prompts.size());
        for (size_t i = 0; i < c.prompts.size(); ++i) {
            EXPECT_NE(prompts_[i].text.find(c.prompts[i]), std::string::npos) << prompts_[i].text;
            // Ejects are counted from the baseline; for upside down, one eject precedes the first
            // prompt and two precede the insert prompt.
            EXPECT_EQ(prompts_[i].ejects_before - ejects, c.ejects_before[i]) << i;
        }
        EXPECT_EQ(status.Count("Waiting for the disc to be ready"), c.busy_reports);
        const auto codes = drive_->OperationCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x00), c.unit_tests);
    }
}

TEST_F(DVDRTargetTest, RetryPromptCarriesTheSenseCode) {
    AnswerPrompts();
    drive_->QueueAnswers(0x00, {0x023004});
    auto target = MakeTarget();
    target->Begin(2048, 0, 2048);
    ASSERT_EQ(prompts_.size(), 1u);
    // The packed sense is printed in decimal: 0x23004 is 143364, without the leading zero of
    // 0x023004.
    EXPECT_NE(prompts_[0].text.find(std::to_string(0x23004)), std::string::npos)
        << prompts_[0].text;
}

TEST_F(DVDRTargetTest, UsedDiscIsEjectedReloadedAndCheckedAgain) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* prompt;
    };
    const Case cases[] = {
        {"no free blocks", [this] { drive_->InsertBlankDisc(0); }, "not a blank DVD-R"},
        {"incomplete disc", [this] { drive_->InsertUsedDisc(1); }, "not a blank DVD-R"},
        {"closed disc", [this] { drive_->InsertUsedDisc(2); }, "not a blank DVD-R"},
        {"other kind", [this] { drive_->InsertUsedDisc(3); }, "cannot record on this kind"},
    };
    // The person puts a blank disc in when asked.
    AnswerPrompts([this](const std::string&) {
        drive_->InsertBlankDisc();
        return int{kAlertOk};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        // Each setup puts in a disc the target must reject; the handler then inserts a blank disc,
        // so exactly one prompt is expected.
        c.setup();
        drive_->ClearLog();
        auto target = MakeTarget();
        target->Begin(64 * 2048, 0, 2048);
        ASSERT_EQ(prompts_.size(), 1u);
        EXPECT_NE(prompts_[0].text.find(c.prompt), std::string::npos) << prompts_[0].text;
        const auto log = drive_->Log();
        // The first eject (byte 4 = 0x02) must be followed somewhere by a tray load (byte 4 =
        // 0x03), and the last command must be the disc-information read 0x51 that checks the new
        // disc.
        const auto eject = std::find_if(log.begin(), log.end(), [](const auto& entry) {
            return entry.cdb[0] == 0x1B && entry.cdb[4] == 0x02;
        });
        ASSERT_NE(eject, log.end());
        EXPECT_TRUE(std::any_of(eject, log.end(), [](const auto& entry) {
            return entry.cdb[0] == 0x1B && entry.cdb[4] == 0x03;
        }));
        EXPECT_EQ(log.back().cdb[0], 0x51);
    }
}

TEST_F(DVDRTargetTest, WaitEndsAtTheLimitOrAtCancel) {
    drive_->RemoveDisc();
    // Nobody is there: the default answer to the insert prompt is OK, again and again.
    EXPECT_EQ(CodeOf([&] { MakeTarget()->Begin(2048, 0, 2048); }), -27201);
    // The fake clock shows the wait ran the whole minute before giving up with -27201.
    EXPECT_GE(clock_ms_, 60000);
    drive_->InsertBlankDisc();
    drive_->SetNeverReady(true);
    // The clock is reset so the second wait, on a disc that never becomes ready, is measured from
    // zero against the same limit.
    clock_ms_ = 0;
    EXPECT_EQ(CodeOf([&] { MakeTarget()->Begin(2048, 0, 2048); }), -27201);
    drive_->SetNeverReady(false);
    drive_->RemoveDisc();
    // Cancelling the insert prompt ends the wait with -19012 instead of the limit's -27201.
    AnswerPrompts([](const std::string&) { return int{kAlertCancel}; });
    EXPECT_EQ(CodeOf([&] { MakeTarget()->Begin(2048, 0, 2048); }), -19012);
}

TEST_F(DVDRTargetTest, ImageNotOfWholeSectorsIsRefusedBeforeTheDriveIsTouched) {
    drive_->ClearLog();
    // 2049 bytes is not a whole number of 2048-byte sectors, so Begin fails before any command is
    // logged.
    EXPECT_EQ(CodeOf([&] { MakeTarget()->Begin(2049, 0, 2048); }), -27207);
    EXPECT_TRUE(drive_->Log().empty());
}

TEST_F(DVDRTargetTest, RecordingWritesClosesAndEjectsTheDisc) {
    const std::vector<uint8_t> image = Image(100);
    {
        auto target = MakeTarget();
        target->Begin(image.size(), 0, 2048);
        target->Start(false, 0);
        ASSERT_EQ(WriteImage(*target, image), 0);
        target->Finish();
    }
    EXPECT_EQ(drive_->State(), DiscState::kClosed);
    // 0x02 is the write-parameters byte without the test bit; the test-write case expects 0x12.
    EXPECT_EQ(drive_->WriteParametersByte(), 0x02);
    EXPECT_TRUE(drive_->TrayOpen());
    EXPECT_EQ(drive_->StoredBytes(), static_cast<int64_t>(image.size()));
    // Finish leaves the tray open, and the read-back goes through the drive, so the tray is closed
    // first.
    drive_->SetTrayOpen(false);
    std::vector<uint8_t> read_back(image.size());
    device_.Read(static_cast<int32_t>(image.size()), read_back.data(), 0);
    EXPECT_EQ(read_back, image);
    const auto texts = status_.Texts();
    for (const char* text : {"Setting write mode", "Sending time stamp", "Reserving recording zone",
                             "Flushing internal buffers",
                             "Writing leadout.  This may take 12 minutes.", "Ejecting disk"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    // 100 sectors fall under the twelve-minute floor, so the expected duration is 720000 ms.
    EXPECT_EQ(status_.GetExpectedDuration(), 720000);
    // The time stamp is the clock's UTC time.
    const auto log = drive_->Log();
    const auto stamp = std::find_if(log.begin(), log.end(),
                                    [](const auto& entry) { return entry.cdb[0] == 0xBF; });
    ASSERT_NE(stamp, log.end());
    EXPECT_EQ(std::string(stamp->data_out.begin() + 8, stamp->data_out.end()), "20251213072359");
}

TEST_F(DVDRTargetTest, TestWriteLeavesTheDiscBlank) {
    const std::vector<uint8_t> image = Image(40);
    auto target = MakeTarget();
    target->Begin(image.size(), 0, 2048);
    target->Start(true, 0);
    ASSERT_EQ(WriteImage(*target, image), 0);
    target->Finish();
    EXPECT_EQ(drive_->WriteParametersByte(), 0x12);
    EXPECT_EQ(drive_->State(), DiscState::kBlank);
    EXPECT_EQ(drive_->StoredBytes(), 0);
}

TEST_F(DVDRTargetTest, TooSmallDiscIsCutAtItsEndOnlyWhenAccepted) {
    const std::vector<uint8_t> image = Image(96);
    // Room for 40 blocks against a 96-sector image.
    drive_->InsertBlankDisc(40);
    // Without a person the prompt, which would cut the recording, is refused.
    EXPECT_EQ(CodeOf([&] { MakeTarget()->Begin(image.size(), 0, 2048); }), -19012);

    AnswerPrompts();
    int32_t code = 0;
    {
        auto target = MakeTarget();
        target->Begin(image.size(), 0, 2048);
        EXPECT_EQ(target->SectorsToWrite(), 40);
        target->Start(false, 0);
        code = WriteImage(*target, image);
        // -27208 may come from the write loop or from Finish; either way 40 sectors, 81920 bytes,
        // are stored and the disc is closed and ejected once.
        if (code == 0) code = CodeOf([&] { target->Finish(); });
    }
    EXPECT_EQ(code, -27208);
    EXPECT_EQ(drive_->StoredBytes(), 40 * 2048);
    EXPECT_EQ(drive_->State(), DiscState::kClosed);
    EXPECT_EQ(drive_->EjectCount(), 1);
}

TEST_F(DVDRTargetTest, DriveFailuresDuringTheWriteBecomeRecorderCodesNamingTheBlock) {
    // Each sense injected at block 100 must map to its own recorder code.
    const std::pair<int, int32_t> cases[] = {
        {0x030C00, -27235}, {0x030C09, -27236}, {0x062800, -27206}};
    const std::vector<uint8_t> image = Image(200);
    for (const auto& [sense, code] : cases) {
        SCOPED_TRACE(sense);
        drive_->InsertBlankDisc();
        drive_->SetWriteFault(100, sense);
        std::string message;
        int32_t raised = 0;
        {
            auto target = MakeTarget();
            target->Begin(image.size(), 0, 2048);
            target->Start(false, 0);
            // The write results are ignored; the failure is expected to surface from Finish, and
            // Cancel runs after it in every case.
            WriteImage(*target, image);
            try {
                target->Finish();
            } catch (const BR_X& error) {
                raised = error.GetCode();
                message = error.what();
            }
            target->Cancel();
        }
        EXPECT_EQ(raised, code);
        EXPECT_NE(message.find("at block 96"), std::string::npos) << message;
        EXPECT_NE(drive_->State(), DiscState::kClosed);
    }
}

}  // namespace
}  // namespace lumora
