// MPEG video and still streams imported through a session, over synthetic streams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "mpeg_stream_builder.h"
#include "runtime/debug_output.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/mpeg_still_stream.h"
#include "sessions/video/mpeg_video_stream.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video/video_stream_classes.h"
#include "sessions/video_parsers/video_codes.h"
#include "support/temp_folder.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

// Fixture that registers the video stream classes before each test, writes media into a fresh temp
// folder and captures debug output for the whole test.
class VideoSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterVideoStreamClasses();
        root_ = folder_.emplace().Path();
    }
    void TearDown() override { folder_.reset(); }

    // Writes bytes as a file in the temp folder, replacing any earlier one, and answers its full
    // path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream((root_ / name), std::ios::binary | std::ios::trunc) << bytes;
        return (root_ / name).string();
    }
    std::string PathOf(const std::string& name) const { return (root_ / name).string(); }

    /// Imports a media file into a new session and answers its one stream.
    int32_t Import(DVDSession& session, const std::string& media, int32_t importType,
                   DVDStream& stream) {
        // The session file sits next to the media; the first imported stream is handed back only
        // when the import succeeds.
        EXPECT_EQ(session.Create(media + ".ses"), 0);
        std::vector<DVDStream> list;
        const int32_t result = session.Import(media, importType, list);
        if (result == 0 && !list.empty()) stream = std::move(list.front());
        return result;
    }

    DebugOutputCapture capture_;
    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
};

// Junk before the first sequence header, then two entries: an open GOP I2 B0 B1 P5 B3 B4
// (12 fields) and a closed GOP I0 P1 (4 fields), and the sequence end.
MPEGStreamBuilder TwoEntries(const SequenceSpec& sequence = {}, bool drop = false) {
    MPEGStreamBuilder builder;
    // Ten filler bytes come before the first sequence header, so the stream starts at file offset
    // 10 and the sizes and offsets below subtract them.
    for (int index = 0; index < 10; ++index) builder.bytes.push_back(0x55);
    builder.Sequence(sequence).GOP(false, 5, 0, drop);
    for (const auto& [type, reference] :
         {std::pair{1, 2}, {3, 0}, {3, 1}, {2, 5}, {3, 3}, {3, 4}}) {
        builder.Picture({.type = type, .temporalReference = reference, .sliceBytes = 100});
    }
    // The second entry has a closed GOP; drop is passed to both GOP headers.
    builder.Sequence(sequence)
        .GOP(true, 5, 12, drop)
        .Picture({.type = 1})
        .Picture({.type = 2, .temporalReference = 1});
    builder.End();
    return builder;
}

// Reads one parameter through the stream's MPEG parameter manager; it answers -1 and fails the
// test when the manager is of another type.
int32_t Param(DVDStream& stream, int32_t number) {
    auto* manager = dynamic_cast<MPEGVideoParamManager*>(stream.GetParamManager());
    int32_t value = -1;
    EXPECT_NE(manager, nullptr);
    if (manager != nullptr) {
        EXPECT_EQ(manager->GetParam(number, value), 0) << number;
    }
    return value;
}

TEST_F(VideoSessionTest, ReparseSetsParametersDurationAndSize) {
    struct Case {
        int rateCode;
        bool drop;
        int videoFormat;
        int timeCodeFormat;
        double period;
    };
    // rateCode 3 gives a 0.02 s field period with Video_Format 1 and TimeCodeFormat 6. rateCode 4
    // gives the NTSC period with Video_Format 2 and TimeCodeFormat 19, or 3 when the GOP headers
    // set drop.
    for (const Case& c : {Case{3, false, 1, 6, 0.02}, Case{4, false, 2, 19, kNTSCFieldPeriod},
                          Case{4, true, 2, 3, kNTSCFieldPeriod}}) {
        SCOPED_TRACE(c.timeCodeFormat);
        const MPEGStreamBuilder builder = TwoEntries({.rateCode = c.rateCode}, c.drop);
        const std::string media =
            Write("clip" + std::to_string(c.timeCodeFormat) + ".m2v", builder.Text());
        DVDSession session;
        DVDStream stream;
        // Import type 2 gives a stream of type 1.
        ASSERT_EQ(Import(session, media, 2, stream), 0);
        EXPECT_EQ(stream.GetStreamType(), 1);
        ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
        EXPECT_EQ(Param(stream, 0), 1);
        EXPECT_EQ(Param(stream, 1), c.videoFormat);
        EXPECT_EQ(Param(stream, 2), 720);
        EXPECT_EQ(Param(stream, 3), 576);
        EXPECT_EQ(Param(stream, 4), 1);
        EXPECT_EQ(Param(stream, 5), 1);
        EXPECT_EQ(Param(stream, 6), c.timeCodeFormat);
        EXPECT_EQ(Param(stream, 7), 0);
        // 16 fields in all (12 + 4), so the duration is 16 field periods, 0.32 s at 0.02 s per
        // field.
        EXPECT_DOUBLE_EQ(stream.Get()->GetDuration(), 16 * c.period);
        // The size leaves out the 10 filler bytes and the 4-byte end code, 14 bytes less than the
        // file.
        EXPECT_EQ(stream.Get()->GetSize(false),
                  static_cast<int64_t>(builder.bytes.size()) - 4 - 10);
        const AVTree* tree = stream.Get()->GetStreamTree();
        EXPECT_EQ(tree->Get("Size")->GetInt64(), static_cast<int64_t>(builder.bytes.size()) - 14);
        // Reparse adds exactly one source record.
        EXPECT_EQ(tree->Get("SourceArray")->AsArray()->Count(), 1u);
    }
}

TEST_F(VideoSessionTest, AccessUnitsCountFromTheFirstSequenceHeader) {
    const MPEGStreamBuilder builder = TwoEntries();
    DVDSession session;
    DVDStream stream;
    ASSERT_EQ(Import(session, Write("clip.m2v", builder.Text()), 2, stream), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    DVDBaseStream& video = *stream.Get();
    // Steps through every access unit from time 0, collecting each unit's byte offset and start
    // time.
    ASSERT_EQ(video.SeekToTime(0), 0);
    std::vector<uint64_t> offsets;
    std::vector<double> times;
    do {
        const AUInfo* unit = video.GetCurrentAU();
        ASSERT_NE(unit, nullptr);
        offsets.push_back(unit->offset);
        times.push_back(unit->startTime);
        EXPECT_EQ(unit->streamType, 1);
    } while (video.NextAU() == 0);
    // Eight pictures; the end record is not an access unit.
    ASSERT_EQ(offsets.size(), 8u);
    // Byte order; the first picture of each entry starts at its sequence header.
    const uint64_t first = 10;
    EXPECT_EQ(offsets[0], 0u);
    // The next five units are the first entry's B, B, P, B, B pictures, each at its own start
    // code.
    for (size_t index = 1; index < 6; ++index) {
        EXPECT_EQ(offsets[index], static_cast<uint64_t>(builder.pictureOffsets[index]) - first);
    }
    EXPECT_DOUBLE_EQ(times[0], 4 * 0.02);  // the I picture shows after the two B pictures
    EXPECT_DOUBLE_EQ(times[1], 0.0);
    // I0 of the second entry shows at field 12, which is 0.24 s.
    EXPECT_DOUBLE_EQ(times[6], 12 * 0.02);
    // Sizes reach the next unit; the last one ends before the sequence end code.
    ASSERT_EQ(video.SeekToTime(0.3), 0);
    ASSERT_EQ(video.NextAU(), 0);
    const AUInfo* last = video.GetCurrentAU();
    ASSERT_NE(last, nullptr);
    // The last unit ends at the end code: file size minus 4, minus the filler.
    EXPECT_EQ(last->offset + last->size, builder.bytes.size() - 4 - first);
    EXPECT_EQ(last->headersPrecede, 0);
    EXPECT_EQ(last->picType, 2u);
    // Stepping past the last unit answers kEndOfStream and keeps the last unit current.
    EXPECT_EQ(video.NextAU(), code::kEndOfStream);
    EXPECT_EQ(video.GetCurrentAU()->offset, last->offset);
}

TEST_F(VideoSessionTest, SeeksPickTheNearestEntryPointAndReadItsHeader) {
    const MPEGStreamBuilder builder = TwoEntries();
    DVDSession session;
    DVDStream stream;
    ASSERT_EQ(Import(session, Write("clip.m2v", builder.Text()), 2, stream), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    DVDBaseStream& video = *stream.Get();
    // Entry points at 0 and 0.24 s.
    struct Case {
        double seconds;
        double entry;
    };
    // 0.12 s lies 0.12 s from both entries and takes the earlier one, while 0.13 s takes 0.24.
    // Times past the end or before 0 land on the last or first entry.
    for (const Case c : {Case{0.0, 0.0}, Case{0.12, 0.0}, Case{0.13, 0.24}, Case{0.24, 0.24},
                         Case{5.0, 0.24}, Case{-1.0, 0.0}}) {
        SCOPED_TRACE(c.seconds);
        ASSERT_EQ(video.SeekToEntryPoint(c.seconds), 0);
        const AUInfo* entry = video.GetEntryPointInfo();
        ASSERT_NE(entry, nullptr);
        EXPECT_DOUBLE_EQ(entry->startTime, c.entry);
        EXPECT_EQ(entry->headersPrecede, 1);
        EXPECT_EQ(entry->picType, 1u);
        uint8_t start[4] = {};
        // Stream offset 0 is the first sequence header, because the filler lies outside the
        // stream.
        ASSERT_EQ(video.ReadAt(start, 4, 0), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(start), 4), std::string("\0\0\1\xB3", 4));
        // SeekToTime for the same time lands on the entry's first unit.
        ASSERT_EQ(video.SeekToTime(c.seconds), 0);
        EXPECT_EQ(video.GetCurrentAU()->offset, entry->offset);
    }
    ASSERT_EQ(video.SeekToEntryPoint(0), 0);
    const AUInfo first = *video.GetEntryPointInfo();
    // The first entry spans 12 fields and ends where the second sequence header starts; the search
    // starts at 11 to skip the first header, which sits at 10.
    EXPECT_DOUBLE_EQ(first.duration, 12 * 0.02);
    const std::string text = builder.Text();
    const size_t second = text.find(std::string("\0\0\1\xB3", 4), 11);
    EXPECT_EQ(first.size, second - 10);
    // One step reaches the second entry, and a second step reaches the end.
    EXPECT_EQ(video.NextEntryPoint(), 0);
    EXPECT_EQ(video.NextEntryPoint(), code::kEndOfStream);
    // A 64 KiB read runs past the stream's end and is refused as short.
    std::vector<uint8_t> tooMuch(1 << 16);
    EXPECT_EQ(video.ReadAt(tooMuch.data(), static_cast<uint32_t>(tooMuch.size()), 0),
              video_code::kShortRead);
    // Size over 0 to 0.1 s answers 0, over 0 to 0.2 s the first entry's size, and over 0 to 10 s
    // the whole stream less filler and end code. A range that ends before it starts answers 0.
    EXPECT_EQ(video.Size(0, 0.1, false), 0);
    EXPECT_EQ(video.Size(0, 0.2, false), static_cast<int64_t>(first.size));
    EXPECT_EQ(video.Size(0, 10, false), static_cast<int64_t>(builder.bytes.size() - 14));
    EXPECT_EQ(video.Size(1, 0, false), 0);
    // The Size calls leave the current entry point where NextEntryPoint put it.
    EXPECT_DOUBLE_EQ(video.GetEntryPointInfo()->startTime, 0.24);
}

// Reads of a stream several times the size of the read buffer, in an order that jumps back,
// jumps past the buffered bytes and runs off the end, each answer the file's bytes.
TEST_F(VideoSessionTest, ReadsInAnyOrderAnswerTheFileBytes) {
    MPEGStreamBuilder builder;
    builder.Sequence({}).GOP(true, 5, 0, false);
    // Six pictures of just over 70000 bytes each, every one a different size.
    for (int picture = 0; picture < 6; ++picture) {
        builder.Picture({.type = picture == 0 ? 1 : 2,
                         .temporalReference = picture,
                         .sliceBytes = 70001 + picture});
    }
    builder.End();
    DVDSession session;
    DVDStream stream;
    ASSERT_EQ(Import(session, Write("long.m2v", builder.Text()), 2, stream), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    DVDBaseStream& video = *stream.Get();

    std::vector<size_t> pictures;
    const std::string text = builder.Text();
    // Collects the offset of each picture start code in the text; the count of six confirms the
    // search hits only picture starts.
    for (size_t at = text.find(std::string("\0\0\1\0", 4)); at != std::string::npos;
         at = text.find(std::string("\0\0\1\0", 4), at + 1)) {
        pictures.push_back(at);
    }
    ASSERT_EQ(pictures.size(), 6u);
    const size_t size = builder.bytes.size();
    struct Read {
        size_t offset;
        size_t count;
    };
    // Reads in turn: the last picture, back to the first, just past that read's bytes, one
    // 140000-byte read spanning pictures, back again, the final 100 bytes, and one more jump back.
    const Read reads[] = {{pictures[5] - 1000, 3000}, {pictures[0] - 10, 2048},
                          {pictures[0] + 2048, 2048}, {pictures[3] - 7, 140000},
                          {pictures[1] - 500, 1000},  {size - 100, 100},
                          {pictures[2] - 999, 5000}};
    for (const Read& read : reads) {
        SCOPED_TRACE(read.offset);
        std::vector<uint8_t> got(read.count);
        ASSERT_EQ(video.ReadAt(got.data(), static_cast<uint32_t>(read.count),
                               static_cast<int64_t>(read.offset)),
                  0);
        // These are file offsets, because this stream has no filler.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), builder.bytes.begin() + read.offset));
    }
    std::vector<uint8_t> pastTheEnd(200);
    // A read running 100 bytes past the end is short.
    EXPECT_EQ(video.ReadAt(pastTheEnd.data(), 200, static_cast<int64_t>(size - 100)),
              video_code::kShortRead);
    std::vector<uint8_t> first(4);
    // A read at 0 after all the others still answers the first bytes.
    ASSERT_EQ(video.ReadAt(first.data(), 4, 0), 0);
    EXPECT_EQ(first, std::vector<uint8_t>(builder.bytes.begin(), builder.bytes.begin() + 4));
}

// Scans of trimmed streams once kept an entry holding no byte, at the end record's offset, and
// session files may still hold one: seeks and steps never make it current.
TEST_F(VideoSessionTest, AnEntryWithoutBytesFromAnEarlierScanIsNeverCurrent) {
    const MPEGStreamBuilder builder = TwoEntries();
    DVDSession session;
    DVDStream stream;
    ASSERT_EQ(Import(session, Write("clip.m2v", builder.Text()), 2, stream), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    auto* manager = dynamic_cast<MPEGVideoParamManagerAVTree*>(stream.GetParamManager());
    ASSERT_NE(manager, nullptr);
    auto entries = manager->GetSeqHeaderContainer(false)->Units();
    auto groups = manager->GetGOPHeaderContainer(false)->Units();
    auto pictures = manager->GetPicHeaderContainer(false)->Units();
    ASSERT_EQ(entries.size(), 3u);
    // The second entry's offset relative to the first, where every seek past the end must land.
    const uint64_t lastEntry = entries[1].sort.offset - entries[0].sort.offset;
    // Copies the end record and inserts the copy just before it, in both the sequence and GOP
    // arrays. This gives an entry at the end record's offset that holds no bytes, while the
    // pictures stay as they were.
    entries.insert(entries.end() - 1, entries.back());
    groups.insert(groups.end() - 1, groups.back());
    // Clears the containers, then fills them with the edited records.
    manager->ResetHeaderContainers();
    manager->GetSeqHeaderContainer(true)->Assign(entries);
    manager->GetGOPHeaderContainer(true)->Assign(groups);
    manager->GetPicHeaderContainer(true)->Assign(pictures);

    DVDBaseStream& video = *stream.Get();
    // Times inside the last entry, past the end and far past it all land on the real last entry,
    // never the empty one, and report a nonzero size.
    for (const double seconds : {0.32, 5.0, 1e6}) {
        SCOPED_TRACE(seconds);
        ASSERT_EQ(video.SeekToTime(seconds), 0);
        const AUInfo* unit = video.GetCurrentAU();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->offset, lastEntry);
        EXPECT_GT(unit->size, 0u);
        ASSERT_EQ(video.SeekToEntryPoint(seconds), 0);
        const AUInfo* entry = video.GetEntryPointInfo();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->offset, lastEntry);
        EXPECT_GT(entry->size, 0u);
    }
    ASSERT_EQ(video.SeekToEntryPoint(0), 0);
    // Stepping through entries also skips the empty entry: one step to the last real entry, then
    // the end.
    EXPECT_EQ(video.NextEntryPoint(), 0);
    EXPECT_EQ(video.NextEntryPoint(), code::kEndOfStream);
    EXPECT_EQ(video.GetEntryPointInfo()->offset, lastEntry);
}

TEST_F(VideoSessionTest, ReparseAgainReplacesContainersAndSources) {
    DVDSession session;
    DVDStream stream;
    ASSERT_EQ(Import(session, Write("clip.m2v", TwoEntries().Text()), 2, stream), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    ASSERT_EQ(stream.Get()->SeekToTime(0.3), 0);
    // Reparsing twice more after a seek must not pile up sources.
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
    EXPECT_EQ(stream.Get()->GetStreamTree()->Get("SourceArray")->AsArray()->Count(), 1u);
    ASSERT_NE(stream.Get()->GetCurrentAU(), nullptr);
    // Reparse moves the current unit back to the start, away from the entry the 0.3 s seek
    // reached.
    EXPECT_EQ(stream.Get()->GetCurrentAU()->offset, 0u);
    auto* video = dynamic_cast<MPEGVideoStreamAVTree*>(stream.Get());
    ASSERT_NE(video, nullptr);
    const auto& sources = video->GetSources();
    ASSERT_EQ(sources.size(), 1u);
    // The one source has type 1, the name "unknown", the stream's 0.32 s duration and time-code
    // mode 6.
    EXPECT_EQ(sources[0]->GetType(), 1);
    EXPECT_EQ(sources[0]->GetName(), "unknown");
    EXPECT_DOUBLE_EQ(sources[0]->GetDuration(), 0.32);
    EXPECT_EQ(sources[0]->GetTCMode(), 6);
}

TEST_F(VideoSessionTest, AChangedRawFileIsScannedAgainOnOpen) {
    const std::string media = Write("clip.m2v", TwoEntries().Text());
    int32_t id = 0;
    {
        DVDSession session;
        DVDStream stream;
        ASSERT_EQ(Import(session, media, 2, stream), 0);
        ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
        // The unique ID lets the later session reopen the same stream.
        id = stream.GetUniqueID();
        ASSERT_EQ(session.Save(), 0);
    }
    // Same date is likely (same second); the size differs.
    MPEGStreamBuilder longer = TwoEntries();
    // Drops the 4-byte end code and appends a third entry of two frames (4 fields) and a new end
    // code, so the duration grows to 20 fields.
    longer.bytes.resize(longer.bytes.size() - 4);
    longer.Sequence({}).GOP(true).Picture({}).Picture({.type = 2, .temporalReference = 1}).End();
    Write("clip.m2v", longer.Text());
    DVDSession session;
    // Opening the saved session picks up the changed raw file; the new duration, the new size and
    // a third entry at 0.32 s, nearest to 0.4 s, show the rescan.
    ASSERT_EQ(session.Open(media + ".ses"), 0);
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(id, stream), 0);
    EXPECT_DOUBLE_EQ(stream.Get()->GetDuration(), 20 * 0.02);
    EXPECT_EQ(stream.Get()->GetSize(false), static_cast<int64_t>(longer.bytes.size()) - 14);
    ASSERT_EQ(stream.Get()->SeekToEntryPoint(0.4), 0);
    EXPECT_DOUBLE_EQ(stream.Get()->GetEntryPointInfo()->startTime, 0.32);
}

TEST_F(VideoSessionTest, ContainersReloadFromTheDatFileInANewSession) {
    const std::string media = Write("clip.m2v", TwoEntries().Text());
    int32_t id = 0;
    {
        DVDSession session;
        DVDStream stream;
        ASSERT_EQ(Import(session, media, 2, stream), 0);
        ASSERT_EQ(stream.Reparse(nullptr, nullptr), 0);
        id = stream.GetUniqueID();
        ASSERT_EQ(session.Save(), 0);
    }
    DVDSession session;
    ASSERT_EQ(session.Open(media + ".ses"), 0);
    DVDStream stream;
    ASSERT_EQ(session.OpenStream(id, stream), 0);
    ASSERT_EQ(stream.Get()->SeekToTime(0.3), 0);
    ASSERT_NE(stream.Get()->GetCurrentAU(), nullptr);
    EXPECT_DOUBLE_EQ(stream.Get()->GetCurrentAU()->startTime, 0.24);
    const AVTree* params = stream.Get()->GetStreamTree()->Get("MPEGVideoParams")->AsTree();
    EXPECT_NE(params->FindChild("ParamDataFile"), nullptr);
    // The reloaded locator still counts eight pictures, with the end record left out.
    EXPECT_EQ(params->Get("Pic_Header/NumEntries")->GetInt(), 8);
    AVTree descriptor;
    // WriteInfo copies the stream tree without RawFile and without the container locators, but
    // keeps plain parameters such as Video_Format.
    stream.Get()->WriteInfo(&descriptor);
    const AVTree* copy = descriptor.Get("StreamTree")->AsTree();
    EXPECT_EQ(copy->FindChild("RawFile"), nullptr);
    EXPECT_EQ(copy->Get("MPEGVideoParams")->AsTree()->FindChild("Seq_Header"), nullptr);
    EXPECT_NE(copy->Get("MPEGVideoParams")->AsTree()->FindChild("Video_Format"), nullptr);
}

TEST_F(VideoSessionTest, ImportRefusesOtherTypesAndBadStreams) {
    DVDSession session;
    ASSERT_EQ(session.Create(PathOf("x.ses")), 0);
    DVDStream stream;
    // A stream of type 9 refuses import type 3 and records no raw file.
    ASSERT_EQ(session.NewStream(9, stream, false), 0);
    EXPECT_EQ(stream.Get()->Import(PathOf("x.m2v"), 3), video_code::kNotAllowed);
    EXPECT_EQ(stream.Get()->GetStreamTree()->FindChild("RawFile"), nullptr);

    MPEGStreamBuilder wrongAspect;
    wrongAspect.Sequence({.aspect = 4}).GOP(true).Picture({}).End();
    MPEGStreamBuilder film;
    film.Sequence({.rateCode = 1}).GOP(true).Picture({}).End();
    // These import but fail on Reparse: aspect 4 with -19007, rateCode 1 with -19017 and an empty
    // file with -26399.
    for (const auto& [name, bytes, expected] :
         {std::tuple{"aspect.m2v", wrongAspect.Text(), -19007},
          std::tuple{"film.m2v", film.Text(), -19017},
          std::tuple{"empty.m2v", std::string(), -26399}}) {
        SCOPED_TRACE(name);
        DVDSession other;
        DVDStream video;
        ASSERT_EQ(Import(other, Write(name, bytes), 2, video), 0);
        EXPECT_EQ(video.Reparse(nullptr, nullptr), expected);
    }
}

TEST_F(VideoSessionTest, AProxyCarriesParametersButNoNavigation) {
    DVDSession session;
    DVDStream real;
    ASSERT_EQ(Import(session, Write("clip.m2v", TwoEntries().Text()), 2, real), 0);
    ASSERT_EQ(real.Reparse(nullptr, nullptr), 0);
    const int32_t id = real.GetUniqueID();
    AVTreeNodeRef descriptor(new AVTree("SFStreamDescription"));
    // Fills the descriptor from the real stream, then drops the real stream before the session
    // replaces it with a proxy.
    ASSERT_EQ(real.UpdateProxyDescriptor(descriptor.AsTree()), 0);
    real = DVDStream();
    DVDStream proxy;
    ASSERT_EQ(session.ReplaceWithProxy(id, descriptor.AsTree(), proxy), 0);
    ASSERT_TRUE(proxy.IsProxy());
    DVDBaseStream& stream = *proxy.Get();
    // The proxy has no navigation or media: seeks, opening and reads answer kProxyStream, there is
    // no current unit, and opening costs 0.
    EXPECT_EQ(stream.SeekToTime(0), code::kProxyStream);
    EXPECT_EQ(stream.SeekToEntryPoint(0), code::kProxyStream);
    EXPECT_EQ(stream.GetCurrentAU(), nullptr);
    EXPECT_EQ(stream.OpenMeat(), code::kProxyStream);
    uint8_t byte = 0;
    EXPECT_EQ(stream.ReadAt(&byte, 1, 0), code::kProxyStream);
    EXPECT_EQ(stream.GetOpenCost(), 0);
    // Parameters and duration come across with the descriptor, but the Pic_Header locator does
    // not.
    EXPECT_EQ(Param(proxy, 1), 1);
    EXPECT_DOUBLE_EQ(stream.GetDuration(), 0.32);
    EXPECT_EQ(stream.GetStreamTree()->Get("MPEGVideoParams")->AsTree()->FindChild("Pic_Header"),
              nullptr);
}

TEST_F(VideoSessionTest, OnlyALowerCaseAviExtensionUsesTheAVIReader) {
    DVDSession session;
    DVDStream stream;
    // Upper-case ".AVI" is read as plain MPEG and parses; the same MPEG bytes under ".avi" go to
    // the AVI reader and fail.
    ASSERT_EQ(Import(session, Write("clip.AVI", TwoEntries().Text()), 2, stream), 0);
    EXPECT_EQ(stream.Reparse(nullptr, nullptr), 0);
    DVDSession other;
    DVDStream wrapped;
    ASSERT_EQ(Import(other, Write("clip.avi", TwoEntries().Text()), 2, wrapped), 0);
    EXPECT_NE(wrapped.Reparse(nullptr, nullptr), 0);
}

TEST_F(VideoSessionTest, AStillIsOneAccessUnitOfTheWholeFile) {
    MPEGStreamBuilder builder;
    builder.Sequence({.height = 480, .rateCode = 4}).GOP(true).Picture({}).End();
    DVDSession session;
    DVDStream stream;
    // Import type 9 makes a still of stream type 7; no Reparse is called before these checks.
    ASSERT_EQ(Import(session, Write("still.m2v", builder.Text()), 9, stream), 0);
    DVDBaseStream& still = *stream.Get();
    EXPECT_EQ(still.GetStreamType(), 7);
    const AVTree* tree = still.GetStreamTree();
    // The one access unit is the whole file, end code included, and it lasts 2 fields at the NTSC
    // field period.
    EXPECT_EQ(tree->Get("AUInfoSize")->GetInt(), static_cast<int32_t>(builder.bytes.size()));
    EXPECT_DOUBLE_EQ(still.GetDuration(), 2 * kNTSCFieldPeriod);
    EXPECT_EQ(Param(stream, 1), 2);
    EXPECT_EQ(Param(stream, 5), 1);
    EXPECT_EQ(Param(stream, 7), 0);
    // A seek at 0.008 s lands on the unit, while one at 0.009 s answers end of stream, as does
    // stepping past the one unit.
    EXPECT_EQ(still.SeekToTime(0.008), 0);
    EXPECT_EQ(still.SeekToTime(0.009), code::kEndOfStream);
    EXPECT_EQ(still.NextAU(), code::kEndOfStream);
    const AUInfo* unit = still.GetCurrentAU();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->size, builder.bytes.size());
    EXPECT_EQ(unit->sequenceEnd, 1);
    // picPosition is the file offset of the picture's start code.
    EXPECT_EQ(unit->picPosition, static_cast<uint32_t>(builder.pictureOffsets[0]));
    EXPECT_EQ(unit->picStruct, 2u);
    EXPECT_EQ(unit->topFieldFirst, 1);
    // The open cost is 1 before the file is read and 0 after the first read.
    EXPECT_EQ(still.GetOpenCost(), 1);
    std::vector<uint8_t> all(builder.bytes.size());
    ASSERT_EQ(still.ReadAt(all.data(), static_cast<uint32_t>(all.size()), 0), 0);
    // Reading the whole still answers the file's bytes unchanged.
    EXPECT_EQ(all, builder.bytes);
    EXPECT_EQ(still.GetOpenCost(), 0);
    // The same length read from offset 1 runs one byte past the end.
    EXPECT_EQ(still.ReadAt(all.data(), static_cast<uint32_t>(all.size()), 1),
              video_code::kShortRead);
    std::vector<std::string> files;
    // Only the raw file is collected.
    EXPECT_EQ(still.CollectFiles(files), 0);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(VideoSessionTest, StillsThatAreNotOneIPictureAreRefused) {
    MPEGStreamBuilder two;
    two.Sequence({}).GOP(true).Picture({}).Picture({.type = 2, .temporalReference = 1}).End();
    MPEGStreamBuilder predicted;
    predicted.Sequence({}).GOP(true).Picture({.type = 2}).End();
    MPEGStreamBuilder noEnd;
    noEnd.Sequence({}).GOP(true).Picture({});
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each case answers kNotAllowed, logs its reason and sets no raw file: two pictures, a P
    // picture, or no end code in the last four bytes.
    for (const Case& c :
         {Case{"two.m2v", two.Text(), "Import of a video as a still is not allowed"},
          Case{"p.m2v", predicted.Text(), "Import of a still must be an I-frame"},
          Case{"open.m2v", noEnd.Text(), "no sequence end code in last four bytes of still"}}) {
        SCOPED_TRACE(c.name);
        DVDSession session;
        ASSERT_EQ(session.Create(PathOf(std::string(c.name) + ".ses")), 0);
        DVDStream stream;
        ASSERT_EQ(session.NewStream(7, stream, false), 0);
        DebugOutputCapture capture;
        EXPECT_EQ(stream.Get()->Import(Write(c.name, c.bytes), 9), video_code::kNotAllowed);
        EXPECT_NE(capture.Text().find(c.message), std::string::npos);
        EXPECT_EQ(stream.Get()->GetStreamTree()->FindChild("RawFile"), nullptr);
    }
}

TEST_F(VideoSessionTest, StillParamsOnATinyRawFileAreRefused) {
    DVDSession session;
    ASSERT_EQ(session.Create(PathOf("tiny.ses")), 0);
    DVDStream stream;
    ASSERT_EQ(session.NewStream(7, stream, false), 0);
    // The raw file holds only two bytes, and SetStillParams on it answers kNotAllowed.
    ASSERT_EQ(stream.Get()->SetRawFile(Write("tiny.m2v", std::string("\0\1", 2))), 0);
    EXPECT_EQ(stream.Get()->SetStillParams(1, 1, 1, 720, 576, 0, 1), video_code::kNotAllowed);
}

}  // namespace
}  // namespace lumora::testing
