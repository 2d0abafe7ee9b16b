// Encoding highlight streams of a session into their record files, judged by libdvdread.
#include "sessions/menu/hli_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "session_fixture.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_stream_classes.h"
#include "subpicture_codec/subpicture_unit.h"
#include "tree/avtree.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora::testing {
namespace {

namespace code = session_code;

// Logs every progress call as (done, total) and answers with answer; a nonzero answer cancels the
// encode, as the failure test shows.
struct ProgressLog {
    std::vector<std::pair<int32_t, int32_t>> calls;
    int32_t answer = 0;
    static int32_t Record(uint32_t done, uint32_t total, void* user) {
        auto* log = static_cast<ProgressLog*>(user);
        log->calls.emplace_back(done, total);
        return log->answer;
    }
};

class HLIEncoderTest : public SessionFolderTest {
  protected:
    // Menu stream classes are registered before the session creates the highlight stream; the
    // accessor then fills info with its defaults, which reach the stream only when Store runs.
    void SetUp() override {
        SessionFolderTest::SetUp();
        RegisterMenuStreamClasses();
        ASSERT_EQ(session.Create(pathOf("HLI_1.ses")), 0);
        ASSERT_EQ(session.NewStream(eHLIStream, stream, false), 0);
        highlight.SetDefaults();
    }
    // Hands the info tree to the stream's highlight parameter manager as parameter 0 with no time;
    // the tests call it again after each change to info.
    void Store() {
        auto* manager = dynamic_cast<HLIParamManager*>(stream.GetParamManager());
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->SetParamTreeById(0, &info, nullptr), 0);
    }
    std::string Bytes() {
        // Reads the whole raw record file as bytes; a file that cannot be opened gives an empty
        // string.
        std::ifstream in(stream.GetRawFilePath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    /// Whether anything but the expected files lies in the stream's folder.
    size_t FilesBesideTheRecord() {
        size_t count = 0;
        // Counts entries of the raw file's folder whose extension is neither .hli nor .str, such
        // as files an encode left behind.
        const auto folder = std::filesystem::path(stream.GetRawFilePath()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".hli" && extension != ".str") ++count;
        }
        return count;
    }

    DVDSession session;
    DVDStream stream;
    AVTree info{"HLI"};
    // Declared after info, so the accessor is built over a tree that already exists.
    CHighlightAccessor highlight{&info};
};

TEST_F(HLIEncoderTest, DefaultsGiveTheRecordOfOneEmptyGroup) {
    Store();
    ProgressLog progress;
    ASSERT_EQ(EncodeHLIStream(stream, &ProgressLog::Record, &progress), 0);
    // One call at 0 of 100 before the work and one at 100 of 100 after it.
    EXPECT_EQ(progress.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {100, 100}}));
    const std::string bytes = Bytes();
    // 694 bytes: 22 of general information, 24 of colour table and 36 × 18 = 648 of button
    // entries.
    ASSERT_EQ(bytes.size(), 694u);
    EXPECT_EQ(bytes.substr(0, 14), std::string(14, '\0'));
    // With the default single group and no buttons, byte 14 is the only nonzero byte of the 22
    // bytes of general information.
    EXPECT_EQ(bytes[14], '\x10');
    EXPECT_EQ(bytes.substr(15, 7), std::string(7, '\0'));
    // The three colour sets start at 22, 30 and 38, take 8 bytes each and hold the same default
    // values.
    for (int set = 0; set < 3; ++set)
        EXPECT_EQ(bytes.substr(22 + 8 * set, 8),
                  std::string("\x70\xBB\x77\xF0\x70\xBF\x77\xFF", 8));
    // There are no buttons, so all 648 bytes of button entries stay zero.
    EXPECT_EQ(bytes.substr(46), std::string(648, '\0'));
    EXPECT_EQ(stream.GetSize(false), 694);
    EXPECT_EQ(std::filesystem::path(stream.GetRawFilePath()).extension(), ".hli");

    // The stream now offers the record as its unit.
    std::vector<char> read(694);
    // ReadAt serves the record just written, so the unit offered equals the file.
    ASSERT_EQ(stream.ReadAt(read.data(), 694, 0), 0);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
}

TEST_F(HLIEncoderTest, NavigationPackReaderReadsTheEncodedRecord) {
    // The start of 1.5 s comes back below as 135000 and the selection duration of 2.0 s as 180000,
    // 90000 per second; a duration of −1 becomes the all-ones end time.
    highlight.SetTime(1.5);
    highlight.SetDuration(-1);
    highlight.SetSelectDuration(2.0);
    highlight.SetButtonGroupCount(2);
    for (int j = 1; j <= 3; ++j) highlight.AddButton();
    for (uint32_t j = 1; j <= 3; ++j) {
        // Each button is placed in lists 1 and 2, one per group, with the same rectangle in both.
        for (uint32_t list = 1; list <= 2; ++list) {
            CButtonArrayAccessor button = highlight.GetButton(j, list);
            button.SetLeft(static_cast<int32_t>(100 * j));
            button.SetRight(static_cast<int32_t>(100 * j + 50));
            button.SetTop(static_cast<int32_t>(40 * j));
            button.SetBottom(static_cast<int32_t>(40 * j + 30));
        }
        // Lower neighbours chain button 1 to 2, 2 to 3 and 3 back to 1.
        highlight.SetLowerButton(j, j == 3 ? 1 : static_cast<int32_t>(j + 1));
    }
    highlight.SetForceActive(3);
    Store();
    ASSERT_EQ(EncodeHLIStream(stream, nullptr, nullptr), 0);
    const std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 694u);
    // The start and end time fields: 0x00020F58 is 135000, and the end is all ones, the values
    // libdvdread reports below.
    EXPECT_EQ(bytes.substr(2, 4), std::string("\x00\x02\x0F\x58", 4));
    EXPECT_EQ(bytes.substr(6, 4), std::string("\xFF\xFF\xFF\xFF", 4));

    std::vector<unsigned char> pci(979, 0);
    // The highlight record goes at byte 96 of the PCI packet, where navRead_PCI reads it.
    std::memcpy(pci.data() + 96, bytes.data(), 694);
    pci_t read;
    std::memset(&read, 0, sizeof read);
    navRead_PCI(&read, pci.data());
    // The records are packed: fields are compared as values (+), never bound to a reference at
    // an address their type may not have.
    EXPECT_EQ(+read.hli.hl_gi.hli_s_ptm, 135000u);
    EXPECT_EQ(+read.hli.hl_gi.hli_e_ptm, 0xFFFFFFFFu);
    EXPECT_EQ(+read.hli.hl_gi.btn_se_e_ptm, 180000u);
    EXPECT_EQ(+read.hli.hl_gi.btngr_ns, 2);
    EXPECT_EQ(+read.hli.hl_gi.btn_ns, 3);
    // Each AddButton raised the numerical select count, so three buttons give 3.
    EXPECT_EQ(+read.hli.hl_gi.nsl_btn_ns, 3);
    EXPECT_EQ(+read.hli.hl_gi.foac_btnn, 3);
    for (int group = 0; group < 2; ++group) {
        for (int j = 1; j <= 3; ++j) {
            SCOPED_TRACE(std::to_string(group) + "/" + std::to_string(j));
            // Two groups hold 36 / 2 = 18 slots each, so the second group's buttons sit at btnit
            // 18 to 20.
            const btni_t& button = read.hli.btnit[18 * group + j - 1];
            EXPECT_EQ(+button.x_start, 100u * j);
            EXPECT_EQ(+button.x_end, 100u * j + 50);
            EXPECT_EQ(+button.y_start, 40u * j);
            EXPECT_EQ(+button.y_end, 40u * j + 30);
            // No colour set was chosen for the buttons, so their default set 1 is written.
            EXPECT_EQ(+button.btn_coln, 1);
            EXPECT_EQ(+button.down, j == 3 ? 1 : j + 1);
            // A neighbour of 0 points at the button itself.
            EXPECT_EQ(+button.up, j);
        }
    }
}

TEST_F(HLIEncoderTest, FailuresKeepTheEarlierRecordAndDropTheReference) {
    // A first successful encode leaves a record file to compare against after the failure.
    Store();
    ASSERT_EQ(EncodeHLIStream(stream, nullptr, nullptr), 0);
    const std::string path = stream.GetRawFilePath();
    const std::string before = Bytes();

    // Without forceActive the encode fails with kUnexpected: the stream drops its raw file
    // reference and its size, yet the file on disk keeps the earlier bytes and no other files are
    // left beside it.
    info.Remove("forceActive");
    Store();
    EXPECT_EQ(EncodeHLIStream(stream, nullptr, nullptr), code::kUnexpected);
    EXPECT_EQ(TreeOf(stream)->FindChild("RawFile"), nullptr);
    EXPECT_EQ(stream.GetSize(false), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              before);
    EXPECT_EQ(FilesBesideTheRecord(), 0u);

    // Buttons the groups cannot hold are refused before anything is written.
    highlight.SetForceActive(0);
    // Set through the tree because AddButton refuses a thirteenth button with three groups; 13 >
    // 36 / 3 = 12.
    info.SetInt("nButtonGroups", 3);
    info.SetInt("buttonCount", 13);
    Store();
    EXPECT_EQ(EncodeHLIStream(stream, nullptr, nullptr), kSubpictureTableOverflow);

    ProgressLog stop;
    stop.answer = 1;
    // Cancelling at the first progress call wins even though the stored counts would overflow, so
    // that call comes before the count check.
    EXPECT_EQ(EncodeHLIStream(stream, &ProgressLog::Record, &stop), code::kCancelled);
    EXPECT_EQ(stop.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}}));
}

TEST_F(HLIEncoderTest, MissingParametersAndForeignPathsAreRefused) {
    // Nothing was stored, so the parameters are missing and no raw file is created.
    EXPECT_EQ(EncodeHLIStream(stream, nullptr, nullptr), code::kParamMissing);
    EXPECT_FALSE(std::filesystem::exists(stream.GetRawFilePath()));

    // A raw-file reference read from a stream file never leads the encoder outside the stream.
    Store();
    writeFile("elsewhere/victim.hli", "keep");
    // Points the stream at a file outside its own folder.
    ASSERT_EQ(stream.SetRawFile(pathOf("elsewhere/victim.hli")), 0);
    // The encoder refuses to open that file, leaves its content as it was and drops the reference.
    EXPECT_EQ(EncodeHLIStream(stream, nullptr, nullptr), code::kCannotOpen);
    EXPECT_EQ(readFile("elsewhere/victim.hli"), "keep");
    EXPECT_EQ(TreeOf(stream)->FindChild("RawFile"), nullptr);
}

}  // namespace
}  // namespace lumora::testing
