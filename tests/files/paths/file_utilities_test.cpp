/*
 * Tests FileUtilities' copies through the FileCopyStatus they report to: progress per buffer,
 * stopping part way, a source shrinking during the copy, copies onto themselves, tree copies with
 * aliases, versioned names, and folder creation. Two status subclasses override ShouldContinue,
 * which the copy calls after each buffer. RecordingStatus logs ForkProgress and can answer stop,
 * while ShrinkingSource truncates the source. Each failure case then checks that the destination
 * is absent or unchanged.
 */
#include "files/paths/file_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "runtime/errors.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

/// Records the fork count at every question and says stop after a number of chunks.
class RecordingStatus : public FileCopyStatus {
  public:
    // A negative stopAfter never stops. Otherwise the copy is told to stop on the stopAfter-th
    // question.
    explicit RecordingStatus(int stopAfter = -1) : stopAfter_(stopAfter) {}
    bool ShouldContinue() override {
        steps.push_back(ForkProgress());
        // The step is pushed first. With stopAfter_ 1, the size is then 1 and 1 < 1 is false, so
        // the first question answers stop.
        return stopAfter_ < 0 || static_cast<int>(steps.size()) < stopAfter_;
    }
    std::vector<uint64_t> steps;

  private:
    int stopAfter_;
};

// i*7 masked to a byte repeats every 256 bytes, and i/251 shifts that pattern every 251 bytes, so
// a misplaced buffer is unlikely to match. For example, i=300 gives (2100 + 1) & 0xFF = 53.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class FileUtilitiesTest : public testing::TempFolderTest {
  protected:
    // Reads the named file under root_ as bytes. A missing file yields an empty string.
    std::string contents(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(FileUtilitiesTest, CopyFileMovesWholeBuffersAndMatchesTheSource) {
    const std::string bytes = patternBytes(100000);
    makeFile("source.m2v", bytes);
    RecordingStatus status;
    FileUtilities::CopyFile(FileSpec(pathOf("source.m2v")), FileSpec(pathOf("copy.m2v")), status);
    // Progress is asked after each buffer of up to 65536 bytes: once after the first full buffer,
    // then after the remaining 34464 bytes reach 100000.
    EXPECT_EQ(status.steps, (std::vector<uint64_t>{65536, 100000}));
    EXPECT_EQ(contents("copy.m2v"), bytes);
    EXPECT_EQ(status.Total(), 100000u);
    EXPECT_EQ(status.OverallProgress(), 100000u);
    // CurrentPath names the source, not the destination.
    EXPECT_EQ(status.CurrentPath(), pathOf("source.m2v"));
}

TEST_F(FileUtilitiesTest, PlainStatusCountsEveryByte) {
    makeFile("a", patternBytes(1000));
    FileCopyStatus status;
    FileUtilities::CopyFile(FileSpec(pathOf("a")), FileSpec(pathOf("b")), status);
    EXPECT_EQ(status.Total(), 1000u);
    EXPECT_EQ(status.ForkProgress(), 1000u);
    EXPECT_EQ(status.OverallProgress(), 1000u);
}

TEST_F(FileUtilitiesTest, StoppedCopyLeavesNothingNewAndKeepsTheOldFile) {
    makeFile("source.m2v", patternBytes(200000));
    makeFile("existing.m2v", "old");
    for (const char* destination : {"new.m2v", "existing.m2v"}) {
        SCOPED_TRACE(destination);
        // A status built with 1 stops at the first question, so the copy must raise kCopyCancelled
        // for both a new and an existing destination.
        RecordingStatus status(1);
        try {
            FileUtilities::CopyFile(FileSpec(pathOf("source.m2v")), FileSpec(pathOf(destination)),
                                    status);
            FAIL() << "a stopped copy returned normally";
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetCode(), kCopyCancelled);
        }
    }
    // The new name must not exist, and the old file keeps its bytes. The listing below also shows
    // that no temporary file remains.
    EXPECT_FALSE(fs::exists(root_ / "new.m2v"));
    EXPECT_EQ(contents("existing.m2v"), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"existing.m2v", "source.m2v"}));

    FileCopyStatus status;
    // A missing source raises without creating the destination.
    EXPECT_THROW(FileUtilities::CopyFile(FileSpec(pathOf("gone")), FileSpec(pathOf("out")), status),
                 BR_X);
    EXPECT_FALSE(fs::exists(root_ / "out"));
}

/// Cuts the source short after the first chunk, as a file shrinking during the copy.
class ShrinkingSource : public FileCopyStatus {
  public:
    explicit ShrinkingSource(fs::path source) : source_(std::move(source)) {}
    bool ShouldContinue() override {
        // Truncating to 70000 after the first 65536-byte buffer makes the 200000-byte source end
        // early.
        fs::resize_file(source_, 70000);
        return true;
    }

  private:
    fs::path source_;
};

TEST_F(FileUtilitiesTest, SourceEndingEarlyFailsTheCopyAndLeavesNoDestination) {
    makeFile("source.m2v", patternBytes(200000));
    ShrinkingSource status(root_ / "source.m2v");
    try {
        FileUtilities::CopyFile(FileSpec(pathOf("source.m2v")), FileSpec(pathOf("copy.m2v")),
                                status);
        FAIL() << "a copy of a source that ended early returned normally";
    } catch (const BR_X& error) {
        // The early end raises this code, and the partial copy is removed.
        EXPECT_EQ(error.GetCode(), -16020);
    }
    EXPECT_FALSE(fs::exists(root_ / "copy.m2v"));
}

TEST_F(FileUtilitiesTest, CopyOntoItselfIsRefusedAndKeepsTheFile) {
    makeFile("clip.m2v", patternBytes(200000));
    // stopAtOnce would cancel at the first buffer, so the expected code shows the copy is refused
    // before any buffer is written. "./clip.m2v" names the same file with another spelling.
    RecordingStatus stopAtOnce(1);
    try {
        FileUtilities::CopyFile(FileSpec(pathOf("clip.m2v")), FileSpec(pathOf("./clip.m2v")),
                                stopAtOnce);
        FAIL() << "a copy onto its own source returned normally";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -16071);
    }
    // EXPECT_TRUE on the comparison keeps a failure from printing both 200000-byte strings.
    EXPECT_TRUE(contents("clip.m2v") == patternBytes(200000)) << "the source was changed";

    // A tree copied onto itself or into one of its own folders.
    fs::create_directories(root_ / "tree/inner");
    makeFile("tree/a", "a");
    // Copying a tree onto itself, or into a folder inside it, is refused with the same code.
    // Neither the source file nor the target folder changes.
    for (const char* destination : {"tree", "tree/inner/copy"}) {
        SCOPED_TRACE(destination);
        FileCopyStatus status;
        try {
            FileUtilities::CopyTree(FileSpec(pathOf("tree")), FileSpec(pathOf(destination)),
                                    status);
            FAIL() << "a tree copy into its own source returned normally";
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetCode(), -16071);
        }
        EXPECT_EQ(contents("tree/a"), "a");
        EXPECT_FALSE(fs::exists(root_ / "tree/inner/copy"));
    }
}

TEST_F(FileUtilitiesTest, CopyTreeCopiesEverythingAndReplacesExistingFiles) {
    fs::create_directories(root_ / "src/inner/deep");
    for (int i = 0; i < 20; ++i) makeFile("src/f" + std::to_string(i), patternBytes(100 + i));
    makeFile("src/inner/deep/take.1", "segment-looking name");
    makeFile("src/inner/clip.x1", "another");
    fs::create_directories(root_ / "dst");
    // The stale file is longer than the new contents, so an overwrite that did not truncate would
    // leave a tail behind.
    makeFile("dst/f3", "stale contents that are longer than the new ones");
    // CopyFrom, called on the destination spec, copies the source tree into it.
    FileSpec(pathOf("dst")).CopyFrom(FileSpec(pathOf("src")));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(contents("dst/f" + std::to_string(i)), patternBytes(100 + i)) << i;
    }
    EXPECT_EQ(contents("dst/inner/deep/take.1"), "segment-looking name");
    EXPECT_EQ(contents("dst/inner/clip.x1"), "another");
    FileCopyStatus status;
    // A missing source tree raises.
    EXPECT_THROW(FileUtilities::CopyTree(FileSpec(pathOf("none")), FileSpec(pathOf("x")), status),
                 BR_X);
}

TEST_F(FileUtilitiesTest, CopyTreeCopiesFolderAliasesAsAliases) {
    fs::create_directories(root_ / "src/inner");
    fs::create_directories(root_ / "outside");
    makeFile("outside/big.vob", "outside");
    makeFile("src/inner/a", "a");
    fs::create_directory_symlink(root_ / "outside", root_ / "src/outside-alias");
    fs::create_directory_symlink(root_ / "src", root_ / "src/inner/loop-alias");
    FileCopyStatus status;
    FileUtilities::CopyTree(FileSpec(pathOf("src")), FileSpec(pathOf("dst")), status);
    EXPECT_EQ(contents("dst/inner/a"), "a");
    // Links keep their target text, so the copied loop alias still points at src, not at dst.
    EXPECT_EQ(fs::read_symlink(root_ / "dst/outside-alias"), root_ / "outside");
    EXPECT_EQ(fs::read_symlink(root_ / "dst/inner/loop-alias"), root_ / "src");
}

TEST_F(FileUtilitiesTest, VersionedNames) {
    struct Case {
        const char* path;
        int16_t version;
        const char* versioned;
    } cases[] = {
        {"/d/abcdefghijklmnopqrstuvwxyz12.m2v", 3, "/d/abcdefghijklmnopqrstuvwx.m2v.v3"},
        {"/d/short.m2v", 12, "/d/short.m2v.v12"},
        {"/d/abcdefghijklmnopqrstuvwxyz123456", 1, "/d/abcdefghijklmnopqrstuvwxyz12.v1"},
    };
    // Each versioned name is at most 31 characters. The 32-character
    // "abcdefghijklmnopqrstuvwxyz12.m2v" loses four base characters to make room for ".v3", giving
    // 24 + 4 + 3. A name with no extension loses its tail the same way, giving 28 + 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileUtilities::VersionedName(c.path, c.version), c.versioned);
    }
    // With a 30-character extension, the name plus ".v1" cannot fit in 31 characters by cutting
    // the base, so the call raises.
    EXPECT_THROW(FileUtilities::VersionedName("/d/a.abcdefghijklmnopqrstuvwxyz1234", 1), BR_X);

    makeFile("abcdefghijklmnopqrstuvwxyz12.m2v", "movie");
    FileCopyStatus status;
    const std::string copy =
        FileUtilities::CopyToVersionedName(pathOf("abcdefghijklmnopqrstuvwxyz12.m2v"), 3, status);
    // The copy goes to the shortened name and returns it.
    EXPECT_EQ(copy, pathOf("abcdefghijklmnopqrstuvwx.m2v.v3"));
    EXPECT_EQ(contents("abcdefghijklmnopqrstuvwx.m2v.v3"), "movie");
}

TEST_F(FileUtilitiesTest, FolderTreesAndDeletion) {
    FileUtilities::CreateFolderTree(pathOf("x/y/z"));
    EXPECT_TRUE(fs::is_directory(root_ / "x/y/z"));
    // Creating an existing folder tree again raises nothing.
    EXPECT_NO_THROW(FileUtilities::CreateFolderTree(pathOf("x/y/z")));
    makeFile("x/f", "1");
    FileUtilities::DeleteFileAtPath(pathOf("x/f"));
    EXPECT_FALSE(fs::exists(root_ / "x/f"));
    makeFile("typed", "1");
    // Only the absence of an exception is checked here.
    EXPECT_NO_THROW(FileUtilities::SetFileTypeAndCreator(pathOf("typed"), 0x4D504547, 0x3F3F3F3F));
}

}  // namespace
}  // namespace lumora
