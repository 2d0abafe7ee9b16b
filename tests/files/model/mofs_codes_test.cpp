/*
 * Checks the text for each MOFS status code, including codes that share a text and unassigned ones
 * that read "Unknown error". Also checks the volume and server type names and when setError writes
 * a note to debug output.
 */
#include "files/model/mofs_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "files/model/dir_entry_handle.h"
#include "files/model/fs_types.h"
#include "files/posix/posix_dir_entry.h"
#include "runtime/debug_output.h"

namespace lumora {
namespace {

TEST(MofsErrorName, ReadsTheTextOfEachCode) {
    // -16005 and -16009 share one text, as do -16042 and -16049; codes above 0 or below -16073,
    // and unassigned ones inside that span, read "Unknown error".
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "No error"},
        {-16000, "Access denied"},
        {-16005, "Block out of bounds"},
        {-16009, "Block out of bounds"},
        {-16042, "Volume not found"},
        {-16049, "Volume not found"},
        {-16021, "File name to long"},
        {-16052, "Unknown error"},
        {-16029, "Unknown error"},
        {-16072, "Unknown error"},
        {-16073, "The drive has no disk in it"},
        {-16074, "Unknown error"},
        {-15999, "Unknown error"},
        {5, "Unknown error"},
    };
    for (const auto& c : cases) EXPECT_STREQ(MofsErrorName(c.code), c.text) << c.code;
}

TEST(TypeNames, NameKnownTypesAndFlagTheRest) {
    EXPECT_STREQ(VolumeTypeName(14), "VT_NTFS");
    EXPECT_STREQ(VolumeTypeName(1), "VT_LOCAL");
    EXPECT_STREQ(VolumeTypeName(0), "VT_MOFS_UNKNOWN");
    // Only some numbers have names: 14 and 1 do, while 0 and 15 get the unknown name.
    EXPECT_STREQ(VolumeTypeName(15), "VT_MOFS_UNKNOWN");
    EXPECT_STREQ(ServerTypeName(4), "ST_NT_LOCAL");
    EXPECT_STREQ(ServerTypeName(8), "ST_SERVER_UNKNOWN");
}

TEST(SetError, ReportsFailuresButNotMissingFilesOrVolumes) {
    DirEntryHandle entry(new PosixDirEntry);
    // Success, a missing file (-16019) and a missing volume (-16049) are returned unchanged with
    // no note written.
    for (int32_t silent : {0, -16019, -16049}) {
        DebugOutputCapture capture;
        EXPECT_EQ(entry.Get()->setError(silent), silent);
        EXPECT_EQ(capture.Text(), "") << silent;
    }
    DebugOutputCapture capture;
    EXPECT_EQ(entry.Get()->setError(-16000), -16000);
    EXPECT_NE(capture.Text().find("Access denied"), std::string::npos) << capture.Text();
    // The object keeps the last code it was given.
    EXPECT_EQ(entry.Get()->lastStatus(), -16000);
}

TEST(SetError, QuietObjectsWriteNoNotes) {
    DirEntryHandle entry(new PosixDirEntry);
    // Quiet mode suppresses the note even for a code that would otherwise be logged.
    entry.Get()->setQuiet(true);
    DebugOutputCapture capture;
    EXPECT_EQ(entry.Get()->setError(-16063), -16063);
    EXPECT_EQ(capture.Text(), "");
}

}  // namespace
}  // namespace lumora
