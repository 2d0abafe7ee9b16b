// Subpicture and highlight streams of sessions, their parameter managers and parameter info.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "runtime/pixmap.h"
#include "session_fixture.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/highlight_accessor.h"
#include "sessions/menu/hli_stream.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_stream_classes.h"
#include "sessions/menu/spu_stream.h"
#include "sessions/menu/subtitle_stream.h"
#include "sessions/param_info/stream_param_info.h"
#include "sessions/params/param_accessor.h"
#include "subpicture_codec/subpicture_unit.h"
#include "tree/avtree.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lumora::testing {
namespace {

namespace code = session_code;

// The test picture is 64 × 20 pixels, used as the source and as the size expected back from both
// decoders.
constexpr int kWidth = 64;
constexpr int kHeight = 20;

/// A picture of four-colour stripes and blocks, so that runs of every length occur.
WinPIPixmap Picture() {
    WinPIPixmap picture(kWidth, kHeight, 8);
    // Row y uses stripes 1 + y % 5 pixels wide, shifted by y; in row 2, pixels 0 to 2 get index 2
    // and pixels 3 to 5 index 3, and every index stays within 0 to 3.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.SetIndex(static_cast<int16_t>(y), static_cast<int16_t>(x),
                             static_cast<uint8_t>((x / (1 + y % 5) + y) % 4));
    return picture;
}

/// The display-control meta commands of a picture shown whole from 0 s.
AVTree ShowCommands() {
    AVTree data("data");
    // Adds a command subtree of that name with one integer child per key and returns it, so
    // SetDisplayOn can get its boolean afterwards.
    auto set = [&](const char* name,
                   std::initializer_list<std::pair<const char*, int32_t>> keys = {}) {
        AVTree* command = data.AddTree(name);
        for (const auto& [key, value] : keys) command->AddIntC(key, value);
        return command;
    };
    set("SetColor", {{"e1", 1}, {"e2", 2}, {"pat", 3}, {"back", 4}});
    set("SetContrast", {{"e1", 15}, {"e2", 15}, {"pat", 15}, {"back", 15}});
    set("SetDisplayArea",
        {{"left", 0}, {"top", 0}, {"right", kWidth - 1}, {"bottom", kHeight - 1}});
    set("SetImageOffset", {{"topLine", 0}});
    set("SetDisplayOn")->AddBoolC("forced", false);
    return data;
}

struct ProgressLog {
    std::vector<std::pair<int32_t, int32_t>> calls;
    int32_t answer = 0;
    // Logs each progress call as (done, total) and returns answer; an answer of 1 makes the encode
    // stop with kCancelled.
    static int32_t Record(uint32_t done, uint32_t total, void* user) {
        auto* log = static_cast<ProgressLog*>(user);
        log->calls.emplace_back(done, total);
        return log->answer;
    }
};

class MenuStreamTest : public SessionFolderTest {
  protected:
    void SetUp() override {
        SessionFolderTest::SetUp();
        RegisterMenuStreamClasses();
        // Each test here starts with a created session; SubtitleStreamTest replaces this with
        // sessions of its own.
        ASSERT_EQ(session.Create(pathOf("SPU_1.ses")), 0);
    }

    /// A new subpicture stream with NTSC picture parameters and the commands at time 0.
    DVDStream NewSubpicture(const AVTree& commands) {
        DVDStream stream;
        // EXPECT rather than ASSERT throughout, since ASSERT cannot be used in a function that
        // returns a value; a missing manager returns the stream as it is.
        EXPECT_EQ(session.NewStream(eSPUStream, stream, false), 0);
        SPUParamManager* manager = SPU(stream);
        EXPECT_NE(manager, nullptr);
        if (manager == nullptr) return stream;
        // Default 2 is the video format, stored as SPUParams/Video_Format; CStreamParamSPU later
        // reads these five defaults back as MPEG type 2, format 2, 720 × 480 and aspect 2.
        EXPECT_EQ(manager->SetDefaultValueById(1, 2), 0);
        EXPECT_EQ(manager->SetDefaultValueById(2, 2), 0);
        EXPECT_EQ(manager->SetDefaultValueById(3, 720), 0);
        EXPECT_EQ(manager->SetDefaultValueById(4, 480), 0);
        EXPECT_EQ(manager->SetDefaultValueById(5, 2), 0);
        const double zero = 0.0;
        // The commands become a timed entry of parameter 0 at 0 s.
        EXPECT_EQ(manager->SetParamTreeById(0, &commands, &zero), 0);
        return stream;
    }
    static SPUParamManager* SPU(DVDStream& stream) {
        // Null when the stream's parameter manager is not a subpicture one.
        return dynamic_cast<SPUParamManager*>(stream.GetParamManager());
    }
    static SPUStream* SPUOf(DVDStream& stream) { return dynamic_cast<SPUStream*>(stream.Get()); }
    std::string RawPath(DVDStream& stream) { return stream.GetRawFilePath(); }
    static std::vector<uint8_t> ReadUnit(DVDStream& stream) {
        // Null when the stream has no current unit, as before any encode.
        const AUInfo* au = stream.GetCurrentAU();
        EXPECT_NE(au, nullptr);
        if (au == nullptr) return {};
        std::vector<uint8_t> unit(au->size);
        // ReadAt offsets count from the start of the current unit, not of the raw file: the unit
        // in the encode test lies at file offset 7 yet is read from 0.
        EXPECT_EQ(stream.ReadAt(unit.data(), au->size, 0), 0);
        return unit;
    }

    DVDSession session;
};

TEST_F(MenuStreamTest, ParameterNumbersOutsideTheTablesAreRefused) {
    DVDStream stream = NewSubpicture(ShowCommands());
    SPUParamManager* manager = SPU(stream);
    ASSERT_NE(manager, nullptr);
    // 6 is one past the last parameter number the defaults use and −1 lies below the first; every
    // accessor refuses both with kParamMissing.
    for (const int32_t number : {6, -1}) {
        SCOPED_TRACE(number);
        int32_t value = 0;
        double time = 0.0;
        AVTree* tree = nullptr;
        const AVTree empty;
        EXPECT_EQ(manager->SetDefaultValueById(number, 1), code::kParamMissing);
        EXPECT_EQ(manager->SetParamValueById(number, 1, &time), code::kParamMissing);
        EXPECT_EQ(manager->SetParamTreeById(number, &empty, &time), code::kParamMissing);
        EXPECT_EQ(manager->GetDefaultValueById(number, value), code::kParamMissing);
        EXPECT_EQ(manager->GetParamValueById(number, value, time, 0), code::kParamMissing);
        EXPECT_EQ(manager->GetParamTreeById(number, tree, time, 0), code::kParamMissing);
        EXPECT_EQ(manager->GetEntryBeforeById(number, tree, time), code::kParamMissing);
        EXPECT_EQ(manager->GetEntryAfterById(number, tree, time), code::kParamMissing);
        EXPECT_EQ(manager->RemoveParamById(number, 0.0), code::kParamMissing);
    }
    int32_t format = 0;
    EXPECT_EQ(manager->GetDefaultValueById(2, format), 0);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(TreeOf(stream)->Get("SPUParams/Video_Format")->GetInt(), 2);
    AVTree* commands = nullptr;
    double time = 0.0;
    // kParamNearest finds the entry stored at 0 s.
    ASSERT_EQ(manager->GetParamTreeById(0, commands, time, kParamNearest), 0);
    EXPECT_NE(commands->FindChild("SetDisplayOn"), nullptr);

    // Entries on either side of a time.
    AVTree off("data");
    off.AddTree("SetDisplayOff");
    const double two = 2.0;
    // A second entry of parameter 0 at 2 s, beside the one at 0 s.
    ASSERT_EQ(manager->SetParamTreeById(0, &off, &two), 0);
    AVTree* found = nullptr;
    double at = 1.0;
    // GetEntryAfterById moves at to the found entry's time, here from 1 s to 2 s.
    ASSERT_EQ(manager->GetEntryAfterById(0, found, at), 0);
    EXPECT_DOUBLE_EQ(at, 2.0);
    EXPECT_NE(found->FindChild("SetDisplayOff"), nullptr);
    at = 1.0;
    // GetEntryBeforeById moves at back to the entry at 0 s.
    ASSERT_EQ(manager->GetEntryBeforeById(0, found, at), 0);
    EXPECT_DOUBLE_EQ(at, 0.0);
    at = 3.0;
    // Nothing lies after 3 s.
    EXPECT_EQ(manager->GetEntryAfterById(0, found, at), code::kParamMissing);

    // A highlight manager over a subtree of the subpicture stream's tree; only its parameter 0
    // exists.
    HLIParamManager highlight(TreeOf(stream)->GetOrAddTree("HLIParams"));
    std::string name;
    // GetParamName is static; number 1 has no name.
    EXPECT_EQ(HLIParamManager::GetParamName(1, name), code::kParamMissing);
    AVTree info("HLI");
    EXPECT_EQ(highlight.SetParamTreeById(1, &info, nullptr), code::kParamMissing);
    EXPECT_EQ(highlight.GetParamTreeById(1, found, at, 0), code::kParamMissing);
    EXPECT_EQ(highlight.RemoveParamById(1, 0.0), code::kParamMissing);
    ASSERT_EQ(highlight.SetParamTreeById(0, &info, nullptr), 0);
    // Parameter 0 is stored under Tracks/HL_Info of the manager's subtree.
    EXPECT_NE(TreeOf(stream)->FindByPath("HLIParams/Tracks/HL_Info"), nullptr);
}

TEST_F(MenuStreamTest, EncodeAppendsAUnitAndRecordsWhereItIs) {
    WinPIPixmap picture = Picture();
    DVDStream stream = NewSubpicture(ShowCommands());
    ASSERT_EQ(stream.SetSPUSourcePixmap(&picture), 0);
    // Bytes already in the raw file are never cut away.
    const std::string raw = RawPath(stream);
    // The raw file is created ahead of the encode with 7 bytes of its own.
    std::filesystem::create_directories(std::filesystem::path(raw).parent_path());
    { std::ofstream(raw, std::ios::binary) << "earlier"; }

    ProgressLog progress;
    ASSERT_EQ(stream.Encode(&ProgressLog::Record, &progress), 0);
    // The progress callback runs at 0 and at 100 of 100.
    EXPECT_EQ(progress.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {100, 100}}));
    // The encode appended one unit, so its size is the file size less the 7 earlier bytes.
    const int64_t first = std::filesystem::file_size(raw) - 7;
    ASSERT_GT(first, 4);
    EXPECT_EQ(std::filesystem::path(raw).extension(), ".spu");

    const AUInfo* au = stream.GetCurrentAU();
    ASSERT_NE(au, nullptr);
    EXPECT_EQ(au->streamType, eSPUStream);
    // The unit starts right after the 7 earlier bytes.
    EXPECT_EQ(au->offset, 7u);
    EXPECT_EQ(au->size, static_cast<uint32_t>(first));
    EXPECT_EQ(stream.GetSize(false), first);
    EXPECT_EQ(stream.Get()->Size(0.0, 1000.0, false), first);
    EXPECT_EQ(stream.SeekToTime(0.0), 0);
    // The single unit covers time 0 only; 0.5 s lies past it.
    EXPECT_EQ(stream.SeekToTime(0.5), code::kEndOfStream);
    EXPECT_EQ(stream.NextAU(), code::kEndOfStream);

    const std::vector<uint8_t> unit = ReadUnit(stream);
    ASSERT_EQ(unit.size(), static_cast<size_t>(first));
    // Bytes 0 and 1 of the unit hold its own size, big-endian, and that size is even.
    EXPECT_EQ(unit[0] << 8 | unit[1], first);
    EXPECT_EQ(first % 2, 0);
    // Bytes 2 and 3 hold the offset of the display-control table, which must lie after the 4
    // header bytes and inside the unit.
    const int tableOffset = unit[2] << 8 | unit[3];
    EXPECT_GT(tableOffset, 4);
    EXPECT_LT(tableOffset, first);
    uint8_t tail[2] = {};
    // Reading 2 bytes at first − 2 returns the unit's last 2 bytes, again counted from the unit's
    // start.
    ASSERT_EQ(stream.ReadAt(tail, 2, first - 2), 0);
    EXPECT_EQ(std::memcmp(tail, unit.data() + first - 2, 2), 0);

    // A second encode goes after the first, which stays.
    ASSERT_EQ(stream.Encode(nullptr, nullptr), 0);
    std::ifstream in(raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two identical units follow the 7 earlier bytes: 7 + 2 × first in all.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(7 + 2 * first));
    EXPECT_EQ(bytes.substr(0, 7), "earlier");
    EXPECT_EQ(bytes.substr(7, first), bytes.substr(7 + first, first));
    // The stream now refers to the second unit.
    EXPECT_EQ(TreeOf(stream)->Get("AUInfoOffset")->GetInt64(), 7 + first);

    // The unit decodes back to the picture.
    DVDStream reader;
    // A reader opened from the session by the stream's identifier decodes the unit into a separate
    // pixmap.
    ASSERT_EQ(session.OpenStream(stream.GetUniqueID(), reader), 0);
    WinPIPixmap decoded(kWidth, kHeight, 8);
    ASSERT_EQ(SPUOf(reader)->SetDestinationPixmap(&decoded), 0);
    ASSERT_EQ(reader.Get()->Decode(), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(decoded.GetIndex(static_cast<int16_t>(y), static_cast<int16_t>(x)),
                      picture.GetIndex(static_cast<int16_t>(y), static_cast<int16_t>(x)))
                << x << "," << y;
}

TEST_F(MenuStreamTest, LibavcodecDecodesTheStoredUnitToTheSourceBitmap) {
    WinPIPixmap picture = Picture();
    DVDStream stream = NewSubpicture(ShowCommands());
    ASSERT_EQ(stream.SetSPUSourcePixmap(&picture), 0);
    ASSERT_EQ(stream.Encode(nullptr, nullptr), 0);
    const std::vector<uint8_t> unit = ReadUnit(stream);
    ASSERT_FALSE(unit.empty());

    // libavcodec's DVD subtitle decoder reads the same unit as a second check on its format.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    ASSERT_NE(codec, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    ASSERT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    ASSERT_EQ(av_new_packet(packet, static_cast<int>(unit.size())), 0);
    std::memcpy(packet->data, unit.data(), unit.size());
    AVSubtitle subtitle{};
    int got = 0;
    EXPECT_GE(avcodec_decode_subtitle2(context, &subtitle, &got, packet), 0);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(subtitle.num_rects, 1u);
    // The single rectangle must be the whole 64 × 20 picture.
    const AVSubtitleRect& rect = *subtitle.rects[0];
    EXPECT_EQ(rect.w, kWidth);
    EXPECT_EQ(rect.h, kHeight);
    int mismatches = 0;
    // Both loops are also bounded by the expected size, so a rectangle of the wrong size cannot
    // index past the source picture.
    for (int y = 0; y < rect.h && y < kHeight; ++y)
        for (int x = 0; x < rect.w && x < kWidth; ++x)
            if (rect.data[0][y * rect.linesize[0] + x] !=
                picture.GetIndex(static_cast<int16_t>(y), static_cast<int16_t>(x)))
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
    avsubtitle_free(&subtitle);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

TEST_F(MenuStreamTest, FailedEncodesLeaveTheStreamAndFileAsTheyWere) {
    WinPIPixmap picture = Picture();
    DVDStream stream = NewSubpicture(ShowCommands());
    ASSERT_EQ(stream.SetSPUSourcePixmap(&picture), 0);

    ProgressLog stop;
    stop.answer = 1;
    // Cancelled at the first progress call, before any raw file is created.
    EXPECT_EQ(stream.Encode(&ProgressLog::Record, &stop), code::kCancelled);
    EXPECT_EQ(stop.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}}));
    EXPECT_FALSE(std::filesystem::exists(RawPath(stream)));

    ASSERT_EQ(stream.Encode(nullptr, nullptr), 0);
    const std::string raw = RawPath(stream);
    const auto size = std::filesystem::file_size(raw);
    // The unit size the successful encode recorded, to compare after the failed one.
    const int64_t unitSize = TreeOf(stream)->Get("AUInfoSize")->GetInt64();

    // A display area the format cannot hold fails the assembly with the table overflow code;
    // nothing is written.
    AVTree bad = ShowCommands();
    bad.Get("SetDisplayArea")->AsTree()->SetInt("right", 2000000);
    const double zero = 0.0;
    ASSERT_EQ(SPU(stream)->SetParamTreeById(0, &bad, &zero), 0);
    // The file size and the unit's size and offset stay those of the earlier encode, whose unit
    // began at 0 because the cancelled encode created no file.
    EXPECT_EQ(stream.Encode(nullptr, nullptr), kSubpictureTableOverflow);
    EXPECT_EQ(std::filesystem::file_size(raw), size);
    EXPECT_EQ(TreeOf(stream)->Get("AUInfoSize")->GetInt64(), unitSize);
    EXPECT_EQ(TreeOf(stream)->Get("AUInfoOffset")->GetInt64(), 0);

    // Without a source pixmap the encode returns 1.
    SPUOf(stream)->SetSourcePixmap(nullptr);
    EXPECT_EQ(stream.Encode(nullptr, nullptr), 1);

    DVDStream fresh;
    ASSERT_EQ(session.NewStream(eSPUStream, fresh, false), 0);
    uint8_t byte = 0;
    // A stream never encoded has no raw file: reads and seeks report kNotAvailable and there is no
    // current unit.
    EXPECT_EQ(fresh.ReadAt(&byte, 1, 0), code::kNotAvailable);
    EXPECT_EQ(fresh.SeekToTime(0.0), code::kNotAvailable);
    EXPECT_EQ(fresh.GetCurrentAU(), nullptr);
    SPUOf(fresh)->SetSourcePixmap(&picture);
    // No "Video_Format" default: the encoder cannot tell the timing.
    EXPECT_EQ(fresh.Encode(nullptr, nullptr), code::kParamMissing);
}

TEST_F(MenuStreamTest, TheDisplayControlTableMayTakeExactly26610Bytes) {
    // A sequence holding only "display off" takes 6 bytes; one holding "display on" and "off"
    // takes 7: 4435 sequences of 6 bytes make 26610; one of them of 7 makes 26611.
    WinPIPixmap picture(16, 4, 8);
    // sevens is the number of leading entries holding both on and off: 0 gives 4435 × 6 = 26610
    // bytes, which fits, and 1 gives 26611, which overflows.
    for (const auto& [sevens, expected] :
         {std::pair{0, 0}, std::pair{1, kSubpictureTableOverflow}}) {
        SCOPED_TRACE(expected);
        DVDStream stream;
        ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
        SPUParamManager* manager = SPU(stream);
        // The video format default is needed: without it the encode returns kParamMissing, as the
        // failure test shows.
        ASSERT_EQ(manager->SetDefaultValueById(2, 2), 0);
        AVTree off("data");
        off.AddTree("SetDisplayOff");
        AVTree onOff("data");
        onOff.AddTree("SetDisplayOn")->AddBoolC("forced", false);
        onOff.AddTree("SetDisplayOff");
        const int entries = 4435;
        for (int i = 0; i < entries; ++i) {
            // Entries 0.05 s apart, so the 4435 of them run from 0 to 221.7 s.
            const double time = i * 0.05;
            ASSERT_EQ(manager->SetParamTreeById(0, i < sevens ? &onOff : &off, &time), 0);
        }
        ASSERT_EQ(stream.SetSPUSourcePixmap(&picture), 0);
        EXPECT_EQ(stream.Encode(nullptr, nullptr), expected);
        if (expected == 0) {
            // 16 x 4 pixels of index 0 take 8 bytes: the table starts at 12 and fills the rest.
            const std::vector<uint8_t> unit = ReadUnit(stream);
            // 26622 bytes in all: 4 of header, 8 of pixel data and 26610 of table.
            EXPECT_EQ(unit.size(), 12u + 26610u);
            EXPECT_EQ(unit[2] << 8 | unit[3], 12);
        }
    }
}

TEST_F(MenuStreamTest, OlderStreamFilesGetTheUnitPlaceFromTheUnit) {
    WinPIPixmap picture = Picture();
    DVDStream stream = NewSubpicture(ShowCommands());
    ASSERT_EQ(stream.SetSPUSourcePixmap(&picture), 0);
    ASSERT_EQ(stream.Encode(nullptr, nullptr), 0);
    AVTree* tree = TreeOf(stream);
    const int64_t unitSize = tree->Get("AUInfoSize")->GetInt64();
    // Both keys are removed so the upgrades run on a tree without them.
    tree->Remove("AUInfoSize");
    tree->Remove("AUInfoOffset");
    SPUStream* spu = SPUOf(stream);
    // The version 4 upgrade adds an offset of 0.
    spu->UpgradeFromVersion4();
    EXPECT_EQ(tree->Get("AUInfoOffset")->GetInt64(), 0);
    // The version 5 upgrade restores the size the encode recorded, taking it from the unit at that
    // offset.
    spu->UpgradeFromVersion5();
    EXPECT_EQ(tree->Get("AUInfoSize")->GetInt64(), unitSize);
    EXPECT_EQ(stream.GetSize(false), unitSize);

    // Without a unit in the file there is nothing to take the size from.
    tree->Remove("AUInfoSize");
    // The offset now lies at the end of the file, just past its only unit, so the upgrade throws
    // BR_X.
    tree->SetInt64("AUInfoOffset", unitSize);
    EXPECT_THROW(spu->UpgradeFromVersion5(), BR_X);
    std::vector<std::string> files;
    // The raw file is the only file the stream reports.
    ASSERT_EQ(stream.Get()->CollectFiles(files), 0);
    EXPECT_EQ(files, std::vector<std::string>{stream.GetRawFilePath()});
}

class HighlightStreamTest : public MenuStreamTest {
  protected:
    DVDStream NewHighlight() {
        // A new highlight stream, without a record file yet.
        DVDStream stream;
        EXPECT_EQ(session.NewStream(eHLIStream, stream, false), 0);
        return stream;
    }
    // A record file as an encoder would leave it, referenced by the stream.
    std::string Record(DVDStream& stream, size_t bytes) {
        // Writes bytes of value i × 7, wrapping at 256, to the stream's raw path, points the
        // stream at that file and records its length as the unit size.
        const std::string path = stream.GetRawFilePath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string content(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i) content[i] = static_cast<char>(i * 7);
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_EQ(stream.SetRawFile(path), 0);
        EXPECT_EQ(stream.SetAUInfoSize(static_cast<int32_t>(bytes)), 0);
        return content;
    }
};

TEST_F(HighlightStreamTest, TheRecordIsReadOnlyWhenItHasExactly694Bytes) {
    DVDStream stream = NewHighlight();
    EXPECT_EQ(stream.GetStreamType(), eHLIStream);
    uint8_t buffer[694] = {};
    // Without a record file reads report kNotAvailable, decoding does nothing and returns 0, and
    // the stream's own Encode is not supported; EncodeHLIStream writes these records.
    EXPECT_EQ(stream.ReadAt(buffer, 1, 0), code::kNotAvailable);
    EXPECT_EQ(stream.Get()->Decode(), 0);
    EXPECT_EQ(stream.Encode(nullptr, nullptr), code::kNotSupported);

    // A file one byte short or long is refused for every read, even reads that would fit inside
    // it.
    for (const size_t wrong : {693u, 695u}) {
        SCOPED_TRACE(wrong);
        Record(stream, wrong);
        for (const auto& [count, offset] :
             {std::pair{694u, 0}, std::pair{1u, 0}, std::pair{4u, 100}})
            EXPECT_EQ(stream.ReadAt(buffer, count, offset), code::kNotAvailable);
    }
    const std::string content = Record(stream, 694);
    EXPECT_EQ(stream.GetSize(false), 694);
    ASSERT_EQ(stream.ReadAt(buffer, 694, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 694), content);
    ASSERT_EQ(stream.ReadAt(buffer, 10, 600), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 10), content.substr(600, 10));
    // 10 bytes from 690 would end at 700, past the 694.
    EXPECT_NE(stream.ReadAt(buffer, 10, 690), 0);

    // The unit is always the whole record, whatever the tree says.
    ASSERT_EQ(stream.SetAUInfoSize(0), 0);
    // GetSize follows the tree's size of 0, while the reopened stream below still offers 694 bytes
    // at offset 0.
    EXPECT_EQ(stream.GetSize(false), 0);
    DVDStream reader;
    ASSERT_EQ(session.OpenStream(stream.GetUniqueID(), reader), 0);
    const AUInfo* au = reader.GetCurrentAU();
    ASSERT_NE(au, nullptr);
    EXPECT_EQ(au->streamType, eHLIStream);
    EXPECT_EQ(au->offset, 0u);
    EXPECT_EQ(au->size, 694u);
    EXPECT_EQ(reader.SeekToTime(0.0), 0);
    EXPECT_EQ(reader.NextAU(), code::kEndOfStream);
}

TEST_F(HighlightStreamTest, ReadingNeverCreatesOrWritesTheRecordFile) {
    DVDStream stream = NewHighlight();
    const std::string content = Record(stream, 694);
    const std::string path = stream.GetRawFilePath();
    // The modification time shows whether the read wrote to the file.
    const auto before = std::filesystem::last_write_time(path);
    uint8_t buffer[16] = {};
    ASSERT_EQ(stream.ReadAt(buffer, 16, 0), 0);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);

    std::filesystem::remove(path);
    // With the file gone the read fails with kCannotOpen and does not create it again.
    EXPECT_EQ(stream.ReadAt(buffer, 16, 0), code::kCannotOpen);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HighlightStreamTest, ProxyDescriptorsCarryTheRecordSize) {
    DVDStream stream = NewHighlight();
    Record(stream, 694);
    AVTree descriptor("proxy");
    // WriteInfo puts the stream tree under StreamTree, with the record size, stream type and
    // version 11.
    stream.Get()->WriteInfo(&descriptor);
    EXPECT_EQ(descriptor.Get("StreamTree/AUInfoSize")->GetInt(), 694);
    EXPECT_EQ(descriptor.Get("StreamTree/StreamType")->GetInt(), eHLIStream);
    EXPECT_EQ(descriptor.Get("StreamTree/CurrentVersion")->GetInt(), 11);
}

// ---- subtitle subpicture streams

class SubtitleStreamTest : public MenuStreamTest {
  protected:
    // Calls the base fixture's SetUp directly, skipping MenuStreamTest's SPU_1.ses session, since
    // MakeTrack creates its own.
    void SetUp() override {
        SessionFolderTest::SetUp();
        RegisterMenuStreamClasses();
    }
    /// A session of three encoded units; their identifiers and unit sizes.
    void MakeTrack() {
        DVDSession track;
        ASSERT_EQ(track.Create(pathOf("subs.ses")), 0);
        std::vector<DVDStream> streams(3);
        for (int i = 0; i < 3; ++i) {
            // Subtitle session streams report the plain subpicture stream type.
            ASSERT_EQ(track.NewStream(kSubTitleSPUSessionType, streams[i], false), 0);
            EXPECT_EQ(streams[i].GetStreamType(), eSPUStream);
            ids.push_back(streams[i].GetUniqueID());
        }
        // Reserved so that the addresses passed to SetSPUSourcePixmap stay valid while the later
        // pictures are pushed.
        pictures.reserve(3);
        int64_t expectedOffset = 0;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            SPUParamManager* manager = SPU(streams[i]);
            ASSERT_NE(manager, nullptr);
            // Video format 1 here, unlike the 2 of NewSubpicture.
            ASSERT_EQ(manager->SetDefaultValueById(2, 1), 0);
            AVTree commands = ShowCommands();
            const double zero = 0.0;
            ASSERT_EQ(manager->SetParamTreeById(0, &commands, &zero), 0);
            pictures.push_back(Picture());
            // Pixel (0,0) takes index i, so each decoded unit can be told from the others.
            pictures.back().SetIndex(0, 0, static_cast<uint8_t>(i));
            ASSERT_EQ(streams[i].SetSPUSourcePixmap(&pictures.back()), 0);
            if (i == 0) {
                // Before the first encode, opening the shared raw file still costs 1.
                EXPECT_EQ(streams[i].Get()->GetOpenCost(), 1);
            }
            ASSERT_EQ(streams[i].Encode(nullptr, nullptr), 0);
            // The shared raw file stays open between encodes.
            EXPECT_EQ(streams[i].Get()->GetOpenCost(), 0);
            const AVTree* tree = TreeOf(streams[i]);
            // Each unit is appended after the earlier ones: its offset is the sum of their sizes.
            EXPECT_EQ(tree->Get("AUInfoOffset")->GetInt64(), expectedOffset);
            sizes.push_back(tree->Get("AUInfoSize")->GetInt64());
            expectedOffset += sizes.back();
        }
        rawPath = streams[0].GetRawFilePath();
        EXPECT_EQ(streams[1].GetRawFilePath(), rawPath);
        const std::string sharedFile = streams[0].GetStreamFilePath();
        EXPECT_EQ(streams[2].GetStreamFilePath(), sharedFile);
        // A unit's own save writes nothing; the session's save writes the shared file.
        ASSERT_EQ(streams[2].Save(), 0);
        EXPECT_FALSE(std::filesystem::exists(sharedFile));
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint8_t> unit = ReadUnit(streams[i]);
            ASSERT_EQ(unit.size(), static_cast<size_t>(sizes[i]));
            EXPECT_EQ(unit[0] << 8 | unit[1], sizes[i]);
        }
        // The stream handles are released before the session's save, which writes the shared
        // stream file.
        streams.clear();
        ASSERT_EQ(track.Save(), 0);
        EXPECT_TRUE(std::filesystem::exists(sharedFile));
        // The raw file holds exactly the three units back to back.
        EXPECT_EQ(std::filesystem::file_size(rawPath), static_cast<uintmax_t>(expectedOffset));
        size_t others = 0;
        // Only the shared stream file and the subpicture raw file may lie in the folder.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(sharedFile).parent_path()))
            if (entry.path().extension() != ".str" && entry.path().extension() != ".spu") ++others;
        EXPECT_EQ(others, 0u);
    }
    /// Opens the track again with the third entry's suggested index changed.
    int32_t OpenThirdAs(DVDSession& track, int32_t index, DVDStream& stream) {
        // Reopens subs.ses, edits SuggestedIndex in the third entry's stream info, then opens that
        // stream and returns what EnsureOpen reports.
        EXPECT_EQ(track.Open(pathOf("subs.ses")), 0);
        const StreamInfoIterator entry = track.Get()->FindStreamInfo(ids[2]);
        EXPECT_NE(entry, track.Get()->StreamInfoEnd());
        entry.StreamInfoTree()->SetInt("SuggestedIndex", index);
        EXPECT_EQ(track.OpenStream(ids[2], stream), 0);
        return stream.Get()->EnsureOpen();
    }

    std::vector<int32_t> ids;
    std::vector<int64_t> sizes;
    std::vector<WinPIPixmap> pictures;
    std::string rawPath;
};

TEST_F(SubtitleStreamTest, UnitsShareOneStreamFileAndOneRawFile) {
    ASSERT_NO_FATAL_FAILURE(MakeTrack());
    DVDSession track;
    ASSERT_EQ(track.Open(pathOf("subs.ses")), 0);
    const AVTree* first = track.Get()->StreamInfoBegin().StreamInfoTree();
    // The first stream info entry counts the three units and names the shared stream file.
    EXPECT_EQ(first->Get("NumStreams")->GetInt(), 3);
    EXPECT_NE(first->FindChild("StreamFile"), nullptr);
    std::vector<DVDStream> streams(3);
    int64_t offset = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(track.OpenStream(ids[i], streams[i]), 0);
        const AUInfo* au = streams[i].GetCurrentAU();
        ASSERT_NE(au, nullptr);
        // Offsets run 0, sizes[0] and sizes[0] + sizes[1].
        EXPECT_EQ(au->offset, static_cast<uint64_t>(offset));
        EXPECT_EQ(au->size, static_cast<uint32_t>(sizes[i]));
        offset += sizes[i];
        WinPIPixmap decoded(kWidth, kHeight, 8);
        ASSERT_EQ(SPUOf(streams[i])->SetDestinationPixmap(&decoded), 0);
        ASSERT_EQ(streams[i].Get()->Decode(), 0);
        // Each unit decodes to its own picture, told apart by pixel (0,0).
        EXPECT_EQ(decoded.GetIndex(0, 0), i);
        EXPECT_EQ(decoded.GetIndex(5, 7), pictures[i].GetIndex(5, 7));
    }
    // Encoding a unit again appends to the shared file; the others stay readable.
    WinPIPixmap again = Picture();
    // Picture() has index 0 at (0,0), like pictures[0], so the new unit again takes sizes[0]
    // bytes.
    ASSERT_EQ(streams[0].SetSPUSourcePixmap(&again), 0);
    ASSERT_EQ(streams[0].Encode(nullptr, nullptr), 0);
    // The new unit starts at the old end of the file, the sum of the three sizes.
    EXPECT_EQ(TreeOf(streams[0])->Get("AUInfoOffset")->GetInt64(), offset);
    // The shared raw file is closed before its size on disk is checked.
    ASSERT_EQ(streams[0].Get()->CloseMeat(), 0);
    EXPECT_EQ(std::filesystem::file_size(rawPath), static_cast<uintmax_t>(offset + sizes[0]));
    // The third unit still reads back with its full size.
    const std::vector<uint8_t> third = ReadUnit(streams[2]);
    EXPECT_EQ(third.size(), static_cast<size_t>(sizes[2]));
}

TEST_F(SubtitleStreamTest, SuggestedIndicesNameUnitsOfTheSharedArray) {
    ASSERT_NO_FATAL_FAILURE(MakeTrack());
    // SuggestedIndex counts units from 1: 0 and −1 lie below the range and 5 lies past the three
    // units plus one, so EnsureOpen fails with −101.
    for (const int32_t index : {5, 0, -1}) {
        SCOPED_TRACE(index);
        DVDSession track;
        DVDStream stream;
        EXPECT_EQ(OpenThirdAs(track, index, stream), -101);
    }
    {
        SCOPED_TRACE("index 2 uses the second element");
        DVDSession track;
        DVDStream stream;
        // Index 2 opens the second unit, whose offset is sizes[0].
        EXPECT_EQ(OpenThirdAs(track, 2, stream), 0);
        EXPECT_EQ(TreeOf(stream)->Get("AUInfoOffset")->GetInt64(), sizes[0]);
    }
    // Last: closing the session saves the appended unit with the shared file.
    {
        SCOPED_TRACE("index 4 appends a fourth unit");
        DVDSession track;
        DVDStream stream;
        // Index 4, one past the three units, adds a new element to the shared array; that element
        // has no unit yet, so there is no AUInfoSize.
        EXPECT_EQ(OpenThirdAs(track, 4, stream), 0);
        EXPECT_EQ(TreeOf(stream)->FindChild("AUInfoSize"), nullptr);
        auto* shared = dynamic_cast<SubTitleSPUStream*>(stream.Get())->Shared();
        EXPECT_EQ(shared->streamArray->Count(), 4u);
    }
}

// ---- highlight accessor

class HighlightAccessorTest : public ::testing::Test {
  protected:
    // Every test starts from the accessor's defaults on node.
    void SetUp() override { accessor.SetDefaults(); }
    AVTree node{"HLI"};
    CHighlightAccessor accessor{&node};
};

TEST_F(HighlightAccessorTest, DefaultsFillEveryKeyAndColourSet) {
    // The defaults give one group and no buttons.
    EXPECT_EQ(accessor.GetButtonGroupCount(), 1u);
    EXPECT_EQ(accessor.GetButtonCount(), 0u);
    struct Expected {
        const char* tree;
        int back, pat, e1, e2;
    };
    // The default colour and contrast values of each of the four trees, the same in all three
    // sets.
    const Expected table[] = {{"selectionColor", 11, 11, 0, 7},
                              {"selectionContrast", 0, 15, 7, 7},
                              {"actionColor", 15, 11, 0, 7},
                              {"actionContrast", 15, 15, 7, 7}};
    for (int set = 1; set <= 3; ++set) {
        for (const Expected& row : table) {
            SCOPED_TRACE(std::string(row.tree) + " of set " + std::to_string(set));
            const AVTreeNode* colors =
                node.Get("buttonColor" + std::to_string(set) + "/" + row.tree);
            EXPECT_EQ(colors->AsTree()->Get("back")->GetInt(), row.back);
            EXPECT_EQ(colors->AsTree()->Get("pat")->GetInt(), row.pat);
            EXPECT_EQ(colors->AsTree()->Get("e1")->GetInt(), row.e1);
            EXPECT_EQ(colors->AsTree()->Get("e2")->GetInt(), row.e2);
        }
    }
    // The three button lists exist and are empty.
    for (const char* list : {"buttons1", "buttons2", "buttons3"})
        EXPECT_EQ(node.Get(list)->AsArray()->Count(), 0u) << list;
    for (const char* key : {"time", "duration", "selectDuration"})
        EXPECT_EQ(node.Get(key)->GetDouble(), 0.0) << key;

    AVTree bare("HLI");
    // On a tree without defaults the setter still creates the set 2 selection colours; its last
    // value goes to e2.
    CHighlightAccessor(&bare).SetSelectionColor(2, 1, 2, 3, 4);
    EXPECT_EQ(bare.Get("buttonColor2/selectionColor/e2")->GetInt(), 4);
}

TEST_F(HighlightAccessorTest, ButtonsGrowOnlyTheListsInUse) {
    accessor.AddButton();
    EXPECT_EQ(node.Get("buttons1")->AsArray()->Count(), 1u);
    EXPECT_EQ(node.Get("buttons2")->AsArray()->Count(), 0u);
    EXPECT_EQ(node.Get("buttons3")->AsArray()->Count(), 0u);
    // With one group only buttons1 grows, and the numerical select count follows the button count.
    EXPECT_EQ(accessor.GetButtonCount(), 1u);
    EXPECT_EQ(node.Get("nNumericalSelectButtons")->GetInt(), 1);

    // A new button has its defaults and exactly one command with the command defaults.
    CButtonArrayAccessor button = accessor.GetButton(1, 1);
    // A new button is numbered by its place, has a top of 0 and colour set 1, and has no selection
    // action.
    EXPECT_EQ(button.GetButtonNumber(), 1);
    EXPECT_EQ(button.GetTop(), 0u);
    EXPECT_EQ(button.GetCurrent()->Get("buttonColor")->GetInt(), 1);
    EXPECT_FALSE(button.GetCurrent()->Get("selectionAction")->GetBool());
    ButtonCommandArray commands = accessor.GetButtonCommands(1);
    ASSERT_EQ(commands.GetCount(), 1);
    // Its command element starts at 0, uncompiled and without components.
    EXPECT_EQ(commands.GetCurrentTree()->Get("command")->GetInt64(), 0);
    // Written in "$" form, like every other command element.
    EXPECT_EQ(commands.GetCurrentTree()->Get("command")->GetDisplay(), kDisplayHex);
    EXPECT_FALSE(commands.GetCurrentTree()->Get("isCompiled")->GetBool());
    EXPECT_EQ(commands.GetCurrentTree()->Get("components")->AsTree()->Count(), 0u);

    button.SetLeft(100);
    button.SetRight(200);
    // The setters write into the tree, so a second accessor reads the values back.
    EXPECT_EQ(accessor.GetButton(1, 1).GetLeft(), 100u);
    EXPECT_EQ(accessor.GetButton(1, 1).GetRight(), 200u);

    // With two groups the neighbours change in lists 1 and 2, never in list 3.
    accessor.SetButtonGroupCount(2);
    // With two groups a new button goes into both buttons1 and buttons2; buttons2 gets only this
    // one, since the first button was added under one group.
    accessor.AddButton();
    EXPECT_EQ(node.Get("buttons1")->AsArray()->Count(), 2u);
    EXPECT_EQ(node.Get("buttons2")->AsArray()->Count(), 1u);
    accessor.SetUpperButton(1, 2);
    EXPECT_EQ(accessor.GetButton(1, 1).GetCurrent()->Get("upperButton")->GetInt(), 2);
    // List 2 holds only the second button's copy; the first exists in list 1 only.
    EXPECT_EQ(node.Get("buttons3")->AsArray()->Count(), 0u);
}

TEST_F(HighlightAccessorTest, ButtonCountsAreBoundedByTheGroups) {
    for (const int groups : {1, 2, 3}) {
        SCOPED_TRACE(groups);
        AVTree tree("HLI");
        CHighlightAccessor highlight(&tree);
        highlight.SetDefaults();
        highlight.SetButtonGroupCount(groups);
        // 36 button slots are shared by the groups: 36, 18 and 12 buttons for 1, 2 and 3 groups.
        const uint32_t limit = 36u / static_cast<uint32_t>(groups);
        for (uint32_t i = 0; i < limit; ++i) highlight.AddButton();
        // One more button is refused and the count stays at the limit.
        EXPECT_THROW(highlight.AddButton(), BR_X);
        EXPECT_EQ(highlight.GetButtonCount(), limit);
        // Only the lists of groups in use grow.
        for (int list = 1; list <= 3; ++list)
            EXPECT_EQ(tree.Get("buttons" + std::to_string(list))->AsArray()->Count(),
                      list <= groups ? limit : 0u);
    }
    accessor.AddButton();
    accessor.AddButton();
    // Group counts outside 1 to 3 are refused.
    for (const int refused : {0, 4, -1}) EXPECT_THROW(accessor.SetButtonGroupCount(refused), BR_X);
    for (int i = 0; i < 10; ++i) accessor.AddButton();
    // 2 + 10 = 12 buttons fit three groups of 12.
    EXPECT_NO_THROW(accessor.SetButtonGroupCount(3));
    accessor.SetButtonGroupCount(1);
    accessor.AddButton();
    // 13 buttons exceed three groups of 12, so the change is refused and the single group stays.
    EXPECT_THROW(accessor.SetButtonGroupCount(3), BR_X);
    EXPECT_EQ(accessor.GetButtonGroupCount(), 1u);
}

TEST_F(HighlightAccessorTest, BadNumbersRaiseWhateverTheAssertionSettings) {
    // SetAssertionModes(0) turns the modes off; the checks below throw all the same, and the old
    // modes are put back at the end.
    const uint32_t modes = SetAssertionModes(0);
    CButtonArrayAccessor empty = accessor.GetButton(1, 1);
    // An empty list gives an accessor without a current button, and reading from it throws.
    EXPECT_EQ(empty.GetCurrent(), nullptr);
    EXPECT_THROW(empty.GetTop(), AssertionException);
    // Button 37 is past the 36 slots, list 4 past the 3 lists and button 0 before the first;
    // colour set 4 is past the 3 sets.
    EXPECT_THROW(accessor.GetButton(37, 1), AssertionException);
    EXPECT_THROW(accessor.GetButton(1, 4), AssertionException);
    EXPECT_THROW(accessor.GetButton(0, 1), AssertionException);
    EXPECT_THROW(accessor.SetActionColor(4, 0, 0, 0, 0), AssertionException);
    // An accessor built without a tree throws on use.
    EXPECT_THROW(CHighlightAccessor().GetButtonCount(), AssertionException);
    // No button 1 exists yet to take a neighbour.
    EXPECT_THROW(accessor.SetUpperButton(1, 2), AssertionException);
    accessor.AddButton();
    // Only button 1 exists, so button 2 is out of range.
    EXPECT_THROW(accessor.GetButton(2, 1), std::exception);
    SetAssertionModes(modes);
}

// ---- parameter info

TEST_F(MenuStreamTest, ParameterInfoOfSubpictureAndHighlightStreams) {
    DVDStream subpicture = NewSubpicture(ShowCommands());
    CStreamParamSPU spu(&subpicture, 27000000);
    EXPECT_EQ(spu.streamType, eSPUStream);
    EXPECT_EQ(spu.Video_Format, 2);
    EXPECT_EQ(spu.MPEG_Type, 2);
    EXPECT_EQ(spu.H_Size, 720);
    EXPECT_EQ(spu.V_Size, 480);
    EXPECT_EQ(spu.Aspect, 2);
    // With format 2 the period is 450450: 27000000 / 450450 ≈ 59.94.
    EXPECT_EQ(spu.period, 450450);
    ASSERT_NE(spu.displayControl, nullptr);
    EXPECT_NE(spu.displayControl->FindChild("SetDisplayOn"), nullptr);
    ASSERT_EQ(SPU(subpicture)->SetDefaultValueById(2, 1), 0);
    spu.GetParams(&subpicture, 0);
    // GetParams reads the defaults again; format 1 gives 540000, and 27000000 / 540000 = 50.
    EXPECT_EQ(spu.period, 540000);

    DVDStream highlight;
    ASSERT_EQ(session.NewStream(eHLIStream, highlight, false), 0);
    AVTree info("HLI");
    CHighlightAccessor(&info).SetDefaults();
    CHighlightAccessor(&info).AddButton();
    auto* manager = dynamic_cast<HLIParamManager*>(highlight.GetParamManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->SetParamTreeById(0, &info, nullptr), 0);
    CStreamParamHLI hli(&highlight, 54000000);
    // The highlight parameter info has a period of 1 and an accessor over the stored tree with its
    // one button.
    EXPECT_EQ(hli.period, 1);
    EXPECT_EQ(hli.highlight.GetButtonCount(), 1u);
    CStreamParamHLI copy(hli);
    // A copy does not carry the original's highlight tree.
    EXPECT_EQ(copy.highlight.Tree(), nullptr);

    try {
        // A subpicture stream has no highlight parameter manager, so construction throws a
        // runtime_error whose message holds the error code.
        CStreamParamHLI wrong(&subpicture, 0);
        ADD_FAILURE() << "a subpicture stream has no highlight parameters";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Highlight ParamManager error -19904 in file "),
                  std::string::npos);
    }
    // The reverse case, and a null stream passed to GetParams, also throw.
    EXPECT_THROW(CStreamParamSPU(&highlight, 0), std::runtime_error);
    EXPECT_THROW(CStreamParamSPU(nullptr, 0).GetParams(nullptr, 0), std::runtime_error);
}

}  // namespace
}  // namespace lumora::testing
