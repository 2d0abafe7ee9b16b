/*
 * Checks the reference-counted handles over directory entries, channels, servers and volumes. An
 * empty handle answers -16033 (the code ENOMEM maps to) for operations, and neutral values for
 * queries. Copies share one object, tracked through the live-object total, until the last handle
 * goes. A new local entry is not empty but reports -16041.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "files/model/dir_entry_handle.h"
#include "files/model/file_channel_handle.h"
#include "files/model/live_objects.h"
#include "files/model/server_handle.h"
#include "files/model/sse_volume.h"
#include "files/posix/posix_dir_entry.h"

namespace lumora {
namespace {

TEST(EmptyHandles, AnswerOutOfMemoryOrNeutralValues) {
    DirEntryHandle entry(3);  // no file system is registered for type 3
    ASSERT_TRUE(entry.IsEmpty());
    char name[16];
    bool flag = true;
    uint64_t size = 1;
    DirEntryHandle out;
    EXPECT_EQ(entry.GetName(name, sizeof name), -16033);
    EXPECT_EQ(entry.IsDirectory(flag), -16033);
    EXPECT_EQ(entry.GetLogicalSize(size), -16033);
    EXPECT_EQ(entry.Lookup("x", out, 1), -16033);
    EXPECT_EQ(entry.Remove(), -16033);
    EXPECT_EQ(entry.CheckValidQuiet(), -16033);
    EXPECT_FALSE(entry.VolumeHasAttribute(0xFFFFFFFF));
    EXPECT_EQ(entry.GetVolumeType(), 0);
    EXPECT_EQ(entry.GetVolumeAttributes(), 0u);
    // The segment size is 1073741824 (2^30) even without an object.
    EXPECT_EQ(entry.GetMaxSegmentSize(), 1073741824);

    FileChannelHandle channel;
    uint32_t done = 7;
    EXPECT_EQ(channel.Read(name, sizeof name, done), -16033);
    // The count is set to 0 even though the read fails.
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(channel.Write(name, sizeof name), -16033);
    EXPECT_EQ(channel.Close(), -16033);
    EXPECT_FALSE(channel.VolumeHasAttribute(1));
    EXPECT_EQ(channel.GetMaxSegmentSize(), 1073741824);

    ServerHandle server(1);  // no creator for type 1
    EXPECT_TRUE(server.IsEmpty());
    EXPECT_EQ(server.Lookup("/", out, 1), -16033);
    // No result is checked; releasing volumes on an empty server only has to return.
    server.ReleaseVolumes();

    SSE_VOLUME volume;
    // Left uninitialised because only the return code is checked.
    uint64_t a, b, c, d;
    EXPECT_EQ(volume.GetCapacity(a, b, c, d), -16033);
    EXPECT_FALSE(volume.CheckAttrib(0));
}

TEST(Handles, ShareAnObjectUntilTheLastOneGoes) {
    // The baseline keeps objects left alive by other tests out of the count.
    const int32_t liveBefore = LiveObjectTotal(ObjectKind::DirEntry, false);
    {
        DirEntryHandle first(new PosixDirEntry);
        DirEntryHandle second = first;
        EXPECT_EQ(first.Get()->accessors(), 2);
        // Releasing one handle drops the count to 1 while the object stays alive through the
        // other.
        first.Release();
        EXPECT_TRUE(first.IsEmpty());
        EXPECT_EQ(second.Get()->accessors(), 1);
        EXPECT_EQ(LiveObjectTotal(ObjectKind::DirEntry, false), liveBefore + 1);
        const auto& same = second;
        // Self-assignment must not release the object before taking it back, or the count would
        // pass through zero.
        second = same;  // assigning the held object changes nothing
        EXPECT_EQ(second.Get()->accessors(), 1);
    }
    // Once the last handle is destroyed, the object is freed and the total returns to the
    // baseline.
    EXPECT_EQ(LiveObjectTotal(ObjectKind::DirEntry, false), liveBefore);
}

TEST(Handles, ANewEntryOfTheLocalTypeIsEmptyAndNotInitialised) {
    // Type 14 is the slot that holds the local file system in the registry.
    DirEntryHandle entry(14);
    ASSERT_FALSE(entry.IsEmpty());
    bool exists = true;
    EXPECT_EQ(entry.CheckValidQuiet(), -16041);
    EXPECT_EQ(entry.Exists(exists), -16041);
    // Exists clears the flag even though it fails.
    EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace lumora
