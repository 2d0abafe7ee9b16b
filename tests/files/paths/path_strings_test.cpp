/*
 * Table tests for the string-only path helpers: splitting a path into name, folder, extension and
 * base; volumes and joins; relative paths against a base; the escaped stored form; and companion
 * file names. No test touches the disk. Each case gives an input and the exact text expected. The
 * one error case checks the BR_X domain, code and message.
 */
#include "files/paths/path_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/errors.h"

namespace lumora {
namespace {

// limit is passed only to FileNameOfPath.
struct NameCase {
    const char* path;
    std::size_t limit;
    const char* name;
    const char* folder;
    const char* extension;
    const char* base;
};

TEST(PathStrings, NamePartsOfPaths) {
    const NameCase cases[] = {
        {"/dir/file.ext/", kNoLengthLimit, "file.ext", "/dir/", "ext", "file"},
        {"file.ext", 3, "file.ext", "file.ext", "ext", "file"},
        {"/dir/file.ext", 3, "fil", "/dir/", "ext", "file"},
        {"/dir/sub/", kNoLengthLimit, "sub", "/dir/", "", "sub"},
        {"/dir.x/file", kNoLengthLimit, "file", "/dir.x/", "", "file"},
        {"/m/clip.take.m2v", kNoLengthLimit, "clip.take.m2v", "/m/", "m2v", "clip.take"},
        {"/", kNoLengthLimit, "", "", "", ""},
        {"", kNoLengthLimit, "", "", "", ""},
    };
    // The cases show the rules. A trailing separator is ignored, and a path without a separator is
    // its own folder. A limit of 3 cuts the name to "fil" only when the path has a folder. A dot
    // inside a folder name is no extension.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOfPath(c.path, c.limit), c.name);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
        EXPECT_EQ(FileExtension(c.path), c.extension);
        EXPECT_EQ(BaseNameOfPath(c.path), c.base);
    }
    EXPECT_EQ(BaseNameOfPath(u"/m/clip.take.m2v"), u"clip.take");
    EXPECT_EQ(FileExtension(u"/dir.x/file"), u"");
}

TEST(PathStrings, VolumesAndJoins) {
    // Only an absolute path has a volume, the root.
    EXPECT_EQ(VolumeOfPath("/home/a"), "/");
    EXPECT_EQ(VolumeOfPath("./a"), "");
    EXPECT_EQ(PathWithoutVolume("/dir/f"), "dir/f");
    EXPECT_EQ(PathWithoutVolume("dir/f"), "dir/f");
    EXPECT_EQ(AppendPathComponent("/dir", "f"), "/dir/f");
    EXPECT_EQ(AppendPathComponent("/dir/", "f"), "/dir/f");
    // Joining with an empty part returns the other part unchanged.
    EXPECT_EQ(AppendPathComponent("", "f"), "f");
    EXPECT_EQ(AppendPathComponent("/dir", ""), "/dir");
    EXPECT_FALSE(EndsWithSeparator(""));
    // An empty path is not counted as ending in a separator, yet one is added to it.
    EXPECT_EQ(EnsureTrailingSeparator(""), "/");
    EXPECT_EQ(DotsToUnderscores("a.b.c"), "a_b_c");
}

TEST(PathStrings, RelativePathsAgainstABase) {
    struct Case {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/a/c/f.txt", "/a/", "./c/f.txt"},
        {"/a/c/f.txt", "/a", "./c/f.txt"},
        {"/a/c/f.txt", "/a/b/", "../c/f.txt"},
        {"/a/c/f.txt", "/a/b/d/", "../../c/f.txt"},
        {"/proj/media/a.m2v", "/proj/", "./media/a.m2v"},
        {"/x/f.txt", "/a/", "/x/f.txt"},
        {"./c/f.txt", "/a/", "./c/f.txt"},
        {"/a/c/f.txt", "", "/a/c/f.txt"},
        {"", "/a/", ""},
    };
    // Paths under the base start with "./", and paths beside it climb one "../" for each extra
    // base level. A path sharing only the root, a path that is already relative, an empty base and
    // an empty path all come back unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " against " + c.base);
        EXPECT_EQ(MakeRelativePath(c.path, c.base), c.relative);
    }
    EXPECT_TRUE(IsRelativePath("./a"));
    EXPECT_TRUE(IsRelativePath("../a"));
    EXPECT_FALSE(IsRelativePath("/a"));
    // An empty path is not counted as relative.
    EXPECT_FALSE(IsRelativePath(""));
}

TEST(PathStrings, StoredFormReadsBackUnchanged) {
    const char* paths[] = {"/m/50%off.m2v", "/m/%25.m2v", "./a%", "%4", "plain/path", "%%%"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // Every path survives the round trip, including stray or incomplete % signs.
        EXPECT_EQ(FromForwardSlashes(ToForwardSlashes(path)), path);
    }
    // "%" is stored as "%25". Reading decodes two-hex-digit escapes in either case, so "%4a" gives
    // "J".
    EXPECT_EQ(ToForwardSlashes("50%off"), "50%25off");
    EXPECT_EQ(FromForwardSlashes("a%41%4a"), "aAJ");
    // Texts stored before "%" was escaped keep their incomplete or non-hex escapes.
    EXPECT_EQ(FromForwardSlashes("50%off.m2v"), "50%off.m2v");
    EXPECT_EQ(FromForwardSlashes("end%4"), "end%4");
    EXPECT_EQ(FromForwardSlashes("end%"), "end%");
}

TEST(PathStrings, CompanionFileNames) {
    EXPECT_EQ(MakeSessionFileName("/x/m/clip.m2v"), "/x/m/clip.m2v.ses");
    EXPECT_EQ(MakeSessionFileName("/x/m/clip.ses"), "/x/m/clip.ses");
    // Only a lower-case ".ses" ending counts, so "CLIP.SES" still gets ".ses" added.
    EXPECT_EQ(MakeSessionFileName("/x/m/CLIP.SES"), "/x/m/CLIP.SES.ses");
    EXPECT_EQ(MakeSessionFileName("clip.m2v"), "clip.m2v.ses");
    EXPECT_EQ(MakeLinkFileName("/x/a"), "/x/a.lnk");

    // Folder and name within 240 characters are fine; one more would need a cut.
    const std::string folder = "/" + std::string(234, 'f') + "/";
    ASSERT_EQ(folder.size(), 236u);
    // With "clip" the path is 240 characters and is accepted. With "clip.m2v" it is 244 and
    // raises, naming the file in the message.
    EXPECT_EQ(MakeSessionFileName(folder + "clip"), folder + "clip.ses");
    try {
        MakeSessionFileName(folder + "clip.m2v");
        FAIL() << "a name that must be cut was accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainMF);
        EXPECT_EQ(error.GetCode(), -16021);
        EXPECT_NE(std::string(error.what()).find("clip.m2v"), std::string::npos);
    }
}

}  // namespace
}  // namespace lumora
