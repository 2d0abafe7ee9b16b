// The demo's media (two NTSC clips of a few seconds, each with its tone, a menu picture and its
// highlight) made once per test program, and the host program run on them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace lumora::testing {

namespace fs = std::filesystem;

/// What a run of the host program answered.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

/// The whole text of a file (empty when it cannot be read).
inline std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The path in single quotes for the shell.
inline std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

/// Runs the host program with the arguments; its exit status and what it printed.
inline Outcome RunLumora(const fs::path& scratch, const std::string& arguments) {
    const fs::path out = scratch / "stdout.txt";
    const fs::path err = scratch / "stderr.txt";
    const std::string command = std::string(LUMORA_TOOL) + " " + arguments + " >" + Quoted(out) +
                                " 2>" + Quoted(err) + " </dev/null";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

/// Runs the host program with the arguments (after the program name), quietly, with Ctrl-C
/// already pending when it starts: it arrives as the program takes SIGINT over, and the work
/// stops at its first chance. Answers the exit status (-1 when it did not exit).
inline int RunInterrupted(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), LUMORA_TOOL);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);
        ::raise(SIGINT);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, 0);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execv(LUMORA_TOOL, argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// A suite over the demo's media in a folder of its own; the disc of the demo's arguments is
/// authored once, when a test asks for it.
class DemoMediaTest : public ::testing::Test {
  protected:
    // The media (and the disc) are made once for the whole suite; the tests only read them.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "lumora-author-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = new fs::path(pattern);
        ASSERT_TRUE(lumora::testing::CommandSucceeds(std::string(LUMORA_DEMO_MEDIA) + " " +
                                                     Quoted(Media()) + " 2>&1"));
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*root_, ignored);
        delete root_;
        delete authored_;
        root_ = nullptr;
        authored_ = nullptr;
    }

    /// The outcome of "lumora author" with the demo's arguments into "disc".
    static const Outcome& Authored() {
        if (authored_ == nullptr)
            authored_ = new Outcome(RunLumora(
                *root_, "author " + TitleOperands() + " --out " + Quoted(*root_ / "disc")));
        return *authored_;
    }
    /// The suite's folder.
    static const fs::path& Root() { return *root_; }
    /// The folder of the demo's media.
    static fs::path Media() { return *root_ / "media"; }
    /// The volume folder of the demo's disc.
    static fs::path Volume() { return *root_ / "disc" / "DVDVolume"; }
    /// The arguments of the demo's disc, without --out.
    static std::vector<std::string> TitleArguments() {
        const fs::path m = Media();
        return {"author",
                "--menu",
                (m / "menu.bmp").string(),
                "--highlight",
                (m / "highlight.bmp").string(),
                "--title",
                (m / "first.m2v").string(),
                "--audio",
                (m / "first.wav").string(),
                "--title",
                (m / "second.m2v").string(),
                "--audio",
                (m / "second.wav").string()};
    }
    /// The same after "author", quoted for the shell.
    static std::string TitleOperands() {
        const std::vector<std::string> arguments = TitleArguments();
        std::string operands;
        for (std::size_t i = 1; i < arguments.size(); ++i) operands += " " + Quoted(arguments[i]);
        return operands;
    }

    static fs::path* root_;
    static Outcome* authored_;
};

inline fs::path* DemoMediaTest::root_ = nullptr;
inline Outcome* DemoMediaTest::authored_ = nullptr;

}  // namespace lumora::testing
