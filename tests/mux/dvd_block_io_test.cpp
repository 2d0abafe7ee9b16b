/*
 * Checks the DVD block writer through its public calls. GetNextBlock hands out a block, the caller
 * fills its data and optional sector header, and Commit queues it; runs of 16 blocks reach the
 * file as they fill, and the rest reach it at Close. The tests cover the file size at each stage,
 * the debug-log trace of run and single writes, continuation into the next numbered file at a
 * sector limit, the errors for too much material, an unopenable path and a short write, and
 * removal of an unfinished file.
 */
#include "mux/dvd_block_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "build/debug_log.h"
#include "build/preferences.h"
#include "file_bytes.h"
#include "mux/sector_headers.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

// Pack i holds the byte i (mod 251) in every position, its header (if any) the byte 0xC0 + i % 8.
uint8_t PackByte(uint32_t i) {
    // Packs i and i + 251 share a byte, so each pack in any run shorter than 251 gets its own
    // value.
    return static_cast<uint8_t>(i % 251);
}

void WritePacks(CDVDBlockIO& io, uint32_t first, uint32_t count) {
    for (uint32_t i = first; i < first + count; ++i) {
        CDVDBlock block;
        io.GetNextBlock(block);
        std::memset(block.Data(), PackByte(i), kSectorSize);
        // Header() is null when the writer was built without sector headers, and then only the
        // data is filled.
        if (block.Header() != nullptr) std::memset(block.Header(), 0xC0 + i % 8, kSectorHeaderSize);
        block.Commit();
    }
}

// Checks that the file holds packs first … first + sectors - 1 of the given block size.
void ExpectPacks(const std::string& path, uint32_t first, uint32_t sectors, uint32_t blockSize) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), size_t{sectors} * blockSize) << path;
    // header is 0 for plain sectors. For every sector, the header's first byte (if any) and the
    // first and last data bytes are compared.
    const uint32_t header = blockSize - kSectorSize;
    for (uint32_t s = 0; s < sectors; ++s) {
        const uint8_t* sector = bytes.data() + size_t{s} * blockSize;
        if (header != 0) ASSERT_EQ(sector[0], 0xC0 + (first + s) % 8) << path << " sector " << s;
        ASSERT_EQ(sector[header], PackByte(first + s)) << path << " sector " << s;
        ASSERT_EQ(sector[blockSize - 1], PackByte(first + s)) << path << " sector " << s;
    }
}

TEST(CDVDBlockIO, WritesHalfRingRunsAndTheTailAtClose) {
    TempFolder folder;
    const std::string path = folder.File("VTS_01_1.VOB");
    {
        CDVDBlockIO io(false);
        io.Open(path);
        WritePacks(io, 0, 15);
        // Fifteen committed blocks are still held: nothing reaches the file until a run of 16
        // fills or Close runs.
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        io.Close();
        ExpectPacks(path, 0, 15, kSectorSize);
    }
    for (bool headers : {false, true}) {
        CDVDBlockIO io(headers);
        io.Open(path);
        WritePacks(io, 0, 16);
        EXPECT_EQ(std::filesystem::file_size(path), 16u * io.BlockSize());
        WritePacks(io, 16, 37);  // the ring wraps twice
        // 53 packs make three full runs on disk (48 blocks). The remaining 5 are written at Close.
        EXPECT_EQ(std::filesystem::file_size(path), 48u * io.BlockSize());
        io.Close();
        ExpectPacks(path, 0, 53, headers ? kHeaderedSectorSize : kSectorSize);
    }
}

// Opens the debug log with the block writer's category on, and closes it again whatever happens.
class BlockWriteTrace {
  public:
    explicit BlockWriteTrace(const std::string& folder) : folder_(folder) {
        FormatServerPrefs prefs;
        prefs.SetDebugChoice(47, true);
        DebugLog::LoadCategories(prefs);
        DebugLog::Open(folder_ + "/");
    }
    ~BlockWriteTrace() { Close(); }
    // Close can run twice, from the test and then from the destructor. Only the first call closes
    // the log and reloads the categories, but every call rereads debug.log.
    std::string Close() {
        if (DebugLog::IsOpen()) {
            DebugLog::Close();
            DebugLog::LoadCategories();
        }
        const std::vector<uint8_t> bytes = ReadFileBytes(folder_ + "/debug.log");
        return std::string(bytes.begin(), bytes.end());
    }

  private:
    std::string folder_;
};

TEST(CDVDBlockIO, RunsAndSingleBlocksAreTracedInTheDebugLog) {
    TempFolder folder;
    BlockWriteTrace trace(folder.File(""));
    {
        CDVDBlockIO io(false);
        io.Open(folder.File("VTS_01_1.VOB"));
        WritePacks(io, 0, 16 + 15);
        io.Close();
    }
    const std::string log = trace.Close();
    // Worked: the run writes 16 × 2048 = 32768 bytes. The 15 leftovers are single 2048-byte
    // writes, from 34816 up to 31 × 2048 = 63488. A total of 65536 would mean a 32nd block.
    EXPECT_NE(log.find("primaryWrite: 32768, total = 32768\n"), std::string::npos) << log;
    EXPECT_NE(log.find("flushWrite: 2048, total = 34816\n"), std::string::npos) << log;
    EXPECT_NE(log.find("flushWrite: 2048, total = 63488\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("total = 65536"), std::string::npos) << log;
}

TEST(CDVDBlockIO, TitleContinuesInTheNextNumberedFileAtTheLimit) {
    constexpr uint32_t kLimit = 20;
    const struct {
        uint32_t packs, first, second;
    } cases[] = {{kLimit, kLimit, 0}, {kLimit + 1, kLimit, 1}, {40, kLimit, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packs);
        TempFolder folder;
        // The second argument caps each file at that many sectors. Headered blocks are used so
        // header bytes are also checked across the split.
        CDVDBlockIO io(true, kLimit);
        io.Open(folder.File("VTS_02_1.VOB"));
        WritePacks(io, 0, c.packs);
        io.Close();
        ExpectPacks(folder.File("VTS_02_1.VOB"), 0, c.first, kHeaderedSectorSize);
        if (c.second == 0) {
            EXPECT_FALSE(std::filesystem::exists(folder.File("VTS_02_2.VOB")));
        } else {
            ExpectPacks(folder.File("VTS_02_2.VOB"), kLimit, c.second, kHeaderedSectorSize);
        }
    }
}

TEST(CDVDBlockIO, MaterialBeyondTheLastFileIsRefused) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"VIDEO_TS.VOB", "To much matterial in Video Manager Menu."},
        {"VTS_04_0.VOB", "To much matterial in Video Title Set Menu."},
        {"VTS_04_9.VOB", "To much matterial in Video Title Set Title."},
        {"AUDIO_TS.VOB", "Unexpected error while writing DVD data."},
        {"ATS_04_9.AOB", "Audio title set 4 needs more than 9 AOB files."},
    };
    // With a 4-sector limit, the fifth pack needs another file. Five packs are fewer than a run,
    // so the write and its error come at Close. The message depends on the file name, and the
    // first four sectors stay written.
    for (const auto& c : cases) {
        TempFolder folder;
        CDVDBlockIO io(false, 4);
        io.Open(folder.File(c.name));
        WritePacks(io, 0, 5);
        try {
            io.Close();
            ADD_FAILURE() << c.name << " took a fifth sector";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        ExpectPacks(folder.File(c.name), 0, 4, kSectorSize);
    }
}

TEST(CDVDBlockIO, FileThatCannotBeOpenedIsNamed) {
    TempFolder folder;
    const std::string path = folder.File("missing/VTS_01_1.VOB");
    CDVDBlockIO io(false);
    try {
        io.Open(path);
        FAIL() << "opened a file in a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Could not open file.  File Name = " + path);
    }
    // A failed Open leaves the writer closed.
    EXPECT_FALSE(io.IsOpen());
}

TEST(CDVDBlockIO, AbandonedWriterRemovesOnlyTheUnfinishedFile) {
    TempFolder folder;
    {
        CDVDBlockIO io(false, 16);
        io.Open(folder.File("VTS_01_1.VOB"));
        // With a 16-sector limit, 40 packs fill the first file. The writer is then destroyed
        // without Close while the next file is unfinished.
        WritePacks(io, 0, 40);
    }
    ExpectPacks(folder.File("VTS_01_1.VOB"), 0, 16, kSectorSize);
    EXPECT_FALSE(std::filesystem::exists(folder.File("VTS_01_2.VOB")));
}

// The child process can write only three sectors; the run of sixteen must fail, and the
// unfinished file must be gone. Exit status 0 means both held.
int WriteBeyondTheFileSizeLimit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of three sectors. SIGXFSZ is ignored just above, so the oversized write
    // returns an error instead of killing the process.
    const rlimit limit{3 * kSectorSize, 3 * kSectorSize};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    try {
        CDVDBlockIO io(false);
        io.Open(path);
        WritePacks(io, 0, 16);
        // Each failure point returns its own code (2 to 5), so the parent's status check tells
        // them apart. 0 needs both the right error and the removed file.
        return 3;
    } catch (const std::runtime_error& error) {
        if (std::strcmp(error.what(), "Failure to write to file. (Could be disk full.)") != 0) {
            return 4;
        }
    }
    return ::access(path.c_str(), F_OK) == 0 ? 5 : 0;
}

TEST(CDVDBlockIO, ShortWriteIsAnErrorAndRemovesTheFile) {
    TempFolder folder;
    const std::string path = folder.File("VTS_01_1.VOB");
    // The size limit is set in a forked child so it does not bind the test process. _exit ends the
    // child without running at-exit handlers or static destructors.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(WriteBeyondTheFileSizeLimit(path));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // This fails if the child died from a signal instead of returning a status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lumora
