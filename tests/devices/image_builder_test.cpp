/*
 * Runs the whole image-building job against an emulated recorder over a small VIDEO_TS folder
 * written into a temp folder. A fixed clock lets the result be compared byte for byte with the
 * image a DVDImager writes to memory for the same folder and default script. ProgressLog collects
 * status texts and, once a chosen text appears, makes Report return true so the job stops; Outcome
 * turns the way Run ends into a string. Tests cover disc content, command order, external readers,
 * test writes, stops, small discs, write faults and a missing script.
 */
#include "devices/image_builder.h"

#include <dvdread/dvd_reader.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "devices/abort_check_rt_stream.h"
#include "imaging/memory_rt_stream.h"
#include "runtime/alerts.h"
#include "runtime/diagnostics_sink.h"
#include "support/emulated_recorder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using block_device::address;
using testing::DiscState;
using testing::EmulatedBus;
using testing::EmulatedRecorder;

constexpr std::time_t kNow = 1765610639;

// Keeps the texts and fractions it is given; answers stop once a text containing stop_at came.
class ProgressLog : public MediaScript::Progress {
  public:
    // The stop is latched: once a text containing stop_at_ arrives, every later Report returns
    // true; an empty stop_at_ never stops.
    void SetStatus(std::string_view text, float) override {
        std::lock_guard lock(mutex_);
        texts_.emplace_back(text);
        if (!stop_at_.empty() && text.find(stop_at_) != std::string_view::npos) stop_ = true;
    }
    bool Report(float) override {
        std::lock_guard lock(mutex_);
        ++reports_;
        return stop_;
    }
    void StopAt(std::string text) { stop_at_ = std::move(text); }
    std::vector<std::string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::string stop_at_;
    bool stop_ = false;
    int reports_ = 0;
};

void WriteFile(const std::filesystem::path& path, size_t size, int seed) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Byte i is i*seed + i/2048 truncated to 8 bits, so files written with different seeds differ.
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * seed + i / 2048));
}

class ImageBuilderTest : public ::testing::Test {
  protected:
    ImageBuilderTest()
        : drive_(std::make_shared<EmulatedRecorder>(folder_.File("disc"))),
          bus_({{address{}, drive_}}) {
        // Diagnostics go to a sink that drops them during the test; the old sink is restored in
        // the destructor.
        old_sink_ = SetDiagnosticsSink([](std::string_view) {});
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"}) {
            WriteFile(folder_ / "volume/VIDEO_TS" / name, 2048, 3);
        }
        // Large enough for several pieces of the abort check.
        WriteFile(folder_ / "volume/VIDEO_TS/VTS_01_1.VOB", 2048 * 2000, 7);
        // A 5 ms status interval and a no-op sleep keep waits and progress reports from slowing
        // the test.
        settings_.status_interval_ms = 5;
        settings_.sleep_ms = [](uint32_t) {};
    }
    ~ImageBuilderTest() override { SetDiagnosticsSink(old_sink_); }

    std::unique_ptr<DVDRecImageBuilderQuenta> Builder(bool test_write = false) {
        auto builder = std::make_unique<DVDRecImageBuilderQuenta>(
            "", folder_.File("volume"), address{}, test_write, &progress_, settings_);
        // Same fixed time as ExpectedImage, so time-dependent fields in both images agree.
        builder->SetNow(kNow);
        return builder;
    }

    // The image of the same folder and script with the same clock, as a file target gets it.
    std::vector<uint8_t> ExpectedImage() {
        AVTreeNodeRef tree(new AVTree("DefaultLM"));
        CLumoraAccessor script(tree.AsTree());
        script.InitDefaultScript();
        imaging::DVDImager imager;
        imager.SetNow(kNow);
        const FileSpec volume(folder_.File("volume"));
        uint64_t size = 0;
        imager.BuildImageMap(script, &volume, nullptr, size);
        testing::MemoryRtStream file;
        imager.WriteImage(file);
        return file.Bytes();
    }

    std::vector<uint8_t> Disc(size_t bytes) {
        drive_->SetTrayOpen(false);
        block_device::scsi_device device(address{});
        std::vector<uint8_t> read(bytes);
        for (size_t at = 0; at < bytes; at += 65536) {
            const auto piece = static_cast<int32_t>(std::min<size_t>(65536, bytes - at));
            // Reads in 65536-byte pieces, 32 sectors each, at block at/2048; the last piece is
            // shorter when bytes is not a multiple of 65536.
            device.Read(piece, read.data() + at, static_cast<int32_t>(at / 2048));
        }
        return read;
    }

    // The kind of the exception the step ends with: "" for none, "stop", or the code.
    template <class Step>
    static std::string Outcome(Step step) {
        // CancelException is caught before BR_X; an exception of any other type escapes the test.
        try {
            step();
            return "";
        } catch (const CancelException&) {
            return "stop";
        } catch (const BR_X& error) {
            return std::to_string(error.GetCode());
        }
    }

    testing::TempFolder folder_;
    std::shared_ptr<EmulatedRecorder> drive_;
    EmulatedBus bus_;
    ProgressLog progress_;
    dvdr_wait_settings settings_;
    DiagnosticsSink old_sink_;
};

TEST_F(ImageBuilderTest, RecordingPutsTheImageOnTheDiscByteForByte) {
    const std::vector<uint8_t> expected = ExpectedImage();
    Builder()->Run();
    const auto log = drive_->Log();
    EXPECT_EQ(drive_->State(), DiscState::kClosed);
    ASSERT_EQ(drive_->StoredBytes(), static_cast<int64_t>(expected.size()));
    EXPECT_TRUE(Disc(expected.size()) == expected);

    // The commands after INQUIRY, each run of writes counted once; every write but the last
    // carries 32 blocks.
    std::vector<uint8_t> order;
    // Rounded up: an image of 65537 bytes takes two writes.
    const size_t expected_writes = (expected.size() + 65535) / 65536;
    size_t writes = 0;
    for (const auto& entry : log) {
        const uint8_t code = entry.cdb[0];
        if (code == 0x2A) {
            // Byte 8 of the write block is the low byte of the block count; 0x20 is 32 blocks of
            // 2048, 65536 bytes.
            if (writes + 1 < expected_writes) EXPECT_EQ(entry.cdb[8], 0x20) << writes;
            if (writes++ > 0) continue;
        }
        // Repeats of one command collapse into a single entry, except 0x1B, which is kept every
        // time it appears.
        if (order.empty() || order.back() != code || code == 0x1B) order.push_back(code);
    }
    EXPECT_EQ(order, (std::vector<uint8_t>{0x12, 0x00, 0x1B, 0x52, 0x51, 0x5A, 0x55, 0xBF, 0x53,
                                           0x25, 0x2A, 0x35, 0x1B}));
    EXPECT_EQ(writes, expected_writes);

    const auto texts = progress_.Texts();
    std::vector<std::string> stages;
    for (const auto& text : texts) {
        if (text == "Building Image Map" || text == "validating media" || text == "preroll" ||
            text == "postroll") {
            stages.push_back(text);
        }
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"Building Image Map", "validating media", "preroll",
                                                "postroll"}));
}

TEST_F(ImageBuilderTest, RecordedDiscPassesIndependentReaders) {
    Builder()->Run();
    const std::string disc = drive_->BackingFile();
    int status = -1;
    // isoinfo and udfinfo read the backing file of the emulated disc; a zero exit status means
    // each accepted its file system.
    const std::string iso = testing::RunCommand("isoinfo -d -i '" + disc + "' 2>&1", status);
    EXPECT_EQ(status, 0) << iso;
    EXPECT_NE(iso.find("Volume size is:"), std::string::npos) << iso;
    const std::string udf = testing::RunCommand("udfinfo '" + disc + "' 2>&1", status);
    EXPECT_EQ(status, 0) << udf;
    dvd_reader_t* reader = DVDOpen(disc.c_str());
    ASSERT_NE(reader, nullptr);
    // Title 0 with DVD_READ_INFO_FILE opens the video manager's IFO through libdvdread.
    dvd_file_t* ifo = DVDOpenFile(reader, 0, DVD_READ_INFO_FILE);
    EXPECT_NE(ifo, nullptr);
    if (ifo != nullptr) DVDCloseFile(ifo);
    DVDClose(reader);
}

TEST_F(ImageBuilderTest, TestWriteLeavesTheDiscBlank) {
    Builder(true)->Run();
    EXPECT_EQ(drive_->WriteParametersByte(), 0x12);
    EXPECT_EQ(drive_->State(), DiscState::kBlank);
    EXPECT_EQ(drive_->StoredBytes(), 0);
}

TEST_F(ImageBuilderTest, StopDuringTheMapSendsNothingButInquiry) {
    progress_.StopAt("Building Image Map");
    EXPECT_EQ(Outcome([&] { Builder()->Run(); }), "stop");
    // When the stop comes while the map is built, only INQUIRY may have reached the drive.
    for (const auto& entry : drive_->Log()) EXPECT_EQ(entry.cdb[0], 0x12);
}

TEST_F(ImageBuilderTest, StopDuringTheWriteEndsWithinOnePieceAndLeavesTheDiscOpen) {
    progress_.StopAt("Writing the image file");
    EXPECT_EQ(Outcome([&] { Builder()->Run(); }), "stop");
    const auto codes = drive_->OperationCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x35), 0);
    EXPECT_NE(drive_->State(), DiscState::kClosed);
    // At most one piece and the ring reached the drive.
    EXPECT_LE(drive_->NextWritable() * int64_t{2048}, abort_check_rt_stream::kPieceBytes + 0x20000);
}

TEST_F(ImageBuilderTest, TooSmallDiscEndsFullAndClosedOnlyWhenAccepted) {
    drive_->InsertBlankDisc(500);
    // A 500-block disc is too small; with no handler set by the test the prompt is refused,
    // -19012, and nothing is written.
    EXPECT_EQ(Outcome([&] { Builder()->Run(); }), "-19012");
    EXPECT_EQ(drive_->State(), DiscState::kBlank);
    // A handler answering OK accepts the cut; 500 blocks, 1024000 bytes, are stored and the disc
    // is closed and ejected once.
    auto previous = SetAlertHandler([](const AlertRequest&) { return int{kAlertOk}; });
    EXPECT_EQ(Outcome([&] { Builder()->Run(); }), "-27208");
    SetAlertHandler(previous);
    EXPECT_EQ(drive_->StoredBytes(), 500 * 2048);
    EXPECT_EQ(drive_->State(), DiscState::kClosed);
    EXPECT_EQ(drive_->EjectCount(), 1);
}

TEST_F(ImageBuilderTest, DriveFailuresEndTheJobWithRecorderCodes) {
    const std::pair<int, const char*> cases[] = {
        {0x030C00, "-27235"}, {0x030C09, "-27236"}, {0x062800, "-27206"}};
    for (const auto& [sense, outcome] : cases) {
        SCOPED_TRACE(outcome);
        drive_->InsertBlankDisc();
        // Block 600 lies inside the image, which holds the 2000-sector VOB, so the fault hits
        // during the write.
        drive_->SetWriteFault(600, sense);
        EXPECT_EQ(Outcome([&] { Builder()->Run(); }), outcome);
        EXPECT_NE(drive_->State(), DiscState::kClosed);
    }
}

TEST_F(ImageBuilderTest, UnreadableScriptIsACodedErrorNamingIt) {
    try {
        // A script path that doesn't exist must fail in the constructor with -19025 and a message
        // that names the file.
        DVDRecImageBuilderQuenta builder(folder_.File("missing.lm"), folder_.File("volume"),
                                         address{}, false, nullptr);
        FAIL() << "the builder was made";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -19025);
        EXPECT_NE(std::string(error.what()).find("missing.lm"), std::string::npos);
    }
}

}  // namespace
}  // namespace lumora
