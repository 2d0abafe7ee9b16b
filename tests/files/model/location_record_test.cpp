/*
 * Checks that an entry writes its host tag and full path into an AVTree record, and that the local
 * server finds the same entry from that record. The volume's mount record carries the same host
 * tag. Records from another host, or missing the tag, give -16019; a path of the wrong type gives
 * -16052; a failed lookup leaves the handle empty.
 */
#include "files/model/location_record.h"

#include <gtest/gtest.h>

#include <string>

#include "files/model/sse_volume.h"
#include "temp_folder.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

using LocationRecordTest = testing::TempFolderTest;

TEST_F(LocationRecordTest, FindsTheEntryItWasWrittenFor) {
    makeFile("f");
    DirEntryHandle entry = entryOf(pathOf("f"));
    AVTree record("entryInformation");
    ASSERT_EQ(entry.GetDirEntryInformation(&record), 0);
    EXPECT_EQ(record.Get("OperatingSystem")->GetUInt32(), 0x57496F73u);
    EXPECT_EQ(record.Get("FullPathName")->GetString(), pathOf("f"));

    // Server type 0 creates the local server.
    ServerHandle server(0);
    DirEntryHandle found;
    ASSERT_EQ(server.GetDirectoryEntry(found, &record), 0);
    std::string path;
    found.GetPathName(path);
    EXPECT_EQ(path, pathOf("f"));

    SSE_VOLUME volume;
    // The mount record is expected to carry the same host tag as the entry record.
    ASSERT_EQ(entry.GetVolume(volume), 0);
    AVTree mount("mount");
    EXPECT_EQ(volume.Get()->getVolumeMountInfo(&mount), 0);
    EXPECT_EQ(mount.Get("OperatingSystem")->GetUInt32(), 0x57496F73u);
}

TEST_F(LocationRecordTest, RefusesRecordsOfOtherHostsAndMalformedOnes) {
    AVTree foreign("r");
    foreign.SetInt("OperatingSystem", 0);
    foreign.SetString("FullPathName", pathOf("f"));
    AVTree missing("r");
    missing.SetString("FullPathName", pathOf("f"));
    AVTree wrongType("r");
    wrongType.SetInt("OperatingSystem", 0x57496F73);
    wrongType.SetInt("FullPathName", 3);
    const struct {
        AVTree* record;
        int32_t code;
    } cases[] = {{&foreign, -16019}, {&missing, -16019}, {&wrongType, -16052}};
    ServerHandle server(0);
    for (const auto& c : cases) {
        DirEntryHandle found;
        EXPECT_EQ(server.GetDirectoryEntry(found, c.record), c.code);
        EXPECT_TRUE(found.IsEmpty());
    }
}

}  // namespace
}  // namespace lumora
