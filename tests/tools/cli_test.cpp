// The built lumora program as a person runs it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The exit code of a run, or -1 when the shell did not exit normally, with everything written to
// standard output and standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
  protected:
    // Arguments reach the shell unquoted, so callers put single quotes around paths. Each run
    // overwrites out.txt and err.txt, and stdin from /dev/null keeps the program from waiting for
    // input.
    Outcome Run(const std::string& arguments) {
        const fs::path out = root_ / "out.txt";
        const fs::path err = root_ / "err.txt";
        const std::string command = std::string(LUMORA_TOOL) + " " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
    }

    // A file that cannot be opened reads as the empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // A 2 x 2 bitmap file of the depth; depth 7 is one the library refuses.
    std::string WriteBitmap(const std::string& name, uint16_t depth) {
        // Depths up to 8 get a two-colour palette of 4 bytes per entry, and deeper bitmaps have
        // none.
        const uint32_t palette = depth <= 8 ? 2 : 0;
        // Each row of 2 pixels is padded to whole 4-byte words, and there are two rows: depth 8
        // gives (16 + 31) / 32 * 4 = 4 bytes per row, 8 in all, and depth 7 gives the same.
        const uint32_t rows = 2 * ((2 * depth + 31) / 32 * 4);
        // The file header (14 bytes), the info header (40), the palette and the rows, all zeroed;
        // depth 8 makes 14 + 40 + 8 + 8 = 70 bytes.
        std::vector<uint8_t> bytes(14 + 40 + palette * 4 + rows, 0);
        // Fields are stored little-endian, as the bitmap format lays them out.
        auto put32 = [&](std::size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        // The total size goes at 2 and the pixel offset at 10. The header size, width and height
        // go at 14, 18 and 22. One plane goes at 26, bits per pixel at 28 and colours used at 46.
        put32(2, static_cast<uint32_t>(bytes.size()));
        put32(10, 14 + 40 + palette * 4);
        put32(14, 40);
        put32(18, 2);
        put32(22, 2);
        bytes[26] = 1;
        bytes[28] = static_cast<uint8_t>(depth);
        put32(46, palette);
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }

    lumora::testing::TempFolder temp_;
    // Declared after temp_, so the folder exists when this binds to its path.
    const fs::path& root_ = temp_.Path();
};

TEST_F(CliTest, HelpShowsTheUsageAndExitsZero) {
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: lumora", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("check-bitmap"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Run("--version").status, 0);
}

// These cover no command, an unknown option, an unknown command, and check-bitmap with too few and
// too many operands.
TEST_F(CliTest, BadArgumentsPrintTheUsageAndExitTwo) {
    for (const char* arguments : {"", "--bogus", "nonsense", "check-bitmap", "check-bitmap a b"}) {
        const Outcome bad = Run(arguments);
        EXPECT_EQ(bad.status, 2) << arguments;
        EXPECT_EQ(bad.err.rfind("lumora: ", 0), 0u) << arguments;
        EXPECT_NE(bad.err.find("Usage: lumora"), std::string::npos) << arguments;
        EXPECT_EQ(bad.out, "") << arguments;
    }
}

TEST_F(CliTest, ABitmapIsAcceptedOrRefusedWithExitOne) {
    const std::string good = WriteBitmap("good.bmp", 8);
    const Outcome accepted = Run("check-bitmap '" + good + "'");
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(accepted.out, good + ": accepted\n");

    const Outcome refused = Run("check-bitmap '" + WriteBitmap("odd.bmp", 7) + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("LM_NewBitmap refused"), std::string::npos) << refused.err;

    const Outcome missing = Run("check-bitmap '" + (root_ / "none.bmp").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;

    // A file that ends before its rows never reaches the library.
    fs::resize_file(good, fs::file_size(good) - 3);
    // Trimming 3 bytes from the 70-byte depth-8 file leaves its 62-byte headers whole but the last
    // row short.
    const Outcome cut = Run("check-bitmap '" + good + "'");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("cut short"), std::string::npos) << cut.err;
}

TEST_F(CliTest, BuildOfAMissingScriptFailsWithItsCodeAndMakesNoFolder) {
    const fs::path folder = root_ / "volume";
    const Outcome build =
        Run("build '" + (root_ / "missing.lm").string() + "' '" + folder.string() + "'");
    EXPECT_EQ(build.status, 1);
    // The failure code of the library call must appear in the message.
    EXPECT_NE(build.err.find("-19025"), std::string::npos) << build.err;
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(CliTest, RecordWithoutTheAcceptedRecorderFailsWithMinusOne) {
    // No machine that runs the tests has the one recorder model the library accepts.
    const Outcome record = Run("record '' '" + root_.string() + "' --test-write");
    EXPECT_EQ(record.status, 1);
    EXPECT_NE(record.err.find("LM_RecordDVDDisc failed with code -1"), std::string::npos)
        << record.err;
    // An option that record does not take is a usage error, exit 2.
    EXPECT_EQ(Run("record a b --fast").status, 2);
}

}  // namespace
