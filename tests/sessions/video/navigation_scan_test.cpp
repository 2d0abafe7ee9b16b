// The navigation scan into header containers, and the containers' ".dat" file.
#include "sessions/video/navigation_scan.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "../../streams/memory_file_stream.h"
#include "mpeg_stream_builder.h"
#include "runtime/debug_output.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video_parsers/video_codes.h"
#include "support/temp_folder.h"
#include "tree/multi_node.h"

namespace lumora::testing {
namespace {

using lumora::testing::memory_file_stream;

// Fixture giving each test a fresh temp folder, an empty "MPEGVideoParams" tree and a manager that
// keeps the header containers for that tree, with its base path at "stream" inside the folder.
class ScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = folder_.emplace().Path();
        params_ = std::make_unique<AVTree>("MPEGVideoParams");
        // The manager's base path is the folder plus "stream"; DatBytes reads the saved records
        // back from that path with ".dat" added.
        manager_ = std::make_unique<MPEGVideoParamManagerAVTree>(params_.get(),
                                                                 (root_ / "stream").string());
    }
    // Tears down in reverse order of creation, so the manager is gone before the temp folder is
    // deleted.
    void TearDown() override {
        manager_.reset();
        folder_.reset();
    }

    // Runs one full scan of the builder's bytes into the manager's containers and answers
    // CreateAll's code, 0 on success. Stream, parser and sink are local to the call, but the
    // containers live in the manager, so a second call scans into the same containers.
    int32_t Scan(const MPEGStreamBuilder& builder) {
        memory_file_stream stream(builder.bytes);
        CMPEGFileParser parser(&stream, nullptr, nullptr);
        CAVTreeNavigationProcessing sink(*manager_, false);
        return CNavigationCreator(parser, sink).CreateAll();
    }
    // Reads the whole saved data file as raw bytes; a file that cannot be opened gives an empty
    // string.
    std::string DatBytes() const {
        std::ifstream in(root_ / "stream.dat", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
    std::unique_ptr<AVTree> params_;
    std::unique_ptr<MPEGVideoParamManagerAVTree> manager_;
};

// An open GOP in decoding order: I2 B0 B1 P5 B3 B4, then a closed GOP I0 P1 with a header
// before it.
MPEGStreamBuilder OpenGOPStream(bool end = true) {
    MPEGStreamBuilder builder;
    builder.Sequence({}).GOP(false);
    // Each pair is picture type and temporal reference: type 1 is I, 2 is P and 3 is B, giving the
    // decoding order named in the comment above.
    for (const auto& [type, reference] :
         {std::pair{1, 2}, {3, 0}, {3, 1}, {2, 5}, {3, 3}, {3, 4}}) {
        builder.Picture({.type = type, .temporalReference = reference});
    }
    // The second entry gets its own sequence header and a closed GOP.
    builder.Sequence({}).GOP(true).Picture({.type = 1, .temporalReference = 0});
    builder.Picture({.type = 2, .temporalReference = 1});
    // Without the end code the scan has to trim the stream back, as the second test shows.
    if (end) builder.End();
    return builder;
}

TEST_F(ScanTest, FieldTimesFollowDisplayOrderAndOffsetsByteOrder) {
    const MPEGStreamBuilder builder = OpenGOPStream();
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(builder), 0);
    const PicHeaderContainer& pictures = *manager_->GetPicHeaderContainer(false);
    // Eight pictures plus one end record.
    ASSERT_EQ(pictures.Count(), 9u);
    struct Expected {
        uint32_t fieldTime;
        uint16_t reference;
        uint8_t type;
    };
    // Listed in display order. Each frame takes 2 fields, so B0 B1 I2 B3 B4 P5 fall at field times
    // 0 to 10, and the closed GOP's I0 and P1 fall at 12 and 14. The container is ordered by field
    // time, not by the byte order in which the pictures arrive.
    const Expected expected[] = {{0, 0, 3}, {2, 1, 3},  {4, 2, 1},  {6, 3, 3},
                                 {8, 4, 3}, {10, 5, 2}, {12, 0, 1}, {14, 1, 2}};
    for (size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        const auto& unit = pictures.At(index);
        EXPECT_EQ(unit.sort.fieldTime, expected[index].fieldTime);
        EXPECT_EQ(unit.element.temporalReference, expected[index].reference);
        // The picture type sits in the top two bits of flags.
        EXPECT_EQ(unit.element.flags >> 6, expected[index].type);
        EXPECT_EQ(unit.element.fields, 2);
    }
    // The I picture opens the entry: its offset is the sequence header's, its header bytes
    // count up to its own start code.
    const auto& first = pictures.At(2);
    EXPECT_EQ(first.sort.offset, 0u);
    EXPECT_EQ(first.element.headerBytes, builder.pictureOffsets[0]);
    // B0 is second in byte order, so its offset is the second picture's start code. Since it does
    // not open an entry, it carries no header bytes.
    EXPECT_EQ(pictures.At(0).sort.offset, static_cast<uint64_t>(builder.pictureOffsets[1]));
    EXPECT_EQ(pictures.At(0).element.headerBytes, 0);
    // Frame picture, top field first, not progressive: 0x68 with the type on top.
    EXPECT_EQ(first.element.flags, 0x40 | 0x20 | 0x08);
    // The extra record closes the stream at field time 16 (8 frames × 2 fields), at the 4-byte end
    // code that ends the builder's bytes, and it has no fields.
    const auto& last = pictures.At(8);
    EXPECT_EQ(last.sort.fieldTime, 16u);
    EXPECT_EQ(last.sort.offset, builder.bytes.size() - 4);
    EXPECT_EQ(last.element.flags, kEndRecordFlags);
    EXPECT_EQ(last.element.fields, 0);

    const SeqHeaderContainer& entries = *manager_->GetSeqHeaderContainer(false);
    // Two entries plus an end record; the second entry sits at field time 12, where I0 shows.
    ASSERT_EQ(entries.Count(), 3u);
    EXPECT_EQ(entries.At(0).sort.fieldTime, 0u);
    EXPECT_EQ(entries.At(1).sort.fieldTime, 12u);
    EXPECT_EQ(entries.At(2).sort.offset, builder.bytes.size() - 4);
    const GOPHeaderContainer& groups = *manager_->GetGOPHeaderContainer(false);
    ASSERT_EQ(groups.Count(), 3u);
    // The GOP element holds closed_gop: false for the open first GOP, true for the second.
    EXPECT_FALSE(groups.At(0).element);
    EXPECT_TRUE(groups.At(1).element);
    // A complete stream logs no warning.
    EXPECT_EQ(capture.Text().find("Warning"), std::string::npos);
}

TEST_F(ScanTest, AStreamWithoutEndCodeIsTrimmedToItsLastEntry) {
    const MPEGStreamBuilder builder = OpenGOPStream(false);
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(builder), 0);
    // The trim warning is the last warning logged: the first match of the full message equals the
    // last "Warning" in the capture.
    EXPECT_EQ(capture.Text().find(
                  "Warning no seq end code found before end of stream.  Trimming back to last "
                  "GOP.\n"),
              capture.Text().rfind("Warning"));
    const PicHeaderContainer& pictures = *manager_->GetPicHeaderContainer(false);
    // The second entry's two pictures are dropped, leaving six pictures plus the end record.
    ASSERT_EQ(pictures.Count(), 7u);
    const auto& last = pictures.At(6);
    EXPECT_EQ(last.sort.fieldTime, 12u);
    const SeqHeaderContainer& entries = *manager_->GetSeqHeaderContainer(false);
    // The end record takes the dropped entry's sequence-header offset, so the kept entry's bytes
    // stop where the cut begins. Its field time is 12, where the dropped entry would have started.
    EXPECT_EQ(last.sort.offset, entries.At(1).sort.offset);
    EXPECT_EQ(entries.Last()->sort.offset, entries.At(1).sort.offset);
    // The headers of the dropped entry leave no record: the end record follows the first entry.
    EXPECT_EQ(entries.Count(), 2u);
    EXPECT_EQ(manager_->GetGOPHeaderContainer(false)->Count(), 2u);
    EXPECT_EQ(entries.At(1).sort.fieldTime, 12u);
}

TEST_F(ScanTest, StructuralErrorsStopTheScan) {
    MPEGStreamBuilder pictureFirst;
    pictureFirst.Sequence({}).Picture({}).End();
    MPEGStreamBuilder endWithoutPicture;
    endWithoutPicture.Sequence({}).GOP(true).End();
    MPEGStreamBuilder nothingComplete;
    nothingComplete.Sequence({}).GOP(true).Picture({});
    MPEGStreamBuilder noSequence;
    noSequence.GOP(true).Picture({}).End();
    DebugOutputCapture capture;
    // A picture straight after the sequence header, with no GOP header, gives kGOPFirst.
    EXPECT_EQ(Scan(pictureFirst), video_code::kGOPFirst);
    // Containers completed by one scan refuse the next, so each case starts from a reset.
    manager_->ResetHeaderContainers();
    EXPECT_EQ(Scan(endWithoutPicture), video_code::kPictureBeforeEnd);
    manager_->ResetHeaderContainers();
    // With no end code, trimming back to the last GOP leaves no picture at all.
    EXPECT_EQ(Scan(nothingComplete), video_code::kNoPictures);
    manager_->ResetHeaderContainers();
    // A stream that opens with a GOP header gives kHeaderMissing through CreateAll.
    EXPECT_EQ(Scan(noSequence), video_code::kHeaderMissing);

    manager_->ResetHeaderContainers();
    memory_file_stream stream(noSequence.bytes);
    CMPEGFileParser parser(&stream, nullptr, nullptr);
    CAVTreeNavigationProcessing sink(*manager_, false);
    // Calling ScanHeaders directly on the same bytes reports kSequenceFirst instead, so the code a
    // caller sees depends on the entry point it uses.
    EXPECT_EQ(CNavigationCreator(parser, sink).ScanHeaders(0xFFFFFFFFu),
              video_code::kSequenceFirst);
}

TEST_F(ScanTest, ASecondScanIntoCompletedContainersIsRefusedUntilTheyAreReset) {
    ASSERT_EQ(Scan(OpenGOPStream()), 0);
    // The containers completed by the first scan refuse the second scan until
    // ResetHeaderContainers clears them.
    EXPECT_EQ(Scan(OpenGOPStream()), video_code::kCompletedContainer);
    manager_->ResetHeaderContainers();
    EXPECT_EQ(Scan(OpenGOPStream()), 0);
}

TEST_F(ScanTest, TheProgressHookCanStopTheScan) {
    const MPEGStreamBuilder builder = OpenGOPStream();
    memory_file_stream stream(builder.bytes);
    // A progress hook answering nonzero stops the scan, and CreateAll hands that value back
    // unchanged.
    CMPEGFileParser parser(
        &stream, [](uint32_t, uint32_t, void*) { return -19012; }, nullptr);
    CAVTreeNavigationProcessing sink(*manager_, false);
    DebugOutputCapture capture;
    EXPECT_EQ(CNavigationCreator(parser, sink).CreateAll(), -19012);
}

TEST_F(ScanTest, DatFileHoldsLittleEndianRecordsFieldByField) {
    const MPEGStreamBuilder builder = OpenGOPStream();
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(builder), 0);
    manager_->SaveHeaderContainers();
    const std::string bytes = DatBytes();
    // Three sequence and three GOP records of 16 bytes each, then nine picture records of 20 bytes
    // each; the end records are written too.
    ASSERT_EQ(bytes.size(), 3 * 16 + 3 * 16 + 9 * 20u);
    const auto locator = [&](const char* name, const char* key) {
        return params_->Get(std::string(name) + "/" + key)->GetInt();
    };
    // Each container's locator in the params tree holds its byte order (1 here, little-endian),
    // its start offset in the file and its entry count.
    EXPECT_EQ(locator("Seq_Header", "Endian"), 1);
    EXPECT_EQ(locator("Seq_Header", "FileOffset"), 0);
    // NumEntries is one less than the three records written, because the end record is not
    // counted; the same holds for the pictures, 8 of 9.
    EXPECT_EQ(locator("Seq_Header", "NumEntries"), 2);
    // GOP records start after the 3 × 16 sequence bytes, and picture records start after another 3
    // × 16, at 96.
    EXPECT_EQ(locator("GOP_Header", "FileOffset"), 48);
    EXPECT_EQ(locator("Pic_Header", "FileOffset"), 96);
    EXPECT_EQ(locator("Pic_Header", "NumEntries"), 8);
    // Second sequence record: offset, field time 12, no element.
    const uint64_t offset = manager_->GetSeqHeaderContainer(false)->At(1).sort.offset;
    // A 16-byte sequence record: an 8-byte offset in bytes 0 to 7 and a 4-byte field time from
    // byte 8, with the remaining four bytes zero.
    std::string expected(16, '\0');
    for (int index = 0; index < 8; ++index)
        expected[index] = static_cast<char>(offset >> (8 * index));
    expected[8] = 12;
    EXPECT_EQ(bytes.substr(16, 16), expected);
    // Third picture record (the I picture): offset 0, time 4, header bytes, reference 2,
    // 2 fields, flags I frame top field first.
    const std::string picture = bytes.substr(96 + 2 * 20, 20);
    // Layout: offset in bytes 0 to 7, field time from byte 8, 2-byte header bytes at 12, 2-byte
    // temporal reference at 14, fields at 16, flags at 17.
    EXPECT_EQ(picture.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(picture[8], 4);
    // Only the low byte of the header bytes is checked.
    EXPECT_EQ(static_cast<uint8_t>(picture[12]), builder.pictureOffsets[0] & 0xFF);
    EXPECT_EQ(picture[14], 2);
    EXPECT_EQ(picture[16], 2);
    EXPECT_EQ(static_cast<uint8_t>(picture[17]), 0x68);
    EXPECT_EQ(picture.substr(18), std::string(2, '\0'));
    // The GOP records carry closed_gop in byte 12.
    EXPECT_EQ(bytes[48 + 12], 0);
    EXPECT_EQ(bytes[48 + 16 + 12], 1);
    // Saving also records the data file in the params tree.
    EXPECT_TRUE(params_->FindChild("ParamDataFile") != nullptr);
}

TEST_F(ScanTest, SavesAppendOnlyWhenModifiedAndBigEndianFilesLoadTheSame) {
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(OpenGOPStream()), 0);
    manager_->SaveHeaderContainers();
    const size_t once = DatBytes().size();
    manager_->SaveHeaderContainers();
    // A second save with nothing modified leaves the file length unchanged, so nothing is
    // appended.
    EXPECT_EQ(DatBytes().size(), once);

    // The same records with every multi-byte field reversed and "Endian" 2.
    const std::string little = DatBytes();
    std::string big = little;
    // Reverses one field of the given width in place inside the big-endian copy.
    const auto reverse = [&](size_t at, size_t width) {
        std::reverse(big.begin() + static_cast<std::ptrdiff_t>(at),
                     big.begin() + static_cast<std::ptrdiff_t>(at + width));
    };
    // The six 16-byte sequence and GOP records: the 8-byte offset and the 4-byte field time are
    // the fields swapped here.
    for (size_t record = 0; record < 6; ++record) {
        reverse(record * 16, 8);
        reverse(record * 16 + 8, 4);
    }
    // The nine picture records also swap the 2-byte header bytes and the 2-byte temporal
    // reference.
    for (size_t record = 0; record < 9; ++record) {
        const size_t at = 96 + record * 20;
        reverse(at, 8);
        reverse(at + 8, 4);
        reverse(at + 12, 2);
        reverse(at + 14, 2);
    }
    std::ofstream(root_ / "stream.dat", std::ios::binary | std::ios::trunc) << big;
    for (const char* name : {"Seq_Header", "GOP_Header", "Pic_Header"}) {
        // Endian 2 tells the loader that the stored records are big-endian.
        params_->Get(name)->AsTree()->SetInt("Endian", 2);
    }
    // A new manager over the same tree loads from the file instead of scanning.
    MPEGVideoParamManagerAVTree reader(params_.get(), (root_ / "stream").string());
    const PicHeaderContainer& loaded = *reader.LoadPicHeaderContainer(false);
    const PicHeaderContainer& original = *manager_->GetPicHeaderContainer(false);
    ASSERT_EQ(loaded.Count(), original.Count());
    for (size_t index = 0; index < loaded.Count(); ++index) {
        EXPECT_EQ(loaded.At(index).sort.offset, original.At(index).sort.offset);
        EXPECT_EQ(loaded.At(index).sort.fieldTime, original.At(index).sort.fieldTime);
        EXPECT_EQ(loaded.At(index).element.headerBytes, original.At(index).element.headerBytes);
        EXPECT_EQ(loaded.At(index).element.temporalReference,
                  original.At(index).element.temporalReference);
        EXPECT_EQ(loaded.At(index).element.flags, original.At(index).element.flags);
    }
    // A loaded container comes back completed and unmodified.
    EXPECT_TRUE(loaded.IsCompleted());
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(reader.LoadSeqHeaderContainer(false)->At(1).sort.fieldTime, 12u);

    // A loaded read-only container refuses additions and is still marked modified.
    auto* readOnly = reader.LoadGOPHeaderContainer(false);
    try {
        readOnly->Add({});
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), video_code::kReadOnlyContainer);
    }
    EXPECT_TRUE(readOnly->IsModified());
    // Saving it appends a new copy of all three arrays and moves the offsets.
    reader.SaveHeaderContainers();
    EXPECT_EQ(DatBytes().size(), 2 * once);
    // The new copy starts where the old file ended, and it is written back little-endian.
    EXPECT_EQ(params_->Get("Seq_Header/FileOffset")->GetInt(), static_cast<int32_t>(once));
    EXPECT_EQ(params_->Get("Seq_Header/Endian")->GetInt(), 1);
}

TEST_F(ScanTest, StoredLocatorsOutsideTheFileAreRefusedBeforeReading) {
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(OpenGOPStream()), 0);
    manager_->SaveHeaderContainers();
    struct Case {
        int32_t offset;
        int32_t entries;
    };
    // The stored file is 276 bytes (96 + 9 × 20). Each case has an entry count that is too large
    // or negative, a negative offset, or an offset past the end, and each must be refused at load
    // with kBadContainerRecord.
    for (const Case c :
         {Case{0, 2'000'000'000}, Case{0, -5}, Case{-16, 2}, Case{400, 2}, Case{300, 2}}) {
        AVTree* seq = params_->Get("Seq_Header")->AsTree();
        seq->SetInt("FileOffset", c.offset);
        seq->SetInt("NumEntries", c.entries);
        // A new manager for each case, so nothing is already loaded.
        MPEGVideoParamManagerAVTree reader(params_.get(), (root_ / "stream").string());
        try {
            reader.LoadSeqHeaderContainer(false);
            ADD_FAILURE() << c.offset << " " << c.entries;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetCode(), video_code::kBadContainerRecord);
        }
    }
}

TEST_F(ScanTest, AMissingDataFileIsReportedWithItsPath) {
    DebugOutputCapture capture;
    ASSERT_EQ(Scan(OpenGOPStream()), 0);
    manager_->SaveHeaderContainers();
    // Removing the data file after the save leaves the locators pointing into a file that is gone.
    std::filesystem::remove(root_ / "stream.dat");
    MPEGVideoParamManagerAVTree reader(params_.get(), (root_ / "stream").string());
    try {
        reader.LoadPicHeaderContainer(false);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), video_code::kNotFound);
        // The error message names the missing file.
        EXPECT_NE(std::string(error.what()).find("stream.dat not found"), std::string::npos);
    }
}

TEST(HeaderContainer, FindAnswersByBeforeAndInclusive) {
    SeqHeaderContainer container(true);
    // Keys are (offset, field time), with times 0, 10, 20, 20, 30 at indices 0 to 4; the duplicate
    // 20 sits at 2 and 3.
    for (const uint32_t time : {0u, 10u, 20u, 20u, 30u}) container.Add({{time * 100ull, time}, {}});
    // CompleteEdits closes the container to additions, which is checked at the end.
    container.CompleteEdits();
    struct Case {
        uint32_t key;
        bool before;
        bool inclusive;
        bool found;
        size_t index;
    };
    // With before false, Find takes the first record at or after the key (15 gives 2, 20 gives the
    // first duplicate, 2). With before true, it takes the last at or before (15 gives 1, 20 gives
    // the last duplicate, 3). Not inclusive skips equal keys (20 gives 4 or 1). Nothing lies at or
    // after 31 or before 0. The key's offset is 0 while stored offsets are time × 100, so matches
    // follow the field time.
    const Case cases[] = {
        {15, false, true, true, 2},  {15, true, true, true, 1},   {20, false, true, true, 2},
        {20, true, true, true, 3},   {20, false, false, true, 4}, {20, true, false, true, 1},
        {31, false, true, false, 0}, {0, true, false, false, 0},  {30, false, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.before << " " << c.inclusive);
        // found starts as the opposite of the expected answer, so the check proves Find wrote it.
        bool found = !c.found;
        const auto at = container.Find({0, c.key}, c.before, c.inclusive, &found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(at.Index(), c.index);
        }
    }
    // With no found pointer, a miss throws, as does any search of an empty container.
    EXPECT_THROW(container.Find({0, 31}, false, true, nullptr), BR_X);
    EXPECT_THROW(SeqHeaderContainer(true).Find({0, 0}, false, true, nullptr), BR_X);
    try {
        container.Add({});
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), video_code::kCompletedContainer);
    }
}

}  // namespace
}  // namespace lumora::testing
