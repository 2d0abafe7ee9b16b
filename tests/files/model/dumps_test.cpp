/*
 * Opens a channel on a temporary file, fetches its volume and a local server, and checks the text
 * each object's dump writes. Each dump shows the base-class lines, indented by the given amount,
 * then the concrete class name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "files/model/file_channel_handle.h"
#include "files/model/sse_volume.h"
#include "temp_folder.h"

namespace lumora {
namespace {

using DumpTest = testing::TempFolderTest;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DumpTest, PrintsTheBaseLinesThenTheClassOfEachObject) {
    makeFile("f", "abc");
    DirEntryHandle entry = entryOf(pathOf("f"));
    FileChannelHandle channel;
    uint32_t permission = 0x1;
    ASSERT_EQ(entry.Open(permission, channel), 0);
    SSE_VOLUME volume;
    ASSERT_EQ(entry.GetVolume(volume), 0);
    ServerHandle server(0);

    std::ostringstream channelOut;
    EXPECT_EQ(channel.Get()->dump(channelOut, 2, false), 0);
    const std::string channelDump = channelOut.str();
    // "  PosixFileChannel\n" is 19 characters, so finding it at size minus 19 proves the class
    // name is the last line written.
    EXPECT_EQ(channelDump.rfind("  PosixFileChannel\n"), channelDump.size() - 19);
    EXPECT_TRUE(has(channelDump, "  BASE_FILE_CHANNEL\n"));
    // The channel's flags read 0x00008001 after opening with permission 0x1.
    EXPECT_TRUE(has(channelDump, "     flags:              0x00008001\n"));

    std::ostringstream entryOut;
    // With the third argument true, the entry dump also nests its volume's dump six columns
    // further in.
    EXPECT_EQ(entry.Get()->dump(entryOut, 0, true), 0);
    const std::string entryDump = entryOut.str();
    EXPECT_TRUE(has(entryDump, "BASE_DIR_ENTRY\n"));
    EXPECT_TRUE(has(entryDump, "      BASE_VOLUME\n"));  // the volume, six further in
    EXPECT_TRUE(has(entryDump, "   mFullPath: " + pathOf("f") + "\n"));

    std::ostringstream volumeOut;
    EXPECT_EQ(volume.Get()->dump(volumeOut, 0, false), 0);
    const std::string volumeDump = volumeOut.str();
    EXPECT_TRUE(has(volumeDump, "   Volume Type:        VT_NTFS\n"));
    EXPECT_TRUE(has(volumeDump, "   Volume Features:    0x00071009\n"));
    EXPECT_TRUE(has(volumeDump, "PosixVolume\n"));

    std::ostringstream serverOut;
    EXPECT_EQ(server.Get()->dump(serverOut, 0, false), 0);
    const std::string serverDump = serverOut.str();
    // The local server reports one volume in its static count.
    EXPECT_TRUE(has(serverDump, "   staticNumVols:      0x00000001\n"));
    EXPECT_TRUE(has(serverDump, "   Server Type:        ST_NT_LOCAL\n"));
}

}  // namespace
}  // namespace lumora
