// The folder scanner on trees made in the test: keys and totals (GNU find and sort judge the
// paths, sizes, times and name order), merged and refused sources, in-script trees, symbolic
// links, special files and cancellation.
#include "imaging/tree_scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/model/mofs_date.h"
#include "imaging/legal_names.h"
#include "runtime/date_time.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

namespace fs = std::filesystem;
using ImagerLib::DirEntryInfo;

// Fills the file with size 'x' bytes; a size of 0 gives an empty file.
void WriteFile(const fs::path& path, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Single quotes keep spaces and non-ASCII bytes in the path as one shell word.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A status that counts its cancellation checks and cancels at a given one.
class CountingStatus : public CorvoStatus {
  public:
    // The count starts at 1, so a cancel_at_ of 3 throws on the third check; the default of -1 is
    // not reached by the rising count.
    void CheckCancel() override {
        if (++checks_ == cancel_at_) throw BR_X(kDomainDVD, -19012);
    }
    int checks_ = 0;
    int cancel_at_ = -1;
};

// Every entry below the root by its pathname.
void Collect(const DirEntryInfo& folder, std::map<std::string, DirEntryInfo>& entries) {
    for (size_t i = 0; i < folder.ChildCount(); ++i) {
        // emplace keeps the first entry if two children report the same pathname.
        DirEntryInfo child = folder.ChildAt(i);
        entries.emplace(child.GetPathname(), child);
        if (child.GetIsDirectory()) Collect(child, entries);
    }
}

std::vector<std::string> ChildNames(const DirEntryInfo& folder) {
    std::vector<std::string> names;
    for (size_t i = 0; i < folder.ChildCount(); ++i) names.push_back(folder.ChildAt(i).GetName());
    return names;
}

class TreeScannerTest : public ::testing::Test {
  protected:
    // Six files make up the tree: a VOB, a file three folders deep, an empty file, a one-byte
    // file, a file with a UTF-8 name, and a file whose name holds the byte 0xFF, which is not
    // valid UTF-8. Diagnostics text is collected into diagnostics_ until the destructor restores
    // the previous sink.
    TreeScannerTest() {
        source_ = temp_ / "volume";
        WriteFile(source_ / "VIDEO_TS" / "VTS_01_1.VOB", 2048);
        WriteFile(source_ / "a" / "b" / "c" / "deep.bin", 5000);
        WriteFile(source_ / "empty.dat", 0);
        WriteFile(source_ / "one.dat", 1);
        WriteFile(source_ /
                      "\xC3\x9Cn\xC3\xAF"
                      "code \xE2\x9C\x93.txt",
                  3);
        WriteFile(source_ / "raw\xFF.txt", 4);
        old_sink_ = SetDiagnosticsSink([this](std::string_view text) { diagnostics_ += text; });
    }
    ~TreeScannerTest() override { SetDiagnosticsSink(old_sink_); }

    // Each call builds a new view of the same root_ tree, so it shows whatever the last scan
    // added.
    DirEntryInfo Root() { return DirEntryInfo(root_.AsTree(), root_.AsTree()); }

    // Replaces any earlier scanner, so a returned reference is valid only until the next call.
    TreeScanner& Scanner(bool follow_aliases = true) {
        scanner_ = std::make_unique<TreeScanner>(Root(), &status_, follow_aliases);
        return *scanner_;
    }

    void Scan(const fs::path& folder, bool follow_aliases = true) {
        Scanner(follow_aliases).ScanFolderSpec(FileSpec(folder.string()));
    }

    // Runs the scan of the source and answers the coded error it raised.
    BR_X ScanError(bool follow_aliases = true) {
        try {
            Scan(source_, follow_aliases);
        } catch (const BR_X& error) {
            return error;
        }
        ADD_FAILURE() << "the scan raised nothing";
        return BR_X();
    }

    testing::TempFolder temp_;
    fs::path source_;
    AVTreeNodeRef root_{new AVTree("root")};
    CountingStatus status_;
    std::unique_ptr<TreeScanner> scanner_;
    std::string diagnostics_;
    DiagnosticsSink old_sink_;
};

// Every path that find prints below the source must match an entry by name, kind and modification
// second. Each file must also match by size and count toward the scanner's file and byte totals.
TEST_F(TreeScannerTest, EntriesAndTotalsAgreeWithFind) {
    Scan(source_);
    std::map<std::string, DirEntryInfo> entries;
    Collect(Root(), entries);

    int status = 0;
    const std::string listing = testing::RunCommand(
        "find " + Quoted(source_) + " -mindepth 1 -printf '%y\\t%P\\t%s\\t%T@\\n'", status);
    ASSERT_EQ(status, 0);
    std::istringstream lines(listing);
    std::string line;
    size_t listed = 0;
    uint64_t bytes = 0;
    uint32_t files = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string type, path, size, time;
        std::getline(fields, type, '\t');
        std::getline(fields, path, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, time, '\t');
        SCOPED_TRACE(path);
        ++listed;
        const auto found = entries.find((source_ / path).string());
        ASSERT_NE(found, entries.end());
        const DirEntryInfo& entry = found->second;
        EXPECT_EQ(entry.GetName(), fs::path(path).filename().string());
        EXPECT_EQ(entry.GetIsDirectory(), type == "d");
        // find prints fractional seconds; flooring turns 12.75 into 12 to match the whole-second
        // dates that the scanner records.
        const auto modified = static_cast<int64_t>(std::floor(std::stod(time)));
        EXPECT_EQ(UnixTimeFromMofsDate(static_cast<int32_t>(entry.GetModifiedDate())), modified);
        const std::string recorded = entry.GetRecordingDate();
        EXPECT_EQ(recorded.size(), 19u);
        // The 19-character recording date string must parse back to the same second.
        EXPECT_EQ(ParseDateTimeString(recorded), modified);
        if (type == "f") {
            EXPECT_EQ(entry.GetRawSize(), std::stoll(size));
            EXPECT_FALSE(entry.GetIsStream());
            EXPECT_TRUE(entry.AsTree()->FindChild("IsStream") == nullptr);
            bytes += std::stoull(size);
            ++files;
        }
    }
    // Together with every find path being found, this equal count means the scan holds no extra
    // entries.
    EXPECT_EQ(listed, entries.size());
    EXPECT_EQ(scanner_->FileCount(), files);
    EXPECT_EQ(scanner_->FolderCount(), 5u);  // the root, VIDEO_TS, a, b, c
    EXPECT_EQ(scanner_->TotalBytes(), bytes);
    EXPECT_EQ(status_.GetTotal(), static_cast<int64_t>(bytes));
    EXPECT_EQ(status_.GetText(), "Resolving Aliases");
    EXPECT_EQ(Root().GetName(), "volume");
    EXPECT_EQ(Root().GetPathname(), source_.string());

    const DirEntryInfo unicode = entries.at((source_ / "\xC3\x9Cn\xC3\xAF"
                                                       "code \xE2\x9C\x93.txt")
                                                .string());
    EXPECT_EQ(unicode.GetNamew(), u"\u00DCn\u00EFcode \u2713.txt");
    const DirEntryInfo raw = entries.at((source_ / "raw\xFF.txt").string());
    // The byte 0xFF, which no valid UTF-8 name holds, is expected back as U+00FF.
    EXPECT_EQ(raw.GetNamew(), u"raw\u00FF.txt");

    // After sorting, child order must equal LC_ALL=C sort, which is plain byte order.
    SortDirectories(Root());
    const std::string sorted =
        testing::RunCommand("cd " + Quoted(source_) + " && ls -1A | LC_ALL=C sort", status);
    std::vector<std::string> expected;
    std::istringstream names(sorted);
    while (std::getline(names, line)) expected.push_back(line);
    EXPECT_EQ(ChildNames(Root()), expected);
}

// The second source adds its children to the same root. A third source also holding VIDEO_TS must
// be refused with -27310.
TEST_F(TreeScannerTest, SourcesMergeIntoTheRootAndMayNotRepeatAName) {
    const fs::path second = temp_ / "rom";
    WriteFile(second / "extras" / "notes.txt", 10);
    Scan(source_);
    scanner_->ScanFolderSpec(FileSpec(second.string()));
    EXPECT_TRUE(Root().Entries().Contains("extras"));
    EXPECT_TRUE(Root().Entries().Contains("VIDEO_TS"));

    const fs::path clash = temp_ / "clash";
    fs::create_directories(clash / "VIDEO_TS");
    try {
        scanner_->ScanFolderSpec(FileSpec(clash.string()));
        FAIL() << "a second VIDEO_TS was accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -27310);
    }
}

TEST_F(TreeScannerTest, AFileAsFirstSourceIsRefusedAndAnInvalidSourceSkipped) {
    // An empty FileSpec is skipped without error and counts no folder. A plain file given as the
    // first source is refused.
    Scanner().ScanFolderSpec(FileSpec());
    EXPECT_EQ(scanner_->FolderCount(), 0u);
    try {
        Scan(source_ / "one.dat");
        FAIL() << "a file was taken as the root";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), -27302);
    }
}

// A tree described inside an ImageScript is scanned without touching the disk.
TEST_F(TreeScannerTest, AnInScriptTreeIsCopiedAsStreams) {
    AVTreeNodeRef image_tree(new AVTree("ImageScript"));
    Image::ImageScript image(EditorRecord(image_tree.AsTree(), image_tree.AsTree(), {}));
    Image::ImageFolders folders = image.Source().Folders();
    Image::DirEntry tree = folders.Append().RootEntry();
    tree.SetName("DISC");
    tree.SetIsDirectory(true);
    Image::DirEntry video = tree.Entries().Append();
    video.SetName("VIDEO_TS");
    video.SetIsDirectory(true);
    Image::DirEntry vob = video.Entries().Append();
    vob.SetName("VTS_01_1.VOB");
    vob.SetSectors(10);
    vob.SetHasSectorHeaders(true);
    vob.SetFileType(0x4D504547);     // 'MPEG'
    vob.SetFileCreator(0x4C4D5241);  // 'LMRA'

    // Ten sectors give 20540 bytes, 2054 per sector when sector headers are kept. DISC and
    // VIDEO_TS are the two folders, and the pathname is relative rather than absolute.
    Scanner().ScanSources(folders);
    const DirEntryInfo copy = Root().ChildAt(0).ChildAt(0);
    EXPECT_EQ(copy.GetPathname(), "DISC/VIDEO_TS/VTS_01_1.VOB");
    EXPECT_EQ(copy.GetRawSize(), 20540);
    EXPECT_TRUE(copy.GetIsStream());
    std::array<uint8_t, ImagerLib::kFinderInfoSize> finder{};
    copy.GetFinderInfo(finder.data());
    // The finder info starts with the file type followed by the creator, each as four bytes in
    // written order.
    const std::array<uint8_t, 8> expected{'M', 'P', 'E', 'G', 'L', 'M', 'R', 'A'};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), finder.begin()));
    EXPECT_EQ(scanner_->TotalBytes(), 20540u);
    EXPECT_EQ(scanner_->FolderCount(), 2u);
}

// A link to a file inside the source becomes an alias that records the target path from the volume
// name down. A link to a folder outside is copied with its outside pathname. The VOB is counted
// twice, once for itself and once for its link, and far.txt adds 7.
TEST_F(TreeScannerTest, LinksInsideBecomeAliasesAndFoldersOutsideBecomeCopies) {
    const fs::path outside = temp_ / "outside";
    WriteFile(outside / "inner" / "far.txt", 7);
    fs::create_symlink(source_ / "VIDEO_TS" / "VTS_01_1.VOB", source_ / "vob_link");
    fs::create_symlink(outside, source_ / "linked_folder");
    Scan(source_);

    Image::DirEntry found;
    ASSERT_TRUE(Root().FindChild("vob_link", found));
    const DirEntryInfo file_link(found);
    EXPECT_EQ(file_link.GetRawSize(), 2048);
    const AVTreeNode* alias_node = file_link.AsTree()->FindChild("AliasPathName");
    ASSERT_NE(alias_node, nullptr);
    EXPECT_EQ(alias_node->GetString(), "volume/VIDEO_TS/VTS_01_1.VOB");

    ASSERT_TRUE(Root().FindChild("linked_folder", found));
    const DirEntryInfo copy(found);
    EXPECT_TRUE(copy.GetIsDirectory());
    EXPECT_EQ(copy.GetPathname(), outside.string());
    ASSERT_EQ(copy.ChildCount(), 1u);
    // The first child is inner, and its only child is far.txt.
    EXPECT_EQ(copy.ChildAt(0).ChildAt(0).GetName(), "far.txt");
    EXPECT_EQ(scanner_->TotalBytes(), 2048u + 5000 + 1 + 3 + 4 + 2048 + 7);
    EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(TreeScannerTest, WithoutFollowingALinkOutsideIsLeftOut) {
    WriteFile(temp_ / "outside.txt", 9);
    fs::create_symlink(temp_ / "outside.txt", source_ / "link");
    // With links not followed, the link to an outside file is left out, and the total is just the
    // fixture's files.
    Scan(source_, false);
    EXPECT_FALSE(Root().Entries().Contains("link"));
    EXPECT_EQ(scanner_->TotalBytes(), 2048u + 5000 + 1 + 3 + 4);
}

TEST_F(TreeScannerTest, LinksThatLeadNowhereInACircleOrAroundTheSourceAreRefused) {
    struct Case {
        const char* what;
        fs::path target;  // of the link "bad" in the source
        bool circle;
    };
    // Each target is refused with -27311, and a diagnostic is written that starts with the alias
    // message and names the source. The circle case makes bad and bad2 point at each other.
    const Case cases[] = {
        {"dangling", temp_ / "missing", false},
        {"an ancestor of the source", temp_.Path(), false},
        {"the source itself", source_, false},
        {"a circle", source_ / "bad2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a new root, cleared diagnostics and no links left by an earlier
        // case; fs::remove does not throw when the link is missing.
        root_ = new AVTree("root");
        diagnostics_.clear();
        fs::remove(source_ / "bad");
        fs::remove(source_ / "bad2");
        fs::create_symlink(c.target, source_ / "bad");
        if (c.circle) fs::create_symlink(source_ / "bad", source_ / "bad2");
        const BR_X error = ScanError();
        EXPECT_EQ(error.GetCode(), -27311);
        EXPECT_EQ(diagnostics_.rfind("Unable to resolve alias ", 0), 0u) << diagnostics_;
        EXPECT_NE(diagnostics_.find(source_.string()), std::string::npos);
    }
}

TEST_F(TreeScannerTest, SpecialFilesAreRefusedAtScanTime) {
    const fs::path fifo = source_ / "pipe";
    // A named pipe inside the source must fail the scan in kDomainMF, with the pipe's path in the
    // message.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const BR_X error = ScanError();
    EXPECT_EQ(error.GetDomain(), kDomainMF);
    EXPECT_EQ(error.GetCode(), -16062);
    EXPECT_NE(std::string(error.what()).find(fifo.string()), std::string::npos);
}

TEST_F(TreeScannerTest, ACancelStopsTheScanAtTheNextEntry) {
    // The third cancellation check throws, and the two entries added before it remain in the tree.
    status_.cancel_at_ = 3;
    const BR_X error = ScanError();
    EXPECT_EQ(error.GetCode(), -19012);
    std::map<std::string, DirEntryInfo> entries;
    Collect(Root(), entries);
    EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
}  // namespace lumora::imaging
