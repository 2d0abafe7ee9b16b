/*
 * Drives DirEntryHandle over real files in a scratch folder, covering names and paths, opening,
 * listing, creating, moving, removing, dates, attributes, sizes and the slots the host does not
 * support. Most calls return an int32_t code, 0 on success and a negative value otherwise, and
 * write their answer into an out parameter; the tests check both. Here entryOf is used for paths
 * that exist. lookup also yields a handle for a path that is not there yet, which is the start for
 * CreateFile, CreateDirectoryNamed and the failure cases.
 */
#include "files/posix/posix_dir_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/model/file_channel_handle.h"
#include "files/model/mofs_date.h"
#include "runtime/debug_output.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using PosixDirEntryTest = testing::TempFolderTest;

// Fixed user id that the forked child in AFailedListingSaysSoOnTheDebugOutput switches to, so that
// an administrator loses the rights that would let it read a folder with no permissions.
constexpr uid_t kNobody = 65534;

// Reads an entry's name through a 256-byte buffer and also expects the call to succeed, so a
// failing GetName shows up as a test failure rather than as unset text.
std::string nameOf(const DirEntryHandle& entry) {
    char name[256];
    EXPECT_EQ(entry.GetName(name, sizeof name), 0);
    return name;
}

TEST_F(PosixDirEntryTest, NamesEntriesAndTheirParents) {
    fs::create_directory(root_ / "a");
    makeFile("a/file.txt");
    DirEntryHandle file = entryOf(pathOf("a/file.txt"));
    EXPECT_EQ(nameOf(file), "file.txt");
    // file.txt has 8 characters, yet a 9-byte buffer is refused and 10 bytes are enough: GetName
    // needs one byte more than the name plus its terminator.
    char small[9];
    EXPECT_EQ(file.GetName(small, sizeof small), -16021);
    char exact[10];
    EXPECT_EQ(file.GetName(exact, sizeof exact), 0);

    char16_t wide[64];
    EXPECT_EQ(file.GetNameW(wide, 64), 0);
    EXPECT_EQ(std::u16string(wide), u"file.txt");
    std::vector<char16_t> full(4096);
    ASSERT_EQ(file.GetPathNameW(static_cast<int32_t>(full.size()), full.data()), 0);
    const std::string expected = pathOf("a/file.txt");
    EXPECT_EQ(std::u16string(full.data()), std::u16string(expected.begin(), expected.end()));
    // With room for 4 units, GetPathNameW reports the shortfall but still writes the first 3
    // characters and a terminator, as the next check reads back.
    char16_t cut[4];
    EXPECT_EQ(file.GetPathNameW(4, cut), -16021);
    EXPECT_EQ(std::u16string(cut), std::u16string(expected.begin(), expected.begin() + 3));

    DirEntryHandle parent;
    ASSERT_EQ(file.GetParent(parent), 0);
    std::string path;
    parent.GetPathName(path);
    EXPECT_EQ(path, pathOf("a"));
    bool flag = false;
    EXPECT_EQ(parent.IsDirectory(flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(file.IsDirectory(flag), 0);
    EXPECT_FALSE(flag);

    // The volume root has an empty name and is its own parent, so walking upward from it stops at
    // /.
    DirEntryHandle root = entryOf("/");
    EXPECT_EQ(root.IsVolumeRoot(flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(nameOf(root), "");
    DirEntryHandle rootParent;
    ASSERT_EQ(root.GetParent(rootParent), 0);
    rootParent.GetPathName(path);
    EXPECT_EQ(path, "/");
    ASSERT_EQ(root.GetPathNameW(static_cast<int32_t>(full.size()), full.data()), 0);
    EXPECT_EQ(std::u16string(full.data()), u"/");
}

TEST_F(PosixDirEntryTest, HandlesPathsLongerThanAnyFixedBuffer) {
    std::string relative;
    // 12 folder names of 40 letters each, joined by 11 slashes, give a 491-character relative
    // path; with /leaf.txt and the scratch root in front, the full path passes 500.
    for (int i = 0; i < 12; ++i) relative += (i == 0 ? "" : "/") + std::string(40, 'a' + i);
    fs::create_directories(root_ / relative);
    makeFile(relative + "/leaf.txt", "x");
    const std::string full = pathOf(relative + "/leaf.txt");
    ASSERT_GT(full.size(), 500u);

    DirEntryHandle file = entryOf(full);
    std::string path;
    EXPECT_EQ(file.GetPathName(path), 0);
    EXPECT_EQ(path, full);
    int32_t length = 0;
    EXPECT_EQ(file.Get()->getPathNameLengthW(length), 0);
    EXPECT_EQ(static_cast<std::size_t>(length), full.size());
    uint64_t size = 0;
    EXPECT_EQ(file.GetLogicalSize(size), 0);
    EXPECT_EQ(size, 1u);
    // A buffer exactly as long as the path is still refused by the narrow GetPathName.
    std::vector<char> small(full.size());
    EXPECT_EQ(file.GetPathName(static_cast<int32_t>(small.size()), small.data()), -16021);
}

TEST_F(PosixDirEntryTest, OpensOnlyWithAValidPermission) {
    makeFile("data.bin", "12345");
    fs::create_directory(root_ / "folder");
    // Only regular files open: a FIFO would otherwise wait for a writer for ever.
    ASSERT_EQ(::mkfifo(pathOf("fifo").c_str(), 0666), 0);
    // Each row gives an entry, a permission word and the code open must return; on the regular
    // file only 0x0001, 0x8003 and 0x0233 succeed.
    const struct {
        std::string name;
        uint32_t permission;
        int32_t code;
    } cases[] = {
        {"data.bin", 0x0000, -16000}, {"data.bin", 0x4001, -16071}, {"data.bin", 0x0004, -16071},
        {"data.bin", 0x0401, -16063}, {"folder", 0x0001, -16062},   {"missing", 0x0001, -16019},
        {"data.bin", 0x0001, 0},      {"data.bin", 0x8003, 0},      {"data.bin", 0x0233, 0},
        {"fifo", 0x0001, -16062},     {"fifo", 0x0003, -16062},
    };
    for (const auto& c : cases) {
        DirEntryHandle entry;
        lookup(pathOf(c.name), entry);
        BASE_FILE_CHANNEL* opened = nullptr;
        // Starts at 77 so the check below proves open always writes granted: the requested
        // permission on success and 0 on failure.
        uint32_t granted = 77;
        EXPECT_EQ(entry.Get()->open(c.permission, opened, &granted), c.code)
            << c.name << " " << c.permission;
        FileChannelHandle channel(opened);
        // On failure open hands back no channel, so the handle built from opened stays empty.
        EXPECT_EQ(channel.IsEmpty(), c.code != 0);
        EXPECT_EQ(granted, c.code == 0 ? c.permission : 0u);
    }
}

TEST_F(PosixDirEntryTest, AFailedListingSaysSoOnTheDebugOutput) {
    fs::create_directory(root_ / "locked");
    // The root stays listable by group and others so the unprivileged child can reach locked,
    // whose own permissions are all removed.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root_ / "locked", fs::perms::none);
    // Permissions bind an administrator only under another identity: the listing then runs in
    // a child process that gives up its own.
    const bool administrator = ::geteuid() == 0;
    // Without administrator rights no fork happens and child is 0, so the same branch runs in the
    // test process and reports through EXPECT_TRUE instead of an exit code.
    const pid_t child = administrator ? ::fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 2 marks a failed identity switch, apart from 1 for a wrong result.
        if (administrator && ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(2);
        DirEntryHandle folder = entryOf(pathOf("locked"));
        DirEntryHandle entries[1];
        int32_t index = 0;
        int32_t count = 1;
        DebugOutputCapture capture;
        const int32_t code = folder.GetEntries(entries, index, count);
        // The listing must fail with -16000 and a count of 0, and must also write the error prefix
        // searched for here to the debug output.
        const bool said = capture.Text().find("Error getting entries : (13) ") != std::string::npos;
        const bool right = code == -16000 && count == 0 && said;
        if (!administrator) {
            EXPECT_TRUE(right) << code << " " << capture.Text();
            return;
        }
        ::_exit(right ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// GetEntries continues from index and serves every portion from the listing taken on the first
// call: a, b and c come first, then d and e, with bb left out, although GetEntryCount later counts
// all 6 files.
TEST_F(PosixDirEntryTest, ListsChildrenInPortionsFromOneSnapshot) {
    for (const char* name : {"a", "b", "c", "d", "e"}) makeFile(name);
    DirEntryHandle folder = entryOf(root_.string());
    DirEntryHandle entries[3];
    int32_t index = 0;
    int32_t count = 3;
    ASSERT_EQ(folder.GetEntries(entries, index, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(nameOf(entries[0]), "a");
    EXPECT_EQ(nameOf(entries[2]), "c");

    makeFile("bb");  // a file made mid-listing does not shift the rest of it
    count = 3;
    ASSERT_EQ(folder.GetEntries(entries, index, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nameOf(entries[0]), "d");
    EXPECT_EQ(nameOf(entries[1]), "e");

    int32_t total = 0;
    EXPECT_EQ(folder.GetEntryCount(total), 0);
    EXPECT_EQ(total, 6);
    count = 0;
    // Asking for zero entries succeeds and returns none.
    EXPECT_EQ(folder.GetEntries(entries, index, count), 0);
    EXPECT_EQ(count, 0);

    DirEntryHandle file = entryOf(pathOf("a"));
    index = 0;
    count = 1;
    // A file has no children, so listing one is refused.
    EXPECT_EQ(file.GetEntries(entries, index, count), -16039);
}

TEST_F(PosixDirEntryTest, CreatesNamedChildrenOnce) {
    DirEntryHandle folder = entryOf(root_.string());
    DirEntryHandle created;
    // CreateDirectory adds a named child and fills created; a repeated name or an empty one fails,
    // and a file cannot hold children.
    ASSERT_EQ(folder.CreateDirectory("sub", 0, created, 1), 0);
    EXPECT_TRUE(fs::is_directory(root_ / "sub"));
    bool exists = false;
    created.Exists(exists);
    EXPECT_TRUE(exists);
    EXPECT_EQ(folder.CreateDirectory("sub", 0, created, 1), -16027);
    EXPECT_EQ(folder.CreateDirectory("", 0, created, 1), -16071);

    DirEntryHandle file;
    // The path does not exist yet; CreateFile makes it, and a second CreateFile on the same path
    // fails with the same code as a repeated folder name.
    lookup(pathOf("sub/new.txt"), file);
    EXPECT_EQ(file.CreateFile(0), 0);
    EXPECT_TRUE(fs::is_regular_file(root_ / "sub/new.txt"));
    EXPECT_EQ(file.Exists(exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(file.CreateFile(0), -16027);

    DirEntryHandle nested;
    lookup(pathOf("sub/inner"), nested);
    EXPECT_EQ(nested.CreateDirectoryNamed(0), 0);
    EXPECT_EQ(nested.CreateDirectoryNamed(0), -16027);
    EXPECT_EQ(file.CreateDirectory("x", 0, created, 1), -16039);
}

TEST_F(PosixDirEntryTest, MovesWithoutReplacingAndFollowsTheMovedFile) {
    makeFile("one.txt", "1");
    makeFile("two.txt", "2");
    fs::create_directory(root_ / "dest");
    DirEntryHandle file = entryOf(pathOf("one.txt"));
    DirEntryHandle destination = entryOf(pathOf("dest"));

    // With a null destination Move renames in place, and it will not overwrite the existing
    // two.txt.
    EXPECT_EQ(file.Move(nullptr, "two.txt", 0), -16027);
    EXPECT_EQ(file.Move(nullptr, "", 0), -16071);
    // After the move the handle follows the file into dest, while the destination handle keeps its
    // own path.
    ASSERT_EQ(file.Move(&destination, "moved.txt", 0), 0);
    EXPECT_TRUE(fs::exists(root_ / "dest/moved.txt"));
    EXPECT_FALSE(fs::exists(root_ / "one.txt"));
    std::string path;
    file.GetPathName(path);
    EXPECT_EQ(path, pathOf("dest/moved.txt"));
    destination.GetPathName(path);
    EXPECT_EQ(path, pathOf("dest"));

    // This rename happens inside dest, the file's new folder, which proves the handle followed the
    // file.
    ASSERT_EQ(file.Move(nullptr, "renamed.txt", 0), 0);
    EXPECT_TRUE(fs::exists(root_ / "dest/renamed.txt"));
}

TEST_F(PosixDirEntryTest, RemovesFilesAndEmptyFolders) {
    makeFile("f");
    fs::create_directories(root_ / "full/inner");
    fs::create_directory(root_ / "empty");
    const struct {
        std::string name;
        int32_t code;
    } cases[] = {{"f", 0}, {"empty", 0}, {"full", -16040}, {"missing", -16019}};
    for (const auto& c : cases) {
        DirEntryHandle entry;
        lookup(pathOf(c.name), entry);
        EXPECT_EQ(entry.Remove(), c.code) << c.name;
        bool exists = true;
        entry.Exists(exists);
        EXPECT_FALSE(exists) << c.name;
    }
    EXPECT_FALSE(fs::exists(root_ / "f"));
    // The non-empty folder survives its failed removal on disk.
    EXPECT_TRUE(fs::exists(root_ / "full"));
}

TEST_F(PosixDirEntryTest, ReadsAndSetsDates) {
    makeFile("f", "x");
    DirEntryHandle file = entryOf(pathOf("f"));
    // Dates go through MofsDateFromUnixTime so that comparisons use the entry's own date form; the
    // backup date is date - 3600 so that it differs from the modified date.
    const int32_t date = MofsDateFromUnixTime(1700000000);
    ASSERT_EQ(file.SetModifiedDate(date), 0);
    ASSERT_EQ(file.SetBackupDate(date - 3600), 0);
    int32_t read = 0;
    EXPECT_EQ(file.GetModifiedDate(read), 0);
    EXPECT_EQ(read, date);
    EXPECT_EQ(file.GetBackupDate(read), 0);
    EXPECT_EQ(read, date - 3600);
    EXPECT_EQ(file.GetCreationDate(read), 0);
    EXPECT_NE(read, 0);
    // The creation date can be read but not set on this host.
    EXPECT_EQ(file.SetCreationDate(date), -16063);

    DirEntryHandle missing;
    lookup(pathOf("missing"), missing);
    EXPECT_EQ(missing.GetModifiedDate(read), -16019);
}

TEST_F(PosixDirEntryTest, MapsAttributesTheSameWayBothWays) {
    makeFile("plain");
    makeFile(".hidden");
    DirEntryHandle plain = entryOf(pathOf("plain"));
    DirEntryHandle hidden = entryOf(pathOf(".hidden"));
    // bits starts at 0xFF so the check sees GetAttributes overwrite it.
    uint16_t bits = 0xFF;
    EXPECT_EQ(plain.GetAttributes(bits), 0);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(hidden.GetAttributes(bits), 0);
    // The leading dot in the name alone makes the attribute 0x01.
    EXPECT_EQ(bits, 0x01);

    // 0x02, 0x04 and 0x01 are refused on a plain name, while 0x01 is accepted on .hidden, where
    // the name already carries it.
    EXPECT_EQ(plain.SetAttributes(0x02), -16063);
    EXPECT_EQ(plain.SetAttributes(0x01), -16063);
    EXPECT_EQ(plain.SetAttributes(0x04), -16063);
    EXPECT_EQ(hidden.SetAttributes(0x01), 0);
    ASSERT_EQ(plain.SetAttributes(0x20), 0);
    EXPECT_EQ(plain.GetAttributes(bits), 0);
    EXPECT_EQ(bits, 0x20);
    // After 0x20 the file can no longer be written, except by an administrator, whom the
    // permission bits do not bind.
    EXPECT_EQ(::access(pathOf("plain").c_str(), W_OK) == 0, ::geteuid() == 0);
}

TEST_F(PosixDirEntryTest, CopiesDatesAndAttributesWithoutMakingHiddenFilesReadOnly) {
    makeFile(".source");
    makeFile("copy");
    makeFile("locked");
    DirEntryHandle source = entryOf(pathOf(".source"));
    DirEntryHandle copy = entryOf(pathOf("copy"));
    const int32_t date = MofsDateFromUnixTime(1600000000);
    ASSERT_EQ(source.SetModifiedDate(date), 0);
    // CopyInfoFrom carries the modified date, but the hidden bit follows the name, so copy stays
    // at 0 although its source is hidden.
    ASSERT_EQ(copy.CopyInfoFrom(source), 0);
    int32_t read = 0;
    copy.GetModifiedDate(read);
    EXPECT_EQ(read, date);
    uint16_t bits = 0xFF;
    copy.GetAttributes(bits);
    EXPECT_EQ(bits, 0);

    DirEntryHandle locked = entryOf(pathOf("locked"));
    ASSERT_EQ(locked.SetAttributes(0x20), 0);
    ASSERT_EQ(copy.CopyInfoFrom(locked), 0);
    copy.GetAttributes(bits);
    EXPECT_EQ(bits, 0x20);
    // An empty handle is refused as a source.
    EXPECT_EQ(copy.CopyInfoFrom(DirEntryHandle()), -16033);
}

TEST_F(PosixDirEntryTest, KeepsNoFinderDataForksOrAliases) {
    makeFile("f", "abc");
    DirEntryHandle file = entryOf(pathOf("f"));
    uint8_t info[32];
    uint8_t extended[16];
    // Both buffers are filled with 0xAA so that the count of zeros proves GetFinderInfo cleared
    // them entirely.
    std::fill(std::begin(info), std::end(info), 0xAA);
    std::fill(std::begin(extended), std::end(extended), 0xAA);
    EXPECT_EQ(file.GetFinderInfo(info, extended), 0);
    EXPECT_EQ(std::count(std::begin(info), std::end(info), 0), 32);
    EXPECT_EQ(std::count(std::begin(extended), std::end(extended), 0), 16);
    // Setting Finder info is refused even with a null extended buffer.
    EXPECT_EQ(file.SetFinderInfo(info, nullptr), -16063);
    uint64_t size = 1;
    EXPECT_EQ(file.GetRsrcLogicalSize(size), 0);
    EXPECT_EQ(size, 0u);
    bool alias = true;
    EXPECT_EQ(file.IsAlias(alias), 0);
    EXPECT_FALSE(alias);
    DirEntryHandle target;
    // A plain file is no alias, so resolving it fails with the same code as a missing entry.
    EXPECT_EQ(file.ResolveAlias(target), -16019);
    // Neither of the two bits combined here is reported for the volume.
    EXPECT_FALSE(file.VolumeHasAttribute(0x80 | 0x100));
    // Aliases are symbolic links: the bit that lets a walk resolve them.
    EXPECT_TRUE(file.VolumeHasAttribute(0x20000));
    EXPECT_TRUE(file.VolumeHasAttribute(0x10000));
}

TEST_F(PosixDirEntryTest, SizesFilesButNotFolders) {
    makeFile("f", std::string(1000, 'x'));
    DirEntryHandle file = entryOf(pathOf("f"));
    uint64_t size = 0;
    EXPECT_EQ(file.GetLogicalSize(size), 0);
    EXPECT_EQ(size, 1000u);
    ASSERT_EQ(file.SetLogicalSize(10, false), 0);
    EXPECT_EQ(fs::file_size(root_ / "f"), 10u);
    // 5000000000 is more than 32 bits can hold, so the size has to pass through SetLogicalSize and
    // GetLogicalSize as a 64-bit value.
    ASSERT_EQ(file.SetLogicalSize(5000000000ull, true), 0);
    EXPECT_EQ(file.GetLogicalSize(size), 0);
    EXPECT_EQ(size, 5000000000ull);

    DirEntryHandle folder = entryOf(root_.string());
    // Folders have no size: both size queries refuse a folder with the same code that opening a
    // folder gives.
    EXPECT_EQ(folder.GetLogicalSize(size), -16062);
    EXPECT_EQ(folder.GetRsrcLogicalSize(size), -16062);
}

TEST_F(PosixDirEntryTest, AnswersDefaultsForSlotsTheHostLacks) {
    makeFile("f");
    DirEntryHandle file = entryOf(pathOf("f"));
    DirEntryHandle folder = entryOf(root_.string());
    uint8_t ufid[16];
    // getUFID refuses a folder outright; on a file it reports an unimplemented slot and names, in
    // the debug output, the source file that refused it.
    EXPECT_EQ(folder.Get()->getUFID(ufid), -16062);
    {
        DebugOutputCapture capture;
        EXPECT_EQ(file.Get()->getUFID(ufid), -16063);
        EXPECT_NE(capture.Text().find("not implemented for VT_NTFS!!"), std::string::npos);
        EXPECT_NE(capture.Text().find("File: \"files/model/base_dir_entry.cpp\""),
                  std::string::npos)
            << capture.Text();
    }
    // setQuiet suppresses that debug message: getBlockList still fails and sets count to 0, but
    // writes nothing.
    file.Get()->setQuiet(true);
    DebugOutputCapture capture;
    int64_t count = 5;
    EXPECT_EQ(file.Get()->getBlockList(0, 0, 0, count), -16063);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(capture.Text(), "");
    // Quiet mode is switched off again so that the later call logs as usual.
    file.Get()->setQuiet(false);
    EXPECT_EQ(file.Get()->setOwner(nullptr, 1), -16063);  // the host keeps no settable owner
}

}  // namespace
}  // namespace lumora
