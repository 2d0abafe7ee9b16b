/*
 * Tests the channel that DirEntryHandle::Open returns for host files. The cases cover reads and
 * writes at a position the channel keeps, seeks from the start, the end or the current place,
 * changes to the end of file, closing, permission checks and a full medium. openFile opens a named
 * scratch file and expects success. The full-medium case runs in a forked child under a file-size
 * limit, so the limit never touches the test process.
 */
#include "files/posix/posix_file_channel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/model/file_channel_handle.h"
#include "runtime/debug_output.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

class PosixFileChannelTest : public testing::TempFolderTest {
  protected:
    // Opens through the entry that entryOf gives; a failed Open is reported together with the file
    // name.
    FileChannelHandle openFile(const std::string& name, uint32_t permission) {
        DirEntryHandle entry = entryOf(pathOf(name));
        FileChannelHandle channel;
        EXPECT_EQ(entry.Open(permission, channel), 0) << name;
        return channel;
    }
};

TEST_F(PosixFileChannelTest, WritesAndReadsAtItsOwnPosition) {
    makeFile("f");
    FileChannelHandle channel = openFile("f", 0x3);
    const std::string text(1000, 'x');
    ASSERT_EQ(channel.Write(text.data(), 1000), 0);
    uint64_t position = 0;
    EXPECT_EQ(channel.GetPos(position), 0);
    EXPECT_EQ(position, 1000u);

    int64_t offset = 950;
    ASSERT_EQ(channel.SetPos(offset, SeekMode::FromStart), 0);
    std::vector<char> buffer(100);
    uint32_t done = 0;
    // Only 50 bytes remain after position 950 in the 1000-byte file, so a 100-byte read returns 50
    // and leaves the position at the end.
    EXPECT_EQ(channel.Read(buffer.data(), 100, done), 0);
    EXPECT_EQ(done, 50u);
    channel.GetPos(position);
    EXPECT_EQ(position, 1000u);

    offset = 0;
    // SetPos writes the resulting absolute position back into offset: 0 from the end gives 1000,
    // and -10 from there gives 990.
    ASSERT_EQ(channel.SetPos(offset, SeekMode::FromEnd), 0);
    EXPECT_EQ(offset, 1000);
    offset = -10;
    ASSERT_EQ(channel.SetPos(offset, SeekMode::FromCurrent), 0);
    EXPECT_EQ(offset, 990);
    offset = -1;
    // A negative absolute position is refused and leaves the position at 990.
    EXPECT_EQ(channel.SetPos(offset, SeekMode::FromStart), -16071);
    channel.GetPos(position);
    EXPECT_EQ(position, 990u);
}

TEST_F(PosixFileChannelTest, ChangesTheEndOfFileWithoutMovingThePosition) {
    makeFile("f", std::string(1000, 'a'));
    FileChannelHandle channel = openFile("f", 0x3);
    int64_t offset = 500;
    channel.SetPos(offset, SeekMode::FromStart);
    // Truncating to 10 leaves the position at 500, past the new end; growing to 4294967295 then
    // checks a size of 2 to the 32nd minus one.
    ASSERT_EQ(channel.SetEof(10), 0);
    EXPECT_EQ(fs::file_size(root_ / "f"), 10u);
    uint64_t value = 0;
    channel.GetPos(value);
    EXPECT_EQ(value, 500u);
    ASSERT_EQ(channel.SetEof(4294967295ull), 0);
    EXPECT_EQ(channel.GetEof(value), 0);
    EXPECT_EQ(value, 4294967295ull);
}

TEST_F(PosixFileChannelTest, ClosesOnceAndClearsTheOpenFlag) {
    makeFile("f", "abc");
    FileChannelHandle channel = openFile("f", 0x1);
    bool open = false;
    EXPECT_EQ(channel.IsOpen(open), 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(channel.Flush(), 0);
    EXPECT_EQ(channel.Close(), 0);
    EXPECT_EQ(channel.IsOpen(open), 0);
    EXPECT_FALSE(open);
    DebugOutputCapture capture;
    // A second Close fails and logs the close error; a read on the closed channel also fails and
    // sets done to 0.
    EXPECT_EQ(channel.Close(), -16061);
    EXPECT_NE(capture.Text().find("Last_to_MOFS_Error: close"), std::string::npos);
    uint32_t done = 1;
    char byte;
    EXPECT_EQ(channel.Read(&byte, 1, done), -16061);
    EXPECT_EQ(done, 0u);
}

TEST_F(PosixFileChannelTest, RefusesTransfersItWasNotOpenedFor) {
    makeFile("f", "abc");
    FileChannelHandle reader = openFile("f", 0x1);
    // Opened with 0x1 the channel refuses writes, and opened with 0x2 it refuses reads.
    EXPECT_EQ(reader.Write("z", 1), -16061);
    FileChannelHandle writer = openFile("f", 0x2);
    char byte = 0;
    uint32_t done = 0;
    EXPECT_EQ(writer.Read(&byte, 1, done), -16061);
}

TEST_F(PosixFileChannelTest, NamesItsFileAndKeepsItsPermission) {
    makeFile("f");
    FileChannelHandle channel = openFile("f", 0x0003);
    uint32_t permission = 0;
    EXPECT_EQ(channel.GetPermission(permission), 0);
    EXPECT_EQ(permission, 0x8003u);  // the plain-file layer opened it directly
    DirEntryHandle entry;
    ASSERT_EQ(channel.GetDirEntry(entry), 0);
    std::string path;
    entry.GetPathName(path);
    EXPECT_EQ(path, pathOf("f"));
    bool big = true;
    EXPECT_EQ(channel.IsBigFile(big), 0);
    EXPECT_FALSE(big);
    // This channel does not support bandwidth reservation.
    EXPECT_EQ(channel.ReserveBandwidth(1, 1, 0), -16063);
}

// Runs in a child whose files may not grow beyond 4096 bytes; the exit code carries the answer.
int writePastTheLimit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both 4096 bytes; with SIGXFSZ ignored, passing the limit makes the
    // write return an error instead of ending the child.
    rlimit limit{4096, 4096};
    // Exit codes 100 to 102 mark which setup step failed, so a broken setup is not mistaken for a
    // wrong result.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
    ServerHandle server(0);
    DirEntryHandle entry;
    if (server.Lookup(path.c_str(), entry, 1) != 0) return 101;
    FileChannelHandle channel;
    uint32_t permission = 0x2;
    if (entry.Open(permission, channel) != 0) return 102;
    const std::vector<char> data(8192, 'd');
    const int32_t first = channel.Write(data.data(), static_cast<uint32_t>(data.size()));
    const int32_t second = channel.Write(data.data(), 1);
    // Both the partial 8192-byte write and the following 1-byte write must report -16006; 103
    // means a write reported anything else.
    return first == -16006 && second == -16006 ? 0 : 103;
}

TEST_F(PosixFileChannelTest, ReportsAFullMediumInsteadOfSuccess) {
    makeFile("full");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writePastTheLimit(pathOf("full")));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Only the first 4096 bytes reached the file.
    EXPECT_EQ(fs::file_size(root_ / "full"), 4096u);
}

}  // namespace
}  // namespace lumora
