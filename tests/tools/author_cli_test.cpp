// "lumora author" as a person runs it: one-line refusals that make nothing, and Ctrl-C.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_media.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::Outcome;
using lumora::testing::Quoted;
using lumora::testing::RunLumora;

using AuthorCliTest = lumora::testing::DemoMediaTest;

// Each case runs author with one flaw. It expects exit status 1 when a file fails its check and 2
// when the operands are misused. It also expects a single stderr line that starts with "lumora: ",
// names the culprit and the remedy, and leaves the --out folder unmade.
TEST_F(AuthorCliTest, RefusalsAreOneLineNamingTheFileAndMakeNothing) {
    struct Case {
        std::string operands;
        int status;
        std::string named;
        std::string fix;
    };
    const fs::path m = Media();
    const std::string menu = " --highlight " + Quoted(m / "highlight.bmp");
    const std::string title = " --title " + Quoted(m / "first.m2v");
    const fs::path absent = Root() / "absent.m2v";
    const fs::path pal = Root() / "pal.m2v";
    // A 12-frame 720x576, 25-fps MPEG-2 stream, so that of the checks only the NTSC match with the
    // menu can refuse it. The bytes are appended only if ffmpeg succeeded, and the ASSERT ends the
    // test otherwise.
    ASSERT_TRUE(lumora::testing::CommandSucceeds(
        "ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i testsrc=size=720x576:rate=25 "
        "-frames:v 12 -c:v mpeg2video -g 12 -f mpeg2video " +
        Quoted(pal) + " && printf '\\0\\0\\1\\267' >>" + Quoted(pal)));
    const std::vector<Case> cases = {
        {"--menu " + Quoted(m / "menu.bmp") + menu + " --title " + Quoted(absent), 1,
         absent.string(), "check the --title path"},
        // The highlight as the menu picture: the sizes match, the check of the highlight's own
        // depth is what answers.
        {"--menu " + Quoted(m / "menu.bmp") + " --highlight " + Quoted(m / "menu.bmp") + title, 1,
         (m / "menu.bmp").string(), "4- or 8-bit BMP"},
        {"--menu " + Quoted(m / "first.wav") + menu + title, 1, (m / "first.wav").string(),
         "give a .bmp file"},
        {"--menu " + Quoted(m / "menu.bmp") + menu + " --title " + Quoted(m / "first.wav"), 1,
         (m / "first.wav").string(), "give an MPEG-2 video stream"},
        // A PAL title under an NTSC menu is found out only when the script is written.
        {"--menu " + Quoted(m / "menu.bmp") + menu + title + " --title " + Quoted(pal), 1,
         pal.string(), "is not NTSC video like the menu"},
        {"--menu " + Quoted(m / "menu.bmp") + menu + " --audio " + Quoted(m / "first.wav") + title,
         2, "--audio", "must follow its --title"},
        {"--menu " + Quoted(m / "menu.bmp") + menu, 2, "author", "at least one --title"},
    };
    for (const Case& c : cases) {
        // All cases share this path, so a case that wrongly made the folder would also fail the
        // existence check of every case after it.
        const fs::path out = Root() / "refused";
        const Outcome refused = RunLumora(Root(), "author " + c.operands + " --out " + Quoted(out));
        EXPECT_EQ(refused.status, c.status) << c.operands << "\n" << refused.err;
        // A result of 0 from rfind with start 0 means the message begins with the prefix.
        EXPECT_EQ(refused.err.rfind("lumora: ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.fix), std::string::npos) << refused.err;
        // Exactly one newline means the refusal is one terminated line with nothing else on
        // stderr.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_FALSE(fs::exists(out)) << c.operands;
    }
}

// The --out folder already exists and holds a file the test made. After the interrupted run only
// that file may be left, so everything the run made is gone while the existing file is kept. 130
// is the shell's status for a process ended by SIGINT (128 + 2).
TEST_F(AuthorCliTest, CtrlCExitsWith130AndLeavesNothingItMade) {
    const fs::path out = Root() / "stopped";
    fs::create_directory(out);
    std::ofstream(out / "notes.txt") << "kept";
    std::vector<std::string> arguments = TitleArguments();
    arguments.push_back("--out");
    arguments.push_back(out.string());
    EXPECT_EQ(lumora::testing::RunInterrupted(arguments), 130);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

}  // namespace
