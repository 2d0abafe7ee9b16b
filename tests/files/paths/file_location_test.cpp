/*
 * Tests FileSpec against a temporary folder: path name parts, companion file names, existence and
 * type queries, tree walks and deletion, moves, aliases as symbolic links, reading through a
 * FileChannel, and free space. Failures are read through raised, which turns a BR_X into its
 * domain and code so a test can match both. Many tests build files with std::filesystem and check
 * FileSpec's answers, or its effects, against std::filesystem's own view.
 */
#include "files/paths/file_location.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/model/fs_types.h"
#include "files/paths/file_channel.h"
#include "runtime/errors.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

/// Runs the call and answers the BR_X it raised as domain and code; {0, 0} when it raised none.
template <typename Call>
std::pair<ErrorDomain, int32_t> raised(Call&& call) {
    // {0, 0} is the answer for "raised nothing". Exceptions other than BR_X pass through.
    try {
        call();
    } catch (const BR_X& error) {
        return {error.GetDomain(), error.GetCode()};
    }
    return {0, 0};
}

class FileSpecTest : public testing::TempFolderTest {};

TEST_F(FileSpecTest, MissingFileIsValidAndCanBeCreated) {
    // A spec may name a file that does not exist yet. The name parts checked below come from the
    // path text alone.
    const FileSpec spec(pathOf("clip.take.m2v"));
    EXPECT_TRUE(spec.IsValid());
    EXPECT_FALSE(spec.Exists());
    EXPECT_EQ(spec.FullPath(), pathOf("clip.take.m2v"));
    // FolderPath keeps the trailing separator.
    EXPECT_EQ(spec.FolderPath(), root_.string() + "/");
    EXPECT_EQ(spec.Name(), "clip.take.m2v");
    EXPECT_EQ(spec.NameW(), u"clip.take.m2v");
    // Only the lengths are compared; they agree for this ASCII name.
    EXPECT_EQ(spec.FullPathW().size(), spec.FullPath().size());
    // The base name drops only the last extension, so "clip.take.m2v" gives "clip.take".
    EXPECT_EQ(spec.BaseNameW(), u"clip.take");
    EXPECT_EQ(spec.Extension(), "m2v");
    EXPECT_EQ(spec.BaseName(), "clip.take");
    // On this host the volume of the absolute temporary path is the root "/".
    EXPECT_EQ(spec.VolumeName(), "/");
    EXPECT_EQ(spec.VolumeNameW(), u"/");
    // CreateFile works on a const spec and creates an empty file on disk, hence Size 0.
    spec.CreateFile();
    EXPECT_TRUE(spec.Exists());
    EXPECT_TRUE(fs::is_regular_file(pathOf("clip.take.m2v")));
    EXPECT_TRUE(spec.IsFile());
    EXPECT_EQ(spec.Size(), 0u);
}

TEST_F(FileSpecTest, EmptyFileSpecAnswersEmptyTextsAndRaisesOnQuestions) {
    const FileSpec empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.FullPath(), "");
    EXPECT_EQ(empty.Name(), "");
    EXPECT_EQ(empty.VolumeName(), "");
    EXPECT_EQ(empty.AliasPath(), "");
    // An empty spec answers text queries with empty strings, but disk queries raise this domain
    // and code instead of answering false.
    const auto outOfMemory = std::make_pair(kDomainMF, int32_t{-16033});
    EXPECT_EQ(raised([&] { (void)empty.Exists(); }), outOfMemory);
    EXPECT_EQ(raised([&] { (void)empty.IsDirectory(); }), outOfMemory);
    // An empty path string gives a spec as invalid as the default one.
    EXPECT_FALSE(FileSpec("").IsValid());
}

TEST_F(FileSpecTest, CompareLocation) {
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
    const FileSpec one(pathOf("a/one.m2v"));
    // The results are 3 for the same file, 2 for the same folder only, and 1 for different
    // folders.
    EXPECT_EQ(one.CompareLocation(FileSpec(pathOf("a/one.m2v"))), 3);
    EXPECT_EQ(one.CompareLocation(FileSpec(pathOf("a/two.m2v"))), 2);
    EXPECT_EQ(one.CompareLocation(FileSpec(pathOf("b/two.m2v"))), 1);
    // IsSame matches a path spelled with "..", so different spellings of one file compare equal.
    EXPECT_TRUE(one.IsSame(FileSpec(pathOf("b/../a/one.m2v"))));
}

TEST_F(FileSpecTest, CompanionFiles) {
    const FileSpec clip(pathOf("clip.m2v"));
    EXPECT_EQ(clip.SessionFile().FullPath(), pathOf("clip.m2v.ses"));
    // A name already ending in .ses is its own session file.
    EXPECT_EQ(FileSpec(pathOf("clip.ses")).SessionFile().FullPath(), pathOf("clip.ses"));
    EXPECT_EQ(FileSpec(pathOf("a")).Ac3File().FullPath(), pathOf("a.ac3"));
    // This name is long enough that adding ".ses" would need a cut, so SessionFile raises instead
    // of shortening it.
    const std::string longName(240, 'n');
    EXPECT_EQ(raised([&] { FileSpec(pathOf(longName)).SessionFile(); }),
              std::make_pair(kDomainMF, int32_t{-16021}));
}

TEST_F(FileSpecTest, TypeAndCreatorWithoutFinderInformation) {
    makeFile("f.m2v", "x");
    const FileSpec file(pathOf("f.m2v"));
    // The test depends on a volume without kFinderInfo. There, the stored type and creator are not
    // kept, and the getter answers the same placeholder value for both.
    ASSERT_FALSE(file.VolumeHasAttribute(volume_feature::kFinderInfo));
    file.SetTypeAndCreator(0x4D504547, 0x4C4D5241);
    uint32_t type = 0;
    uint32_t creator = 0;
    file.GetTypeAndCreator(type, creator);
    EXPECT_EQ(type, 0x3F3F3F3Fu);
    EXPECT_EQ(creator, 0x3F3F3F3Fu);
}

TEST_F(FileSpecTest, DeleteTreeEmptiesLargeFoldersAndIgnoresMissingOnes) {
    fs::create_directories(root_ / "tree/sub/deeper");
    // The tree holds 200 files of 4 bytes each, plus one 1-byte file two levels down.
    for (int i = 0; i < 200; ++i) makeFile("tree/f" + std::to_string(i), "data");
    makeFile("tree/sub/deeper/x", "y");
    const FileSpec tree(pathOf("tree"));
    // EntryCount counts direct entries only: the 200 files plus the "sub" folder give 201.
    EXPECT_EQ(tree.EntryCount(), 201);
    // TreeSize(true) includes subfolders, giving 800 bytes plus the 1 in deeper/x. TreeSize(false)
    // counts the top level only, giving 800.
    EXPECT_EQ(tree.TreeSize(true), 200u * 4 + 1);
    EXPECT_EQ(tree.TreeSize(false), 200u * 4);
    tree.DeleteTree();
    EXPECT_FALSE(fs::exists(root_ / "tree"));
    // Deleting a tree that is already gone raises nothing.
    EXPECT_NO_THROW(FileSpec(pathOf("tree")).DeleteTree());
}

TEST_F(FileSpecTest, TreeWalksDoNotFollowAliasesOfFolders) {
    fs::create_directories(root_ / "tree/sub");
    fs::create_directories(root_ / "outside");
    makeFile("outside/keep.vob", "kept");
    makeFile("tree/sub/x", "y");
    // One alias leads outside the tree and the other back to its top, so a walk that followed
    // links would leave the tree or loop.
    fs::create_directory_symlink(root_ / "outside", root_ / "tree/outside-alias");
    fs::create_directory_symlink(root_ / "tree", root_ / "tree/sub/loop-alias");
    const FileSpec tree(pathOf("tree"));
    EXPECT_FALSE(tree.FindInTree("keep.vob").IsValid());
    // Only sub/x counts, because neither alias is followed.
    EXPECT_EQ(tree.TreeSize(true), 1u);
    tree.DeleteTree();
    EXPECT_FALSE(fs::exists(root_ / "tree"));
    EXPECT_TRUE(fs::exists(root_ / "outside/keep.vob"));
    fs::create_directory_symlink(root_ / "outside", root_ / "top-alias");
    // Deleting through a folder alias removes only the link, not the target's contents.
    FileSpec(pathOf("top-alias")).DeleteTree();
    EXPECT_FALSE(fs::is_symlink(root_ / "top-alias"));
    EXPECT_TRUE(fs::exists(root_ / "outside/keep.vob"));
}

TEST_F(FileSpecTest, CreateFoldersMakesTheMissingParentsOnly) {
    const FileSpec clip(pathOf("a/b/c.m2v"));
    // Creates the folders above the named file but not the file itself. Run on folders that
    // already exist, it raises nothing.
    clip.CreateFolders();
    EXPECT_TRUE(fs::is_directory(root_ / "a/b"));
    EXPECT_FALSE(fs::exists(root_ / "a/b/c.m2v"));
    EXPECT_NO_THROW(FileSpec(pathOf("a/b")).CreateFolders());
}

TEST_F(FileSpecTest, FindInTree) {
    fs::create_directories(root_ / "one/two");
    makeFile("one/two/target.vob", "v");
    makeFile("plain", "p");
    const FileSpec top(root_.string());
    const FileSpec found = top.FindInTree("target.vob");
    EXPECT_EQ(found.FullPath(), pathOf("one/two/target.vob"));
    EXPECT_FALSE(top.FindInTree("absent.vob").IsValid());
    // Searching below a plain file raises in kDomainDVD with this code.
    EXPECT_EQ(raised([&] { FileSpec(pathOf("plain")).FindInTree("x"); }),
              std::make_pair(kDomainDVD, int32_t{-16039}));
}

TEST_F(FileSpecTest, ListEntriesAnswersWhatIsThere) {
    for (int i = 0; i < 10; ++i) makeFile("n" + std::to_string(i));
    // start and count are in-out: count asks for up to 64 entries and comes back as the number
    // actually listed.
    int32_t start = 0;
    int32_t count = 64;
    const std::vector<FileSpec> listed = FileSpec(root_.string()).ListEntries(start, count);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(listed.size(), 10u);
    // A missing folder raises instead of listing nothing.
    EXPECT_EQ(raised([&] { FileSpec(pathOf("gone")).ListEntries(start, count); }),
              std::make_pair(kDomainDVD, int32_t{-16019}));
}

TEST_F(FileSpecTest, MoveToRenamesAndRefusesAnEmptyDestination) {
    makeFile("from.m2v", "abc");
    FileSpec moving(pathOf("from.m2v"));
    // An empty destination raises. A successful move then updates the spec's own path to the new
    // location.
    EXPECT_EQ(raised([&] { moving.MoveTo(FileSpec()); }),
              std::make_pair(kDomainDVD, int32_t{-16071}));
    fs::create_directories(root_ / "dest");
    moving.MoveTo(FileSpec(pathOf("dest/to.m2v")));
    EXPECT_EQ(moving.FullPath(), pathOf("dest/to.m2v"));
    EXPECT_TRUE(fs::exists(root_ / "dest/to.m2v"));
    EXPECT_FALSE(fs::exists(root_ / "from.m2v"));
}

TEST_F(FileSpecTest, ChildStaysBelowTheFolder) {
    const FileSpec folder(root_.string());
    EXPECT_EQ(folder.Child("media/a.m2v").FullPath(), pathOf("media/a.m2v"));
    // A leading separator is dropped, so the child stays below the folder.
    EXPECT_EQ(folder.Child("/media/a.m2v").FullPath(), pathOf("media/a.m2v"));
    EXPECT_FALSE(folder.Child("media/a.m2v").Exists());
}

TEST_F(FileSpecTest, AliasesAreSymbolicLinks) {
    makeFile("target.m2v", "t");
    const FileSpec target(pathOf("target.m2v"));
    const FileSpec alias(pathOf("alias.m2v"));
    target.CreateAlias(alias);
    EXPECT_TRUE(fs::is_symlink(root_ / "alias.m2v"));
    const FileSpec found(pathOf("alias.m2v"));
    EXPECT_TRUE(found.IsAlias());
    // AliasPath reads the link's target without following it, and ResolveAlias gives a spec for
    // that target.
    EXPECT_EQ(found.AliasPath(), pathOf("target.m2v"));
    EXPECT_EQ(found.ResolveAlias().FullPath(), pathOf("target.m2v"));
    EXPECT_FALSE(target.IsAlias());
}

TEST_F(FileSpecTest, OpenReadsTheFile) {
    makeFile("data.bin", "0123456789");
    uint32_t permission = permission::kRead;
    const FileChannel channel = FileSpec(pathOf("data.bin")).Open(permission);
    // Eof answers the file length, 10 bytes. Reading from position 4 into a 16-byte buffer stops
    // at the end, so done is 6.
    EXPECT_EQ(channel.Eof(), 10);
    channel.SetPosition(4);
    char buffer[16] = {};
    uint32_t done = 0;
    channel.Read(buffer, sizeof buffer, done);
    EXPECT_EQ(std::string(buffer, done), "456789");
    channel.Close();
    uint32_t none = permission::kRead;
    // For a missing file only the domain is checked, not the code.
    EXPECT_EQ(raised([&] { FileSpec(pathOf("missing")).Open(none); }).first, kDomainMF);
}

TEST_F(FileSpecTest, VolumeFreeBytesIsWide) {
    struct statvfs host {};
    ASSERT_EQ(::statvfs("/", &host), 0);
    // Free bytes as statvfs reports them for unprivileged users: available blocks times fragment
    // size, widened to 64 bits before the multiply.
    const uint64_t expected = uint64_t{host.f_bavail} * host.f_frsize;
    const uint64_t answered = FileSpec(root_.string()).VolumeFreeBytes();
    EXPECT_GT(answered, 0u);
    // Other writers may change the free space meanwhile, but by far less than a cut to 32 bits.
    const uint64_t slack = uint64_t{1} << 30;
    EXPECT_LT(answered > expected ? answered - expected : expected - answered, slack)
        << answered << " against " << expected;
}

}  // namespace
}  // namespace lumora
