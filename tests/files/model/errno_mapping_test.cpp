/*
 * Checks the errno-to-MOFS table in both I/O directions. No errno from 0 to 199 may map to success
 * or to a positive code. Last_to_MOFS_Error must log failures except ENOENT and keep the raw errno
 * on the entry.
 */
#include "files/model/errno_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/model/dir_entry_handle.h"
#include "files/posix/posix_dir_entry.h"
#include "runtime/debug_output.h"

namespace lumora {
namespace {

TEST(MofsCodeFromErrno, MapsEachHostError) {
    // Most errors map the same either way; EIO, 0 and unlisted errors such as EPROTO fall to a
    // generic code that differs by direction: -16053 for reads, -16054 for writes.
    const struct {
        int error;
        int32_t read;
        int32_t write;
    } cases[] = {
        {ENOENT, -16019, -16019},    {ENOTDIR, -16019, -16019},    {ENAMETOOLONG, -16021, -16021},
        {EACCES, -16000, -16000},    {EPERM, -16000, -16000},      {ENOMEM, -16033, -16033},
        {EROFS, -16048, -16048},     {EEXIST, -16027, -16027},     {EINVAL, -16071, -16071},
        {ENOSYS, -16063, -16063},    {EOPNOTSUPP, -16063, -16063}, {ENOTEMPTY, -16040, -16040},
        {ENOSPC, -16006, -16006},    {EDQUOT, -16006, -16006},     {EFBIG, -16006, -16006},
        {ENOMEDIUM, -16073, -16073}, {EBUSY, -16056, -16056},      {ETXTBSY, -16056, -16056},
        {EIO, -16053, -16054},       {0, -16053, -16054},          {EPROTO, -16053, -16054},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MofsCodeFromErrno(c.error, IoDirection::Read), c.read) << c.error;
        EXPECT_EQ(MofsCodeFromErrno(c.error, IoDirection::Write), c.write) << c.error;
    }
}

TEST(MofsCodeFromErrno, NeverAnswersSuccessOrAPositiveCode) {
    // The range includes 0, which still maps to a failure code.
    for (int error = 0; error < 200; ++error) {
        EXPECT_LT(MofsCodeFromErrno(error, IoDirection::Read), 0) << error;
        EXPECT_LT(MofsCodeFromErrno(error, IoDirection::Write), 0) << error;
    }
}

TEST(LastToMofsError, WritesTheFailureLineExceptForMissingFiles) {
    DirEntryHandle entry(new PosixDirEntry);
    {
        // The capture is scoped, so it holds only what the ENOENT call wrote.
        DebugOutputCapture capture;
        EXPECT_EQ(Last_to_MOFS_Error(*entry.Get(), ENOENT, IoDirection::Read, "lookup"), -16019);
        EXPECT_EQ(capture.Text(), "");
    }
    DebugOutputCapture capture;
    EXPECT_EQ(Last_to_MOFS_Error(*entry.Get(), EACCES, IoDirection::Read, "open"), -16000);
    EXPECT_NE(capture.Text().find("Last_to_MOFS_Error: open, File: "), std::string::npos);
    EXPECT_NE(capture.Text().find("err: -16000"), std::string::npos);
    // The entry keeps the raw errno alongside the mapped code.
    EXPECT_EQ(entry.Get()->osRetval(), EACCES);
}

}  // namespace
}  // namespace lumora
