/*
 * Checks that file copies, tree copies, versioned copies and long-path lookups fail without
 * harming what is already at the destination: existing files, folders and links survive, and no
 * partial file is left behind. The fixture mounts a small tmpfs under the temporary folder so that
 * a destination can run out of room. Tests that need the mount skip when it fails, and one test
 * falls back to a file-size limit instead. Errors are compared by the code in the BR_X each call
 * raises, read through codeOf. Folder contents are compared through the sorted names that namesIn
 * returns.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"
#include "runtime/errors.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Error codes the copies are expected to raise, compared against BR_X::GetCode.
constexpr int32_t kNoRoomOnDisk = -16037;
constexpr int32_t kNotAFile = -16062;
constexpr int32_t kNameExists = -16027;
constexpr int32_t kNameTooLong = -16021;
// 256 KiB is the tmpfs size. The sources written below are twice this, so they can never fit on
// it.
constexpr uint64_t kSmallVolumeBytes = 256 * 1024;

// Reads the whole file as bytes. A missing file gives an empty string because the stream just
// fails.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorts the names so comparisons do not depend on the directory's listing order.
// directory_iterator throws if the folder does not exist.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The code a call raises, or 0 when it returns.
template <class Call>
int32_t codeOf(Call call) {
    // Only BR_X is caught. Any other exception escapes and fails the test.
    try {
        call();
    } catch (const BR_X& error) {
        return error.GetCode();
    }
    return 0;
}

/// A temporary folder with, where the test may mount one, a small tmpfs "small" inside it:
/// a file system of its own, nearly full as soon as a test writes to it.
class CopySafetyTest : public testing::TempFolderTest {
  protected:
    // Mounting needs privileges the test may not have, so a failed mount is only recorded in
    // mounted_, not asserted. small_ then stays a plain empty folder inside root_.
    void SetUp() override {
        TempFolderTest::SetUp();
        small_ = root_ / "small";
        fs::create_directory(small_);
        const std::string options = "size=" + std::to_string(kSmallVolumeBytes);
        // For example, options becomes "size=262144".
        mounted_ = ::mount("tmpfs", small_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }

    void TearDown() override {
        // MNT_DETACH detaches the mount at once, even if something still uses it, before the base
        // fixture runs its own teardown.
        if (mounted_) ::umount2(small_.c_str(), MNT_DETACH);
        TempFolderTest::TearDown();
    }

    // Wraps CopyFile with a fresh status, so a test only sees whether the copy raises.
    void copyFile(const fs::path& from, const fs::path& to) {
        FileCopyStatus status;
        FileUtilities::CopyFile(FileSpec(from.string()), FileSpec(to.string()), status);
    }

    void copyTree(const fs::path& from, const fs::path& to) {
        FileCopyStatus status;
        FileUtilities::CopyTree(FileSpec(from.string()), FileSpec(to.string()), status);
    }

    fs::path small_;
    bool mounted_ = false;
};

// A file may replace neither a folder nor a link to a folder. Each attempt must raise kNotAFile
// and leave both entries in place, with no stray file beside them.
TEST_F(CopySafetyTest, FailedCopyKeepsAFolderOrALinkAtTheDestination) {
    makeFile("source", "data");
    fs::create_directory(root_ / "folder");
    fs::create_directory_symlink(root_ / "folder", root_ / "link");
    for (const char* name : {"folder", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(codeOf([&] { copyFile(root_ / "source", root_ / name); }), kNotAFile);
    }
    // symlink_status does not follow links, so these checks look at the entries themselves, not at
    // their targets.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(root_ / "folder")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root_ / "link")));
    // "small" is listed whether or not the tmpfs mounted, because SetUp always creates the folder.
    EXPECT_EQ(namesIn(root_), (std::vector<std::string>{"folder", "link", "small", "source"}));
}

// Both the single-file copy and the tree copy must refuse with kNoRoomOnDisk. The existing "old"
// and "tree/kept" keep their content, and nothing else appears on the volume.
TEST_F(CopySafetyTest, MeasuresTheDestinationsFileSystemBeforeTouchingIt) {
    if (!mounted_) GTEST_SKIP() << "no tmpfs can be mounted here";
    makeFile("big", std::string(2 * kSmallVolumeBytes, 'b'));
    std::ofstream(small_ / "old") << "old";
    fs::create_directory(small_ / "tree");
    std::ofstream(small_ / "tree" / "kept") << "kept";
    fs::create_directory(root_ / "tree");
    // The source tree's file is twice the volume size, so it cannot replace the small "kept"
    // already there.
    makeFile("tree/kept", std::string(2 * kSmallVolumeBytes, 'n'));

    EXPECT_EQ(codeOf([&] { copyFile(root_ / "big", small_ / "old"); }), kNoRoomOnDisk);
    EXPECT_EQ(contentOf(small_ / "old"), "old");
    EXPECT_EQ(codeOf([&] { copyTree(root_ / "tree", small_ / "tree"); }), kNoRoomOnDisk);
    EXPECT_EQ(contentOf(small_ / "tree" / "kept"), "kept");
    EXPECT_EQ(namesIn(small_), (std::vector<std::string>{"old", "tree"}));
}

TEST_F(CopySafetyTest, WriteFailingPartWayKeepsTheOldFileAndLeavesNoPartialFile) {
    fs::path folder = small_;
    // saved is filled only on the fallback path and restored only there.
    rlimit saved{};
    if (!mounted_) {
        // Without a small file system, a file-size limit makes the writes fail instead.
        folder = root_;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered, so the saved limits can be put back afterwards.
        rlimit limited = saved;
        limited.rlim_cur = kSmallVolumeBytes;
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored above, a write past the limit fails with an error instead of
        // killing the process, and the copy must report that error.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    makeFile("big", std::string(2 * kSmallVolumeBytes, 'b'));
    std::ofstream(folder / "old") << "old";
    FileCopyStatus status;
    const int32_t code = codeOf([&] {
        FileUtilities::CopyFileContents(FileSpec(pathOf("big")),
                                        FileSpec((folder / "old").string()), nullptr, 0, false,
                                        status);
    });
    // Restored right after the call, so later writes in this process are not limited.
    if (!mounted_) ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_NE(code, 0);
    EXPECT_EQ(contentOf(folder / "old"), "old");
    // On tmpfs only "old" may remain. In the fallback, small_ is the unmounted empty folder and
    // must stay empty.
    EXPECT_EQ(namesIn(small_).size(), mounted_ ? 1u : 0u);
}

// The volume is remounted read-only after "old" is written. Replacing "old" and creating a new
// name must both raise, leaving "old" unchanged and no new entry.
TEST_F(CopySafetyTest, ReadOnlyFolderRefusesTheCopyAndKeepsItsFile) {
    if (!mounted_) GTEST_SKIP() << "no tmpfs can be mounted here";
    makeFile("source", "new");
    std::ofstream(small_ / "old") << "old";
    // MS_REMOUNT changes the flags of the existing mount, so the source and type arguments are
    // passed as nullptr.
    ASSERT_EQ(::mount(nullptr, small_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_NE(codeOf([&] { copyFile(root_ / "source", small_ / "old"); }), 0);
    EXPECT_NE(codeOf([&] { copyFile(root_ / "source", small_ / "new"); }), 0);
    EXPECT_EQ(contentOf(small_ / "old"), "old");
    EXPECT_EQ(namesIn(small_), (std::vector<std::string>{"old"}));
}

// Links of every kind here (dangling, self-referring, to a file, to a folder) must come out as
// links with the same target text. The copy must then go on to the entries after them, such as
// f.txt.
TEST_F(CopySafetyTest, TreeCopyCopiesLinksAsLinksAndGoesOn) {
    fs::create_directories(root_ / "from" / "sub");
    makeFile("from/a.txt", "a");
    makeFile("from/sub/z.txt", "z");
    fs::create_directory(root_ / "outside");
    fs::create_symlink(root_ / "nowhere", root_ / "from" / "b-dangling");
    // The link points at itself, so following it would fail with a loop.
    fs::create_symlink(root_ / "from" / "c-loop", root_ / "from" / "c-loop");
    fs::create_symlink(root_ / "from" / "a.txt", root_ / "from" / "d-file");
    fs::create_directory_symlink(root_ / "outside", root_ / "from" / "e-folder");
    makeFile("from/f.txt", "f");

    copyTree(root_ / "from", root_ / "to");

    EXPECT_EQ(namesIn(root_ / "to"),
              (std::vector<std::string>{"a.txt", "b-dangling", "c-loop", "d-file", "e-folder",
                                        "f.txt", "sub"}));
    for (const char* link : {"b-dangling", "c-loop", "d-file", "e-folder"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root_ / "to" / link)));
        // Comparing read_symlink on both sides checks the stored target text, not what it resolves
        // to.
        EXPECT_EQ(fs::read_symlink(root_ / "to" / link), fs::read_symlink(root_ / "from" / link));
    }
    EXPECT_EQ(contentOf(root_ / "to" / "f.txt"), "f");
    EXPECT_EQ(contentOf(root_ / "to" / "sub" / "z.txt"), "z");
    // The folder link was not followed, so nothing was written into its target.
    EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}

TEST_F(CopySafetyTest, VersionedCopyNeverOverwritesAnEarlierBackup) {
    makeFile("title.ses", "second");
    makeFile("title.ses.v1", "first");
    FileCopyStatus status;
    // Version 1 is already taken, so the copy raises kNameExists rather than replacing the backup.
    EXPECT_EQ(codeOf([&] { FileUtilities::CopyToVersionedName(pathOf("title.ses"), 1, status); }),
              kNameExists);
    EXPECT_EQ(contentOf(root_ / "title.ses.v1"), "first");
    // A free version number succeeds and returns the path of the new copy.
    EXPECT_EQ(FileUtilities::CopyToVersionedName(pathOf("title.ses"), 2, status),
              pathOf("title.ses.v2"));
    EXPECT_EQ(contentOf(root_ / "title.ses.v2"), "second");
}

/// Removes a tree below an open folder, one level at a time, whatever its paths' lengths.
void removeBelow(int folder) {
    // Opening "." gives a second descriptor for fdopendir to own, because closedir closes it. The
    // caller's descriptor therefore stays open. All names are collected before any removal, so
    // deleting never disturbs the readdir stream.
    std::vector<std::string> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DIR* stream = ::fdopendir(listing)) {
        while (const dirent* child = ::readdir(stream)) {
            const std::string name = child->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(stream);
    }
    for (const std::string& name : names) {
        // Every call is relative to a descriptor, so no call ever receives more than one path
        // component. An entry that cannot be opened as a folder is unlinked as a file.
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (inner >= 0) {
            removeBelow(inner);
            ::close(inner);
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

// Builds a path longer than PATH_MAX through descriptors, since no single call could take the
// whole path. Exists must raise kNameTooLong rather than answer missing, and DeleteTree must raise
// it too.
TEST_F(CopySafetyTest, PathLongerThanTheHostTakesIsRefusedNeverReportedMissing) {
    const std::string level(200, 'd');
    std::string longPath = pathOf("deep");
    fs::create_directory(longPath);
    int folder = ::open(longPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // Each pass adds 201 characters (a slash and a 200-character name). The loop ends once
    // longPath first exceeds PATH_MAX.
    while (longPath.size() <= PATH_MAX) {
        ASSERT_EQ(::mkdirat(folder, level.c_str(), 0777), 0);
        const int inner = ::openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = inner;
        longPath += "/" + level;
    }
    const int file = ::openat(folder, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    ::close(file);
    ::close(folder);

    // codeOf discards the lambda's bool result. Only the raised code matters.
    EXPECT_EQ(codeOf([&] { return FileSpec(longPath + "/f").Exists(); }), kNameTooLong);
    EXPECT_EQ(codeOf([&] { FileSpec(pathOf("deep")).DeleteTree(); }), kNameTooLong);
    // The refusal happened before the top folder was removed.
    EXPECT_TRUE(fs::exists(root_ / "deep"));

    // Removed by descriptor, level by level, so the over-long path is gone before the temporary
    // folder is cleaned up.
    const int deep = ::open(pathOf("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeBelow(deep);
    ::close(deep);
}

}  // namespace
}  // namespace lumora
