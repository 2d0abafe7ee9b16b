// The imager's keys of an image entry (stored without undo, defaults leave no child), the volume
// settings, the walks over the tree, the look-ups of an entry array and the narrow-or-wide name.
#include "imaging/dir_entry_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "imaging/dvd_volume.h"
#include "imaging/short_or_wide_string.h"
#include "tree/avtree.h"

namespace lumora::ImagerLib {
namespace {

// An image entry tree with its own undo history.
class EntryDocument : public ::testing::Test {
  protected:
    // Counts the changes recorded in the undo history, so a test can tell which setters record and
    // which do not.
    size_t Changes() const { return undo_.GetUndoStack().GetChangeCount(); }
    // Views root_ as an entry whose edits go through undo_, so each setter can be checked against
    // the undo history.
    Image::DirEntry Root() {
        return Image::DirEntry(EditorRecord(root_.AsTree(), root_.AsTree(), undo_));
    }

    Image::DirEntry AddEntry(Image::DirEntry folder, const std::string& name, bool is_folder,
                             const std::string& pathname = {}) {
        // Append adds at the end of the folder's entries, so the order of calls fixes the order
        // the depth-first search visits them in.
        Image::DirEntry entry = folder.Entries().Append();
        entry.SetName(name);
        entry.SetIsDirectory(is_folder);
        DirEntryInfo(entry).SetPathname(pathname);
        return entry;
    }

    AVTreeNodeRef root_{new AVTree("R")};
    AVTreeNodeRef history_{new AVTree("History")};
    // The history is kept in its own tree, so undo records never show up among the entry's
    // children that the tests look for.
    AVUndo::AVUndoAccessor undo_{history_.AsTree()};
};

TEST_F(EntryDocument, KeysStoreOnlyWhatDiffersFromTheirDefaultsAndLeaveNoUndoRecord) {
    DirEntryInfo info(Root());
    AVTree* node = info.AsTree();
    const std::array<uint8_t, kFinderInfoSize> zeros{};
    std::array<uint8_t, kFinderInfoSize> finder{};
    finder[0] = 'T';
    finder[31] = 0x7F;
    struct Case {
        const char* key;
        std::function<void()> set_value;
        std::function<void()> set_default;
    };
    // Each key goes to a non-default value, which must add its child, then back to its default,
    // which must remove it; for example, extent 5 adds "extent" and extent 0 drops it again.
    const Case cases[] = {
        {"extent", [&] { info.SetExtent(5); }, [&] { info.SetExtent(0); }},
        {"raw_size", [&] { info.SetRawSize(int64_t{1} << 40); }, [&] { info.SetRawSize(0); }},
        {"namew", [&] { info.SetNamew(u"\u00DCber"); }, [&] { info.SetNamew(u""); }},
        {"IsStream", [&] { info.SetIsStream(true); }, [&] { info.SetIsStream(false); }},
        {"finderInfo", [&] { info.SetFinderInfo(finder.data()); },
         [&] { info.SetFinderInfo(zeros.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set_value();
        ASSERT_NE(node->FindChild(c.key), nullptr);
        c.set_default();
        EXPECT_EQ(node->FindChild(c.key), nullptr);
    }
    EXPECT_EQ(info.GetExtent(), 0u);
    // None of the info setters above recorded an undo change.
    EXPECT_EQ(Changes(), 0u);

    info.SetFinderInfo(finder.data());
    // Finder info is stored as a string of exactly kFinderInfoSize bytes; its last byte is set, so
    // a value cut short would fail the read-back comparison.
    EXPECT_EQ(node->FindChild("finderInfo")->GetString().size(), kFinderInfoSize);
    std::array<uint8_t, kFinderInfoSize> read{};
    info.GetFinderInfo(read.data());
    EXPECT_EQ(read, finder);
    // 2^40 does not fit in 32 bits, so the raw size has to be kept at full 64-bit width.
    info.SetRawSize(int64_t{1} << 40);
    EXPECT_EQ(info.GetRawSize(), int64_t{1} << 40);

    // The schema's own setters are undoable.
    info.SetName("R");
    EXPECT_EQ(Changes(), 1u);
}

TEST_F(EntryDocument, VolumeSettingsLiveInOneSubtreeOfTheRoot) {
    DirEntryInfo root(Root());
    EXPECT_EQ(root.AsTree()->FindChild("volume_params"), nullptr);
    DVDVolume first = root.GetVolume();
    first.SetVolumeId(u"HOLIDAY");
    DVDVolume second = root.GetVolume();
    // Both handles share one volume_params subtree, and the root gains only that one child.
    EXPECT_EQ(first.GetTree(), second.GetTree());
    EXPECT_EQ(root.AsTree()->Count(), 1u);
    EXPECT_EQ(second.GetVolumeId(), u"HOLIDAY");
    // Setting the empty id removes the volume_id key, the same default rule the entry keys follow.
    second.SetVolumeId(u"");
    EXPECT_EQ(first.GetTree()->FindChild("volume_id"), nullptr);
    EXPECT_EQ(first.GetVolumeId(), u"");
}

TEST_F(EntryDocument, FullPathsJoinTheNamesFromTheRoot) {
    Image::DirEntry root = Root();
    root.SetName("R");
    Image::DirEntry video = AddEntry(root, "VIDEO_TS", true);
    Image::DirEntry vob = AddEntry(video, "VTS_01_1.VOB", false);
    EXPECT_EQ(DirEntryInfo(root).GetFullPath(), "R");
    EXPECT_EQ(DirEntryInfo(vob).GetFullPath(), "R/VIDEO_TS/VTS_01_1.VOB");
}

TEST_F(EntryDocument, SearchBySourcePathIsDepthFirstAndStopsAtTheFirstMatch) {
    Image::DirEntry root = Root();
    root.SetIsDirectory(true);
    Image::DirEntry first = AddEntry(root, "A", true, "/src/A");
    AddEntry(first, "a1", false, "/src/A/a1");
    Image::DirEntry second = AddEntry(root, "B", true, "/src/B");
    Image::DirEntry deep = AddEntry(second, "b1", false, "/src/same");
    AddEntry(root, "c", false, "/src/same");

    DirEntryInfo found = DirEntryInfo(root).FindByPathname("/src/same");
    ASSERT_TRUE(found.IsValid());
    // The search is depth-first in insertion order, so b1 under B is found before c, which comes
    // later at the root with the same path.
    EXPECT_EQ(found.GetNode(), deep.GetNode());
    EXPECT_EQ(DirEntryInfo(root).FindByPathname("/src/A/a1").GetName(), "a1");
    // Paths are matched case-sensitively.
    EXPECT_FALSE(DirEntryInfo(root).FindByPathname("/src/SAME").IsValid());
    // The search covers only entries below the starting one, never the starting entry itself.
    EXPECT_FALSE(DirEntryInfo(deep).FindByPathname("/src/same").IsValid());
}

TEST_F(EntryDocument, LookupsByNameAreExactAndTreesAreInsertedAsCopies) {
    Image::DirEntry root = Root();
    AddEntry(root, "VIDEO_TS.IFO", false);
    Image::DirEntryArray entries = root.Entries();
    EXPECT_THROW(
        {
            try {
                // A name that differs only by case throws with "Entry Not Found"; the inner catch
                // checks the text and rethrows so EXPECT_THROW still sees the exception.
                entries.FindByName("video_ts.ifo");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Entry Not Found");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FALSE(entries.Contains("video_ts.ifo"));
    EXPECT_TRUE(entries.Contains("VIDEO_TS.IFO"));

    AVTree prepared("entry");
    prepared.SetString("name", "AUDIO_TS");
    // The prepared tree goes in as a copy. Inserting at 0 moves the existing entry to index 1,
    // appending puts a second copy at index 2, and prepared stays unchanged and separate from the
    // inserted node.
    Image::DirEntry inserted = entries.InsertTreeAt(prepared, 0);
    EXPECT_EQ(inserted.GetName(), "AUDIO_TS");
    EXPECT_EQ(entries.At(1).GetName(), "VIDEO_TS.IFO");
    EXPECT_EQ(entries.AppendTree(prepared).GetIndexInParent(), 2u);
    EXPECT_EQ(prepared.FindChild("name")->GetString(), "AUDIO_TS");
    EXPECT_NE(inserted.GetNode(), &prepared);
    Image::DirEntry child;
    EXPECT_TRUE(root.FindChild("AUDIO_TS", child));
    EXPECT_EQ(child.GetNode(), inserted.GetNode());
}

TEST(ShortOrWideString, LengthsCopiesAndBigEndianUnits) {
    ShortOrWideString wide;
    wide.AssignWide(u"ABCDE");
    // Wide text takes two bytes per unit, so five units give 10 bytes.
    EXPECT_EQ(wide.ByteLength(), 10u);
    std::array<uint8_t, 12> bytes{};
    bytes.fill(0xEE);
    // CopyBytes writes exactly ByteLength bytes, here in little-endian order: 'A' then 0, while
    // byte 10 keeps its 0xEE fill.
    wide.CopyBytes(bytes.data());
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 0xEE);

    // The swapped copy holds big-endian units, 0 then 'A'.
    wide.ByteSwapped().CopyBytes(bytes.data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 'A');
    EXPECT_EQ(wide.NarrowText(), "ABCDE");

    ShortOrWideString narrow;
    narrow.AssignNarrow("VIDEO_TS");
    EXPECT_EQ(narrow.ByteLength(), 8u);
    // Swapping a narrow value leaves it narrow and unchanged.
    EXPECT_TRUE(narrow.ByteSwapped().IsNarrow());
    EXPECT_EQ(narrow.ByteSwapped().Narrow(), "VIDEO_TS");
    narrow.AssignWide(u"\u00C4");
    // A wide value has no narrow form, so Narrow is empty, while NarrowText converts to UTF-8:
    // U+00C4 becomes the bytes C3 84.
    EXPECT_TRUE(narrow.Narrow().empty());
    EXPECT_EQ(narrow.NarrowText(), "\xC3\x84");
}

}  // namespace
}  // namespace lumora::ImagerLib
