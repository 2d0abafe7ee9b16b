/*
 * Tests FileRef, which keeps a file's location as a Path string with a version number in an AVTree
 * element and finds the file again later. A path under the base folder is stored relative to it
 * with ./ or ../ and with % escaped; other paths stay absolute. Resolving tries the stored form
 * against a base, the tails of older paths, ancestor folders and folders where earlier files were
 * found, and it asks a chooser only when kAskUser is set. A failure raises BR_X and undoes the
 * edits, while found older versions are rewritten as version 2.
 */
#include "files/references/file_ref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/choosers/file_chooser.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "temp_folder.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

/// Answers every question with a fixed path (or cancels without one) and records the prompt.
class ScriptedChooser : public BaseFileChooser {
  public:
    // In the prompt template, % marks where the name of the sought file goes.
    explicit ScriptedChooser(std::string answer = {})
        : BaseFileChooser("Find: %"), answer_(std::move(answer)) {}
    bool SaveFile(FileSpec&, const std::string&) override { return false; }
    bool ChooseFromFlavors(const std::vector<FileFlavor>&, FileSpec& chosen,
                           const FileFilter*) override {
        return answer(chosen, false);
    }
    bool ChooseFile(const FileFlavor&, FileSpec& chosen, const FileFilter*) override {
        return answer(chosen, false);
    }
    bool ChooseFolder(FileSpec& chosen, const FileFilter*) override { return answer(chosen, true); }
    bool CurrentVolumeRoot(FileSpec&) override { return false; }

    std::string prompt;
    bool askedForFolder = false;
    int questions = 0;

  private:
    // Records each question, the prompt as it reads at that moment and whether a folder was
    // wanted; an empty answer cancels.
    bool answer(FileSpec& chosen, bool folder) {
        ++questions;
        prompt = GetPrompt();
        askedForFolder = folder;
        if (answer_.empty()) return false;
        chosen = FileSpec(answer_);
        return true;
    }
    std::string answer_;
};

/// A document whose changes are recorded in a history beside it.
class FileRefTest : public testing::TempFolderTest {
  protected:
    // Each test gets a fresh Script tree holding one FileReference element, plus a separate
    // History tree that record() passes to the editor as its undo target.
    void SetUp() override {
        testing::TempFolderTest::SetUp();
        root = AVTreeNodeRef(new AVTree("Script"));
        history = AVTreeNodeRef(new AVTree("History"));
        element = root.AsTree()->AddTree("FileReference");
    }

    EditorRecord record() const {
        return EditorRecord(element, root.AsTree(), AVUndo::AVUndoAccessor(history.AsTree()));
    }
    std::string stored(const char* key) const {
        const AVTreeNode* node = element->FindChild(key);
        // <absent> marks a key the element lacks, so tests can tell a missing value from an empty
        // one.
        return node != nullptr ? node->GetString() : "<absent>";
    }
    int32_t version() const {
        const AVTreeNode* node = element->FindChild("version");
        return node != nullptr ? node->GetInt() : 0;
    }
    FileSpec folder(const std::string& name) const {
        fs::create_directories(root_ / name);
        return FileSpec(pathOf(name));
    }
    // Returns the domain and code of the BR_X that Resolve raises, or {0, 0} when it succeeds.
    std::pair<ErrorDomain, int32_t> resolveError(FileRef& ref, uint32_t flags,
                                                 BaseFileChooser* locator = nullptr) {
        try {
            ref.Resolve(flags, locator);
        } catch (const BR_X& error) {
            return {error.GetDomain(), error.GetCode()};
        }
        return {0, 0};
    }

    AVTreeNodeRef root;
    AVTreeNodeRef history;
    AVTree* element = nullptr;
};

TEST_F(FileRefTest, RelativeReferenceFollowsAMovedProjectFolder) {
    fs::create_directories(root_ / "proj/media");
    makeFile("proj/media/a.m2v", "video");
    {
        // Given a file and a base folder, FileRef writes the relative form at construction, before
        // any resolve.
        FileRef ref(element, FileSpec(pathOf("proj/media/a.m2v")), folder("proj"));
        EXPECT_EQ(stored("Path"), "./media/a.m2v");
        EXPECT_EQ(version(), 2);
        EXPECT_TRUE(ref.IsRelative());
        EXPECT_EQ(ref.FileName(), "a.m2v");
    }
    fs::rename(root_ / "proj", root_ / "copy");
    // Rebuilt from the record, the reference reads the stored element; resolving against copy
    // finds the file and leaves Path as it was.
    FileRef ref(record());
    const FileSpec found = ref.ResolveAgainst(FileSpec(pathOf("copy")), 0, nullptr);
    EXPECT_EQ(found.FullPath(), pathOf("copy/media/a.m2v"));
    EXPECT_TRUE(ref.IsResolved());
    EXPECT_EQ(stored("Path"), "./media/a.m2v");
}

TEST_F(FileRefTest, StoredForms) {
    fs::create_directories(root_ / "proj/sub");
    struct Case {
        std::string path;
        std::string base;
        std::string stored;
    } cases[] = {
        {pathOf("proj/media/a.m2v"), pathOf("proj/sub"), "../media/a.m2v"},
        {pathOf("proj/media/50%off.m2v"), pathOf("proj"), "./media/50%25off.m2v"},
        {"/elsewhere/a.m2v", pathOf("proj"), "/elsewhere/a.m2v"},
        {"", pathOf("proj"), "<absent>"},
    };
    // Each case checks that % is escaped as %25, that a path outside the base stays absolute and
    // that an empty path stores nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileRef ref(element, c.path, FileSpec(c.base));
        EXPECT_EQ(stored("Path"), c.stored);
        EXPECT_EQ(ref.IsEmpty(), c.path.empty());
        if (!c.path.empty()) {
            EXPECT_EQ(ref.FileName(), fs::path(c.path).filename().string());
        }
    }
    FileRef folderRef(element, FileSpec(pathOf("proj/sub")), folder("proj"));
    // A folder is stored with a trailing slash.
    EXPECT_EQ(stored("Path"), "./sub/");
}

TEST_F(FileRefTest, OlderPathsInsideTheBaseResolveThroughTheirTails) {
    fs::create_directories(root_ / "new/media");
    makeFile("new/media/a.m2v", "v");
    AVUndo::AVUndoAccessor undo(history.AsTree());
    // Stores an absolute path under a base that no longer exists, as a version 2 reference.
    FileReference::FileReferenceEditorBase::kPath.Set(element, "/old/media/a.m2v", undo);
    FileReference::FileReferenceEditorBase::kVersion.Set(element, 2, undo);
    FileRef ref(record());
    DebugOutputCapture capture;
    // The tail media/a.m2v is tried under the new base; the found path goes to the debug output,
    // while the stored path stays and NeedsUpdate is false.
    const FileSpec found = ref.ResolveAgainst(folder("new"), 0, nullptr);
    EXPECT_EQ(found.FullPath(), pathOf("new/media/a.m2v"));
    EXPECT_FALSE(ref.NeedsUpdate());
    EXPECT_EQ(stored("Path"), "/old/media/a.m2v");
    EXPECT_NE(capture.Text().find(pathOf("new/media/a.m2v")), std::string::npos);
}

TEST_F(FileRefTest, AncestorsAndLocatedFoldersFindSameNamedFiles) {
    fs::create_directories(root_ / "proj/deep/base");
    makeFile("proj/clip.m2v", "c");
    FileRef ref(element, std::string("/gone/clip.m2v"), folder("proj/deep/base"));
    // clip.m2v is not in the base but in its ancestor proj, where a file of that name is found.
    EXPECT_EQ(ref.Resolve(0, nullptr).FullPath(), pathOf("proj/clip.m2v"));

    fs::create_directories(root_ / "library");
    makeFile("library/found.m2v", "f");
    FileRef lost(element, std::string("/gone/found.m2v"), FileSpec());
    ScriptedChooser chooser(pathOf("library/found.m2v"));
    EXPECT_EQ(lost.Resolve(resolve_flag::kAskUser, &chooser).FullPath(),
              pathOf("library/found.m2v"));
    // The chooser sees % replaced by the file name, and afterwards the template is back as it was.
    EXPECT_EQ(chooser.prompt, "Find: found.m2v");
    EXPECT_EQ(chooser.GetPrompt(), "Find: %");

    makeFile("library/other.m2v", "o");
    FileRef sibling(element, std::string("/gone/other.m2v"), FileSpec());
    // other.m2v is found without asking, because library, where found.m2v was located, is searched
    // now.
    EXPECT_EQ(sibling.Resolve(0, nullptr).FullPath(), pathOf("library/other.m2v"));
}

TEST_F(FileRefTest, UnresolvableReferenceRaisesAndUndoesItsChanges) {
    AVUndo::AVUndoAccessor undo(history.AsTree());
    // Only the older colon-separated Mac path is set; StoredPath shows it with slashes in place of
    // the colons.
    FileReference::FileReferenceEditorBase::kMacPath.Set(element, "HD:media:nowhere.m2v", undo);
    FileRef ref(record());
    EXPECT_EQ(ref.StoredPath(), "HD/media/nowhere.m2v");
    // The failure raises in kDomainDVD and leaves neither a version nor a Path behind.
    EXPECT_EQ(resolveError(ref, 0), std::make_pair(kDomainDVD, int32_t{-16019}));
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(stored("Path"), "<absent>");
    EXPECT_FALSE(ref.Exists(0));
}

TEST_F(FileRefTest, LocateStepAsksWithTheNameAndDefaultsNeverHang) {
    FileRef ref(element, std::string("/gone/a.m2v"), FileSpec());
    ScriptedChooser chooser;
    // Without kAskUser the chooser is never consulted.
    EXPECT_EQ(resolveError(ref, 0, &chooser).second, -16019);
    EXPECT_EQ(chooser.questions, 0);
    EXPECT_EQ(resolveError(ref, resolve_flag::kAskUser, &chooser).second, -16019);
    EXPECT_EQ(chooser.prompt, "Find: a.m2v");
    chooser.SetPrompt("Locate File: %");
    EXPECT_EQ(
        resolveError(ref, resolve_flag::kAskUser | resolve_flag::kFolderTails, &chooser).second,
        -16019);
    // With kFolderTails the last folder name goes into the prompt together with the file name.
    EXPECT_EQ(chooser.prompt, "Locate File: gone/a.m2v");

    // Without a chooser of the caller's the engine's own answers cancelled.
    EXPECT_EQ(resolveError(ref, FileRefResolveFlags(), nullptr).second, -16019);
    // With the engine's FileChooser the dialog title gets the expanded prompt while the stored
    // template stays.
    FileChooser engines("Locate File: %");
    EXPECT_EQ(resolveError(ref, resolve_flag::kAskUser, &engines).second, -16019);
    EXPECT_EQ(engines.Host().LastTitle(), "Locate File: a.m2v");
    EXPECT_EQ(engines.GetPrompt(), "Locate File: %");

    FileRef folderRef(element, std::string("/gone/media/"), FileSpec());
    EXPECT_EQ(resolveError(folderRef, resolve_flag::kAskUser, &chooser).second, -16019);
    // A path that ends in / makes the chooser ask for a folder rather than a file.
    EXPECT_TRUE(chooser.askedForFolder);
}

TEST_F(FileRefTest, OlderReferencesAreFoundAndRewrittenInTheCurrentForm) {
    makeFile("kept.m2v", "k");
    AVUndo::AVUndoAccessor undo(history.AsTree());
    using Base = FileReference::FileReferenceEditorBase;
    // A version 1 reference holds a full path name; resolving rewrites it as version 2 with Path.
    Base::kVersion.Set(element, 1, undo);
    Base::kFullPathName.Set(element, pathOf("kept.m2v"), undo);
    FileRef absolute(record());
    EXPECT_EQ(absolute.Resolve(0, nullptr).FullPath(), pathOf("kept.m2v"));
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(stored("Path"), pathOf("kept.m2v"));

    // A path that is gone is found through the location record the server wrote.
    Base::kVersion.Set(element, 1, undo);
    Base::kFullPathName.Set(element, "/gone/kept.m2v", undo);
    // The server fills entryInformation from the existing file, giving a second route to it once
    // the full path is gone.
    AVTree* information = element->GetOrAddTree("entryInformation");
    ASSERT_EQ(FileSpec(pathOf("kept.m2v")).EntryHandle().GetDirEntryInformation(information), 0);
    FileRef moved(record());
    EXPECT_EQ(moved.Resolve(0, nullptr).FullPath(), pathOf("kept.m2v"));
    EXPECT_EQ(version(), 2);
}

TEST_F(FileRefTest, UnknownVersionIsRefused) {
    FileRef ref(element);
    AVUndo::AVUndoAccessor none;
    FileReference::FileReferenceEditorBase::kVersion.Set(element, 7, none);
    // Turns a BR_X raised by the call into its code, or 0 when nothing is thrown.
    auto code = [](auto&& call) {
        try {
            call();
        } catch (const BR_X& error) {
            return error.GetCode();
        }
        return 0;
    };
    // Version 7 is unknown: IsEmpty and Resolve raise -16052 and StoredPath raises -1, while a
    // default FileRef is simply empty.
    EXPECT_EQ(code([&] { (void)ref.IsEmpty(); }), -16052);
    EXPECT_EQ(code([&] { (void)ref.Resolve(0, nullptr); }), -16052);
    EXPECT_EQ(code([&] { (void)ref.StoredPath(); }), -1);
    EXPECT_TRUE(FileRef().IsEmpty());
}

TEST_F(FileRefTest, SchemaResolversAnswerThePrototypes) {
    FileRef ref(element);
    using Base = FileReference::FileReferenceEditorBase;
    // Base::Resolve answers a prototype for the element itself, for alias and for
    // entryInformation, and null for nested or unknown keys.
    EXPECT_NE(Base::Resolve(""), nullptr);
    EXPECT_NE(Base::Resolve("alias"), nullptr);
    EXPECT_NE(Base::Resolve("entryInformation"), nullptr);
    EXPECT_EQ(Base::Resolve("alias/x"), nullptr);
    EXPECT_EQ(Base::Resolve("other"), nullptr);
}

}  // namespace
}  // namespace lumora
