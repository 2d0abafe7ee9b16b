// "lumora author" on the demo's media, a menu of two buttons on a row: libdvdread, ffmpeg and
// lsdvd judge the volume it writes.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo_media.h"
#include "support/dvdnav_walker.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::Outcome;
using lumora::testing::Quoted;
using lumora::testing::RunLumora;

using AuthorDiscTest = lumora::testing::DemoMediaTest;

// libdvdread's logger: every line it gives while opening our volume is a complaint, except its
// notes about the folder not being a drive and about decryption (with their framed box).
void Collect(void* collected, dvd_logger_level_t, const char* format, va_list args) {
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const bool framed = line.empty() || line.rfind("**", 0) == 0 || line.rfind("*****", 0) == 0;
        const bool environment = line.find("device name") != std::string::npos ||
                                 line.find("Encrypted DVD support") != std::string::npos;
        if (!framed && !environment) static_cast<std::string*>(collected)->append(line + "\n");
    }
}

TEST_F(AuthorDiscTest, TheVolumeOpensInLibdvdreadWithoutAComplaint) {
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    EXPECT_EQ(Authored().err, "");  // no progress bar into a file
    EXPECT_NE(Authored().out.find("button 1 at 40,360-351,419 plays"), std::string::npos)
        << Authored().out;
    EXPECT_NE(Authored().out.find("button 2 at 368,360-679,419 plays"), std::string::npos);

    std::string complaints;
    const dvd_logger_cb logger{Collect};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, Volume().c_str());
    ASSERT_NE(dvd, nullptr) << complaints;
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ASSERT_NE(vmg, nullptr) << complaints;
    ASSERT_NE(vmg->tt_srpt, nullptr);
    // The two clips are the two chapters of the one title.
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 2);
    const int titleSets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    EXPECT_GE(titleSets, 1);
    for (int set = 1; set <= titleSets; ++set) {
        ifo_handle_t* vts = ifoOpen(dvd, set);
        ASSERT_NE(vts, nullptr) << "title set " << set << ": " << complaints;
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.video_format, 0) << "NTSC";
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.display_aspect_ratio, 0) << "4:3";
        ifoClose(vts);
    }
    ifoClose(vmg);
    DVDClose(dvd);
    EXPECT_EQ(complaints, "");
}

TEST_F(AuthorDiscTest, EveryVobDecodesWithoutAnError) {
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    std::vector<fs::path> vobs;
    for (const fs::directory_entry& entry : fs::directory_iterator(Volume() / "VIDEO_TS"))
        if (entry.path().extension() == ".VOB") vobs.push_back(entry.path());
    ASSERT_GE(vobs.size(), 2u);  // the menu's and the titles'
    for (const fs::path& vob : vobs) {
        int status = -1;
        const std::string errors = lumora::testing::RunCommand(
            "ffmpeg -nostdin -v error -threads 1 -err_detect explode -i " + Quoted(vob) +
                " -f null - 2>&1",
            status);
        EXPECT_EQ(status, 0) << vob;
        EXPECT_EQ(errors, "") << vob;
    }
}

// lsdvd counts the programs of a title's first program chain as its chapters; each clip is a
// chain of its own (so its end can return to the menu), so the two parts show as one chapter.
TEST_F(AuthorDiscTest, LsdvdShowsOneNtscFourByThreeTitleWithItsSound) {
    if (!lumora::testing::CommandSucceeds("command -v lsdvd")) GTEST_SKIP() << "no lsdvd";
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    int status = -1;
    const std::string shown =
        lumora::testing::RunCommand("lsdvd -x " + Quoted(Volume()) + " 2>/dev/null", status);
    EXPECT_EQ(status, 0) << shown;
    for (const char* expected :
         {"Title: 01, Length: 00:00:04.000", "Format: NTSC", "Aspect ratio: 4/3",
          "Width: 720, Height: 480", "Audio streams: 01", "Format: lpcm",
          "Frequency: 48000, Quantization: 16bit, Channels: 2"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
    EXPECT_EQ(shown.find("Title: 02"), std::string::npos) << shown;
}

TEST_F(AuthorDiscTest, EachButtonPlaysItsPartAndItsEndReturnsToTheMenu) {
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    lumora::testing::ExpectButtonsPlayTheirParts(Volume(), {{1, {1}}, {1, {2}}});
}

TEST_F(AuthorDiscTest, ABuildStoppedByCtrlCLeavesNoVolume) {
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    const fs::path out = Root() / "stopped-build";
    const fs::path script = Root() / "disc" / "author.lmscript";
    EXPECT_EQ(lumora::testing::RunInterrupted({"build", script.string(), out.string()}), 130);
    EXPECT_FALSE(fs::exists(out / "DVDVolume"));
}

TEST_F(AuthorDiscTest, AVolumeAlreadyThereIsNeverBuiltOver) {
    ASSERT_EQ(Authored().status, 0) << Authored().err;
    const Outcome again =
        RunLumora(Root(), "author " + TitleOperands() + " --out " + Quoted(Root() / "disc"));
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists already; remove it"), std::string::npos) << again.err;
}

}  // namespace
