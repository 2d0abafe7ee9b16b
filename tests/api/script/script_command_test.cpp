// "lumora script" as a person runs it: the project from its arguments, one-line refusals with
// their fix, no progress bar off a terminal, and Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "script_fixture.h"

namespace lumora::MediaScript::testing {
namespace {

// What one run left behind: status is the exit code, or -1 when the process did not exit normally,
// for example when a signal killed it. out and err hold the full texts written to standard output
// and standard error.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class ScriptCommandTest : public ScriptTest {
  public:
    /// Runs the program with the arguments; with interrupt, Ctrl-C is already pending when it
    /// starts (blocked until the program installs its handler).
    Outcome Lumora(const std::vector<std::string>& arguments, bool interrupt = false) {
        // Both capture files sit in the test folder, which is also the child's working folder.
        // They are removed before returning, so later checks of the folder's contents never see
        // them.
        const std::string out = (folder_ / "out.txt").string();
        const std::string err = (folder_ / "err.txt").string();
        // Everything the child needs is made before the fork: it only makes system calls.
        std::vector<char*> argv{const_cast<char*>(LUMORA_TOOL), const_cast<char*>("script")};
        // argv holds pointers into the caller's strings. They stay valid in the child because
        // arguments outlives the call and fork gives the child a copy of the address space.
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::string folder = folder_.string();
        const pid_t child = ::fork();
        if (child == 0) {
            // Exit codes 126 and 127 mark a failed chdir and a failed execv. A setup failure
            // therefore shows as an unexpected status rather than running the wrong thing.
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            if (interrupt) {
                // The signal mask and a pending signal are both kept across execv, and that is
                // what carries the Ctrl-C into the program.
                sigset_t blocked;
                sigemptyset(&blocked);
                sigaddset(&blocked, SIGINT);
                sigprocmask(SIG_BLOCK, &blocked, nullptr);
                ::raise(SIGINT);
            }
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::execv(LUMORA_TOOL, argv.data());
            ::_exit(127);
        }
        int raw = 0;
        ::waitpid(child, &raw, 0);
        auto read = [](const std::string& path) {
            std::ifstream in(path);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // Because WIFEXITED is checked, a program that dies from SIGINT instead of exiting gives
        // -1. The Ctrl-C test can therefore pass only on a real exit with 130.
        Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
        fs::remove(out);
        fs::remove(err);
        return outcome;
    }

    /// An 8-bit bitmap file of the size, all pixels index 0.
    std::string Bitmap(const std::string& name, int32_t width, int32_t height) {
        // Each BMP row is padded to a multiple of 4 bytes: width 720 gives 720, width 641 would
        // give 644.
        const uint32_t rowBytes = (static_cast<uint32_t>(width) + 3) / 4 * 4;
        // Pixel rows start after the 14-byte file header, the 40-byte info header and a 256-entry
        // palette of 4 bytes each, at offset 1078. The zero-filled palette and pixels make every
        // pixel index 0.
        const uint32_t rowsAt = 14 + 40 + 256 * 4;
        std::vector<uint8_t> bytes(rowsAt + rowBytes * static_cast<uint32_t>(height), 0);
        auto put32 = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        // Header fields are little-endian: total file size at 2, pixel offset at 10, info header
        // size at 14, width at 18 and height at 22. A positive height means bottom-up rows, and
        // bytes 26 and 28 give one plane and 8 bits per pixel.
        put32(2, static_cast<uint32_t>(bytes.size()));
        put32(10, rowsAt);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        bytes[26] = 1;
        bytes[28] = 8;
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path;
    }

    // Counts newline characters, so a message without a trailing newline counts as zero lines.
    static size_t Lines(const std::string& text) {
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(ScriptCommandTest, WritesTheScriptOfMenusButtonsAndTimelines) {
    const std::string still = StillSession(true);
    const std::string video = VideoSession("clip", true, 1);
    // The --menu value pairs the still session with a highlight bitmap after a comma. The 720x480
    // bitmap matches the NTSC still.
    const Outcome done = Lumora({scriptPath_, "--menu", still + "," + Bitmap("hl.bmp", 720, 480),
                                 "--timeline", video, "--button", "1:100,100,300,160:t1"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err, "");  // no terminal, no progress bar
    const AVTreeNodeRef script = ReadScript();
    ASSERT_TRUE(script);
    CLumoraAccessor root(script.AsTree());
    EXPECT_EQ(root.GetPGCCount(), 4);  // menu, title, video-manager menu, first play
    // The generator must have written at least one file into Sources/Subpictures.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Sources/Subpictures"), {}) > 0, true);
}

TEST_F(ScriptCommandTest, PathsRelativeToTheWorkingFolderWork) {
    StillSession(true);
    // Relative paths resolve against the child's working folder, which Lumora sets to the test
    // folder with chdir.
    const Outcome done = Lumora({"disc.lmscript", "--menu", "still_n.m2v.ses"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(Exists("disc.lmscript"));
    EXPECT_TRUE(Exists("Sources/Video/black_720x480.m2v.ses"));
}

TEST_F(ScriptCommandTest, RefusesInOneLineThatNamesTheFileAndTheFix) {
    const std::string still = StillSession(true);
    const std::string pal = VideoSession("pal", false, 1);
    struct Case {
        std::vector<std::string> arguments;
        std::string file;
        std::string fix;
    };
    const std::string missing = (folder_ / "none.ses").string();
    const std::string small = Bitmap("small.bmp", 640, 480);
    // Each case triggers a different refusal: a session file that does not exist, a 640x480
    // highlight bitmap beside a 720x480 still, and a PAL video timeline beside the NTSC still.
    const Case cases[] = {
        {{scriptPath_, "--menu", missing}, missing, "lumora preprocess"},
        {{scriptPath_, "--menu", still + "," + small}, small, "720x480"},
        {{scriptPath_, "--menu", still, "--timeline", pal, "--button", "1:10,10,50,50:t1"},
         pal,
         "--pal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome refused = Lumora(c.arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(Lines(refused.err), 1u) << refused.err;
        EXPECT_NE(refused.err.find(c.file), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.fix), std::string::npos) << refused.err;
        // A refusal must leave neither the Sources folder nor the script. The check runs for every
        // case, so each one is judged from the same empty folder.
        EXPECT_FALSE(Exists("Sources"));
        EXPECT_FALSE(fs::exists(scriptPath_));
    }
    // Without --menu or --timeline the exit status is 2, distinct from the 1 of the refusals
    // above.
    EXPECT_EQ(Lumora({scriptPath_, "--button", "1:1,1,2,2:t1"}).status, 2);
}

TEST_F(ScriptCommandTest, CtrlCStopsWithExit130AndLeavesNothing) {
    const std::string still = StillSession(true);
    const std::string video = VideoSession("clip", true, 1);
    const Outcome stopped = Lumora(
        {scriptPath_, "--menu", still, "--timeline", video, "--button", "1:10,10,50,50:t1"}, true);
    // 130 must come from a normal exit, since Lumora reports -1 for a death by signal.
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_FALSE(Exists("Sources"));
    EXPECT_FALSE(fs::exists(scriptPath_));
}

}  // namespace
}  // namespace lumora::MediaScript::testing
