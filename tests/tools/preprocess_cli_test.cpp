// "lumora preprocess" as a person runs it: each kind of file to its session file, one-line
// refusals, the progress bar only on a terminal, and Ctrl-C.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/preprocess_command.h"

namespace {

namespace fs = std::filesystem;
using lumora::host::KindOfFile;
using lumora::host::MediaKind;

class PreprocessCliTest : public ::testing::Test {
  protected:
    // Each test gets its own folder; mkdtemp rewrites the XXXXXX in pattern in place, so pattern
    // then holds the created path.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumora-pre-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The output path comes last, after the caller's input and codec options. -y overwrites and
    // -nostdin keeps ffmpeg off the terminal. A failure is only recorded, and the path is returned
    // either way.
    std::string Make(const std::string& name, const std::string& arguments) {
        const std::string path = (root_ / name).string();
        const std::string command = "ffmpeg -v error -nostdin -y " + arguments + " -threads 1 '" +
                                    path + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    struct Outcome {
        int status;
        std::string out, err;
    };

    // The capture files are deleted after reading so that Files() sees only what the program made.
    Outcome Run(const std::string& operands) {
        const fs::path out = root_ / "out.txt";
        const fs::path err = root_ / "err.txt";
        const std::string command = std::string(LUMORA_TOOL) + " preprocess " + operands + " >'" +
                                    out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
        fs::remove(out);
        fs::remove(err);
        return outcome;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Names are sorted so that two listings of the folder compare equal regardless of directory
    // order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A 24-bit bitmap file of the size.
    std::string Bitmap(const std::string& name, int width, int height) {
        // Rows are padded to a multiple of 4 bytes: 720 * 3 = 2160 needs no padding, and neither
        // does 640 * 3 = 1920.
        const int row = (width * 3 + 3) / 4 * 4;
        // Pixels are filled with 0x40, and the first 54 bytes are then overwritten by the headers.
        std::vector<uint8_t> bytes(54 + static_cast<size_t>(row) * height, 0x40);
        auto put = [&](size_t at, uint32_t value, int size) {
            for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put(2, static_cast<uint32_t>(bytes.size()), 4);
        put(6, 0, 4);
        put(10, 54, 4);
        put(14, 40, 4);
        // Width at 18 and height at 22 take the int through uint32_t, so the sizes must be
        // positive.
        put(18, width, 4);
        put(22, height, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        put(30, 0, 4);
        put(34, 0, 4);
        put(46, 0, 4);
        put(50, 0, 4);
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }

    fs::path root_;
};

// One file of each kind the command takes goes through in a single run with stderr redirected to a
// file.
TEST_F(PreprocessCliTest, EachKindOfFileGetsItsSessionFileQuietlyOffATerminal) {
    const std::string video =
        Make("clip.m2v",
             "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v 12 -g 6 "
             "-c:v mpeg2video -f mpeg2video");
    const std::string still = Make(
        "menu.m2v", "-f lavfi -i testsrc=size=720x480 -frames:v 1 -c:v mpeg2video -f mpeg2video");
    // A still ends with the sequence end code, which ffmpeg's raw muxer leaves out.
    std::ofstream(still, std::ios::app | std::ios::binary).write("\0\0\1\xb7", 4);
    const std::string wav =
        Make("tone.wav", "-f lavfi -i sine=duration=0.3 -ar 48000 -ac 2 -c:a pcm_s16le");
    const std::string mov =
        Make("tone.MOV", "-f lavfi -i sine=duration=0.3 -ar 48000 -ac 1 -c:a pcm_s16le -f mov");
    const std::string avi = Make("clip.avi",
                                 "-f lavfi -i testsrc=size=352x240:rate=30000/1001 -frames:v 3 "
                                 "-c:v mpeg4");
    const std::string bmp = Bitmap("menu.bmp", 720, 576);
    // KindOfFile tells a one-frame MPEG-2 stream ending in the sequence end code from a clip, and
    // it treats a sound-only .MOV as movie sound.
    EXPECT_EQ(KindOfFile(video), MediaKind::Video);
    EXPECT_EQ(KindOfFile(still), MediaKind::Still);
    EXPECT_EQ(KindOfFile(mov), MediaKind::MovieSound);

    // All six files go as separate quoted operands of one preprocess run.
    const Outcome done = Run("'" + video + "' '" + still + "' '" + wav + "' '" + mov + "' '" + avi +
                             "' '" + bmp + "'");
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err, "");  // no progress bar into a file
    // Files that must be converted first get an intermediate extension before .ses: .lpcm for the
    // MOV, and .m2v for the AVI and the bitmap.
    for (const std::string& made : {video + ".ses", still + ".ses", wav + ".ses", mov + ".lpcm.ses",
                                    avi + ".m2v.ses", bmp + ".m2v.ses"}) {
        EXPECT_TRUE(fs::exists(made)) << made;
    }
}

TEST_F(PreprocessCliTest, RefusalsAreOneLineNamingTheFileAndTheFix) {
    struct Case {
        std::string operand;
        const char* fix;
    };
    // 640x480 matches neither size the fix text offers.
    const std::string small = Bitmap("small.bmp", 640, 480);
    std::ofstream(root_ / "notes.txt") << "text";
    // A refusal must create nothing, so the folder listing is taken before the runs and compared
    // after.
    const std::vector<std::string> before = Files();
    for (const Case& c : {Case{(root_ / "absent.m2v").string(), "check the path"},
                          Case{small, "720x480 (NTSC) or 720x576 (PAL)"},
                          Case{(root_ / "notes.txt").string(), "give .m2v, .wav"}}) {
        const Outcome refused = Run("'" + c.operand + "'");
        EXPECT_EQ(refused.status, 1) << c.operand;
        // The message starts with "lumora: ", then the operand exactly as given, then ": ".
        EXPECT_EQ(refused.err.rfind("lumora: " + c.operand + ": ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(c.fix), std::string::npos) << refused.err;
        // Exactly one newline means the refusal is a single line.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }
    EXPECT_EQ(Files(), before);
}

TEST_F(PreprocessCliTest, OnATerminalTheBarShowsAndCtrlCLeavesNothingHalfMade) {
    // Ninety frames at high quality keep the conversion running for a while after the bar first
    // shows.
    const std::string avi = Make("long.avi",
                                 "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -frames:v 90 "
                                 "-c:v mpeg4 -q:v 2");
    const std::vector<std::string> before = Files();
    int terminal = -1;
    // forkpty gives the child a pseudo-terminal as stdin, stdout and stderr, so the program sees a
    // terminal and draws the bar; terminal is the parent's side of it.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(LUMORA_TOOL, LUMORA_TOOL, "preprocess", avi.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first drawn percent shows the bar is up and the work running: then Ctrl-C.
    std::string screen;
    char buffer[256];
    // Reading stops at the first '%' or when read returns 0 or less, for example once the child
    // has exited.
    while (screen.find('%') == std::string::npos) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;
        screen.append(buffer, static_cast<size_t>(n));
    }
    // "] " closes the bar just before its percent.
    EXPECT_NE(screen.find("] "), std::string::npos) << screen;
    ::kill(child, SIGINT);
    // The terminal is drained until the child's side closes, so output written after the interrupt
    // cannot fill the terminal and hold the child.
    while (::read(terminal, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(terminal);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is the status the host gives a stopped call.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // Unchanged listing: no half-written .m2v or .ses is left behind.
    EXPECT_EQ(Files(), before);
}

}  // namespace
