/*
 * Tests the server that maps host paths to directory entries and volumes. Lookup makes paths
 * absolute and plain, returns a handle even for a missing path and refuses an empty one. The host
 * shows one volume named /, whose capacity matches statvfs. Servers made with different arguments
 * are distinct objects but share one volume table, which is rescanned only on request or when it
 * is empty.
 */
#include "files/posix/posix_local_server.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

#include "files/model/sse_volume.h"
#include "files/posix/posix_volume.h"
#include "temp_folder.h"

namespace lumora {
namespace {

using PosixLocalServerTest = testing::TempFolderTest;

TEST_F(PosixLocalServerTest, LooksUpExistingAndMissingPaths) {
    makeFile("present.txt", "abc");
    DirEntryHandle entry;
    bool exists = false;
    ASSERT_EQ(lookup(pathOf("present.txt"), entry), 0);
    EXPECT_EQ(entry.Exists(exists), 0);
    EXPECT_TRUE(exists);

    DirEntryHandle missing;
    EXPECT_EQ(lookup(pathOf("missing.txt"), missing), -16019);
    // A missing path still yields a non-empty handle that knows its path, so the caller can go on
    // to create the entry through it.
    ASSERT_FALSE(missing.IsEmpty());
    EXPECT_EQ(missing.Exists(exists), 0);
    EXPECT_FALSE(exists);
    std::string path;
    EXPECT_EQ(missing.GetPathName(path), 0);
    EXPECT_EQ(path, pathOf("missing.txt"));

    DirEntryHandle none;
    // An empty path gives a different code from a missing one.
    EXPECT_EQ(lookup("", none), -16049);
}

TEST_F(PosixLocalServerTest, MakesHostPathsAbsoluteAndPlain) {
    makeFile("f");
    // Repeated slashes, . and .. are folded away and a trailing slash is dropped, except for /
    // itself.
    const struct {
        std::string given;
        std::string stored;
    } cases[] = {
        {pathOf("f"), pathOf("f")},
        {root_.string() + "//./sub/../f", pathOf("f")},
        {root_.string() + "/", root_.string()},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        DirEntryHandle entry;
        lookup(c.given, entry);
        std::string path;
        EXPECT_EQ(entry.GetPathName(path), 0);
        EXPECT_EQ(path, c.stored) << c.given;
    }

    // setWorkingDir changes the directory that relative lookups resolve against, so the previous
    // one is saved and put back.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ServerHandle server(0);
    ASSERT_EQ(server.Get()->setWorkingDir(root_.c_str()), 0);
    DirEntryHandle relative;
    const int32_t code = server.Lookup("f", relative, 1);
    // It is restored before the checks so that a failed check cannot leave later tests in the
    // scratch folder.
    ASSERT_EQ(server.Get()->setWorkingDir(previous), 0);
    EXPECT_EQ(code, 0);
    std::string path;
    relative.GetPathName(path);
    EXPECT_EQ(path, pathOf("f"));
}

TEST_F(PosixLocalServerTest, HasOneVolumeNamedRootWithItsCapacity) {
    ServerHandle server(0);
    SSE_VOLUME volume;
    ASSERT_EQ(server.LookupVolumeOfPath(volume, pathOf("x").c_str(), false, true), 0);
    char name[8] = {};
    EXPECT_EQ(volume.GetName(name, sizeof name), 0);
    EXPECT_STREQ(name, "/");
    EXPECT_TRUE(volume.CheckAttrib(0));
    // The feature word is compared with a fixed value, so any change to the advertised set fails
    // here.
    EXPECT_EQ(volume.Get()->getVolumeFeatures(), 0x71009u);

    // reserved starts at 1 so the test sees GetCapacity write 0 into it.
    uint64_t sectorSize = 0, total = 0, freeSectors = 0, reserved = 1;
    ASSERT_EQ(volume.GetCapacity(sectorSize, total, freeSectors, reserved), 0);
    struct statvfs figures {};
    ASSERT_EQ(::statvfs("/", &figures), 0);
    EXPECT_EQ(sectorSize, figures.f_frsize);
    EXPECT_EQ(total, figures.f_blocks);
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeSectors, total);
    EXPECT_EQ(reserved, 0u);

    SSE_VOLUME system;
    EXPECT_EQ(server.GetSystemVolume(system), 0);
    EXPECT_EQ(system.Get(), volume.Get());
    SSE_VOLUME none;
    // A relative path has no volume: the lookup fails and leaves the handle empty.
    EXPECT_EQ(server.LookupVolumeOfPath(none, "relative/x", false, false), -16049);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PosixLocalServerTest, ServersShareOneVolumeTableThatRescansKeep) {
    ServerHandle first(0);
    ServerHandle second(4);
    ASSERT_NE(first.Get(), second.Get());
    SSE_VOLUME before;
    ASSERT_EQ(first.LookupVolumeOfPath(before, "/", false, true), 0);
    // scanCount counts rescans of the shared table, so comparing it before and after a call shows
    // whether that call rescanned.
    const int32_t scans = PosixLocalServer::scanCount();
    int32_t count = 0;
    EXPECT_EQ(second.Get()->getNumberOfVolumes(count, false), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(PosixLocalServer::scanCount(), scans);
    EXPECT_EQ(second.Get()->getNumberOfVolumes(count, true), 0);
    EXPECT_EQ(PosixLocalServer::scanCount(), scans + 1);
    SSE_VOLUME after;
    ASSERT_EQ(second.LookupVolumeOfPath(after, "/", false, true), 0);
    EXPECT_EQ(before.Get(), after.Get());

    // ReleaseVolumes empties the table shared by both servers, not only the part second sees.
    second.ReleaseVolumes();
    EXPECT_EQ(before.Get()->accessors(), 2);                      // held by the two handles alone
    EXPECT_EQ(first.Get()->getNumberOfVolumes(count, false), 0);  // rescans the empty table
    EXPECT_EQ(count, 1);
}

TEST_F(PosixLocalServerTest, MountsNothingAndKeepsUsersUnimplemented) {
    ServerHandle server(0);
    SSE_VOLUME volume;
    // Nothing can be mounted; user and password calls are unimplemented, login succeeds for any
    // name, and the server name is empty.
    EXPECT_EQ(server.MountVolume(volume, nullptr, 0), -16049);
    int32_t id = 0;
    EXPECT_EQ(server.Get()->getUserID("someone", id), -16063);
    EXPECT_EQ(server.Get()->setPassword("someone", "a", "b"), -16063);
    EXPECT_EQ(server.Get()->login("someone", "secret"), 0);
    char name[4] = {'x'};
    EXPECT_EQ(server.Get()->getServerName(name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace lumora
