/*
 * Tests WriteWholeFile: a full write reads back byte for byte, a path in a missing folder throws
 * an error that names it, and a write cut short by the process file-size limit throws and leaves
 * no file behind. The last case runs in a forked child, so the lowered limit and the ignored
 * signal never reach the test process.
 */
#include "mux/raw_output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

// In a child process that may write 1000 bytes, a 5000-byte file must fail with its path named
// and leave nothing behind. Exit status 0 means both held.
int WriteBeyondTheFileSizeLimit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past this 1000-byte limit fails with an error instead of
    // ending the process.
    const rlimit limit{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const std::vector<uint8_t> bytes(5000, 7);
    try {
        WriteWholeFile(path, bytes.data(), bytes.size());
        return 3;
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        // find returning 0 means the message must begin with this text, not just contain it.
        if (text.find("Failure to write to file.") != 0 || text.find(path) == std::string::npos) {
            return 4;
        }
    }
    // Each exit code from 2 to 5 tells the parent which check failed.
    return std::filesystem::exists(path) ? 5 : 0;
}

TEST(WriteWholeFile, WritesTheBytesOrNamesThePathAndLeavesNothing) {
    TempFolder folder;
    const std::string ifo = folder.File("VIDEO_TS.IFO");
    // Three whole 2048-byte blocks plus 5, so the size is not a multiple of 2048.
    const std::vector<uint8_t> bytes(3 * 2048 + 5, 0x42);
    WriteWholeFile(ifo, bytes.data(), bytes.size());
    EXPECT_EQ(ReadFileBytes(ifo), bytes);

    const std::string missing = folder.File("no/VIDEO_TS.BUP");
    try {
        WriteWholeFile(missing, bytes.data(), bytes.size());
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }

    const std::string bup = folder.File("VTS_01_0.BUP");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit leaves the child without running the test framework's exit handlers in the forked
    // copy.
    if (child == 0) ::_exit(WriteBeyondTheFileSizeLimit(bup));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lumora
