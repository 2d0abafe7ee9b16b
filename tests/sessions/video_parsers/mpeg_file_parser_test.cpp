// The header parser over synthetic streams: field counts, frame rates, key values, bad input.
#include "sessions/video_parsers/mpeg_file_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "../../streams/memory_file_stream.h"
#include "mpeg_stream_builder.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/video_parsers/video_codes.h"

namespace lumora::testing {
namespace {

using lumora::testing::memory_file_stream;

// The first picture of a stream with one sequence header, GOP and picture.
PictureHeaderInfo FirstPicture(const SequenceSpec& sequence, const PictureSpec& picture,
                               PictureCodingExtensionInfo& coding) {
    // Builds one sequence header, GOP and picture followed by an end code, then walks the parser
    // from the sequence header to the picture's start code. ASSERT_* cannot be used in a function
    // that returns a value, so each step is checked with EXPECT_EQ (0 is success), and the picture
    // is returned even after a failure. The coding extension comes back through the reference.
    MPEGStreamBuilder builder;
    builder.Sequence(sequence).GOP(true).Picture(picture).End();
    memory_file_stream stream(builder.bytes);
    CMPEGFileParser parser(&stream, nullptr, nullptr);
    SequenceHeaderInfo header;
    EXPECT_EQ(parser.FindStartCode(start_code::kSequenceHeader), 0);
    EXPECT_EQ(parser.ParseSequenceHeader(header), 0);
    EXPECT_EQ(parser.FindStartCode(start_code::kPicture), 0);
    PictureHeaderInfo result;
    EXPECT_EQ(parser.ParsePictureHeaderOnly(result, coding), 0);
    return result;
}

TEST(MPEGFileParser, CountsTheFieldsAPictureIsDisplayed) {
    struct Case {
        const char* name;
        bool progressiveSequence;
        PictureSpec picture;
        int fields;
    };
    // A frame picture shows 2 fields. In an interlaced sequence repeat_first_field adds one, so 2
    // becomes 3. In a progressive sequence it doubles the frame's display to 4, or triples it to 6
    // when top_field_first is also set. A field picture (structure 1 for top, 2 for bottom) counts
    // as 1.
    const Case cases[] = {
        {"frame picture", false, {.progressiveFrame = false}, 2},
        {"repeat first field", false, {.repeatFirstField = true, .progressiveFrame = true}, 3},
        {"progressive, rff and tff",
         true,
         {.topFieldFirst = true, .repeatFirstField = true, .progressiveFrame = true},
         6},
        {"progressive, rff only",
         true,
         {.topFieldFirst = false, .repeatFirstField = true, .progressiveFrame = true},
         4},
        {"progressive, no rff", true, {.progressiveFrame = true}, 2},
        {"top field picture", false, {.structure = 1}, 1},
        {"bottom field picture", false, {.structure = 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureCodingExtensionInfo coding;
        const PictureHeaderInfo picture =
            FirstPicture({.progressive = c.progressiveSequence}, c.picture, coding);
        EXPECT_EQ(picture.fields, c.fields);
        // Every picture here is MPEG-2, so the coding extension is present and its fields echo
        // what the builder wrote.
        EXPECT_EQ(coding.present, 1);
        EXPECT_EQ(coding.pictureStructure, c.picture.structure);
        EXPECT_EQ(coding.repeatFirstField, c.picture.repeatFirstField ? 1 : 0);
    }
}

TEST(MPEGFileParser, AtHighFrameRatesAFrameIsOneFieldPeriodAndOthersAreRefused) {
    // Rate code 6 is 50 fps and 7 is 59.94 fps. Rate code 4 (29.97) with extension n 1 and d 0
    // gives 29.97 × (1+1)/(0+1) = 59.94 as well. At these rates a plain frame picture counts one
    // field.
    for (const SequenceSpec& sequence :
         {SequenceSpec{.rateCode = 6}, SequenceSpec{.rateCode = 7},
          SequenceSpec{.rateCode = 4, .extensionN = 1, .extensionD = 0}}) {
        PictureCodingExtensionInfo coding;
        EXPECT_EQ(FirstPicture(sequence, {}, coding).fields, 1);
        // A field picture or a progressive frame with repeat_first_field does not fit that rule,
        // so parsing its header throws; the stream needs no end code since parsing stops at the
        // picture header.
        for (const PictureSpec& refused :
             {PictureSpec{.structure = 1},
              PictureSpec{.repeatFirstField = true, .progressiveFrame = true}}) {
            MPEGStreamBuilder builder;
            builder.Sequence(sequence).GOP(true).Picture(refused);
            memory_file_stream stream(builder.bytes);
            CMPEGFileParser parser(&stream, nullptr, nullptr);
            SequenceHeaderInfo header;
            // The stream starts with the sequence header, so ParseSequenceHeader is called without
            // a FindStartCode first.
            ASSERT_EQ(parser.ParseSequenceHeader(header), 0);
            ASSERT_EQ(parser.FindStartCode(start_code::kPicture), 0);
            PictureHeaderInfo picture;
            try {
                parser.ParsePictureHeaderOnly(picture, coding);
                // Reached only when ParsePictureHeaderOnly returns instead of throwing.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Only support 2 field pictures at 50fps and 59.94fps");
            }
        }
    }
}

TEST(MPEGFileParser, ReadsTheSequenceHeaderWithMatricesAndExtension) {
    MPEGStreamBuilder builder;
    builder
        .Sequence({.width = 704,
                   .height = 480,
                   .aspect = 3,
                   .rateCode = 4,
                   .extensionN = 1,
                   .extensionD = 0,
                   .intraMatrix = true,
                   .nonIntraMatrix = true})
        .GOP(true)
        .Picture({})
        .End();
    memory_file_stream stream(builder.bytes);
    CMPEGFileParser parser(&stream, nullptr, nullptr);
    SequenceHeaderInfo header;
    // Collects the debug lines the parser writes while it is in scope.
    DebugOutputCapture capture;
    ASSERT_EQ(parser.ParseSequenceHeader(header), 0);
    EXPECT_EQ(header.horizontalSize, 704);
    EXPECT_EQ(header.verticalSize, 480);
    EXPECT_EQ(header.aspect, 3);
    EXPECT_EQ(header.mpeg2, 1);
    EXPECT_NEAR(header.frameRate, 59.94, 1e-3);
    // The bit rate is counted in units of 400 bit/s: 20000 × 400 = 8000000, the figure in the
    // debug line. The VBV size is in units of 16 × 1024 = 16384 bits.
    EXPECT_EQ(header.bitRate, 20000);
    EXPECT_EQ(header.vbvSize, 112 * 16384);
    EXPECT_EQ(capture.Text(), "0 Sequence Header 8000000\n");
    // The next start code is the GOP, so the parse has read past both quantiser matrices and the
    // sequence extension.
    EXPECT_EQ(parser.NextStartCode(), start_code::kGroup);
}

TEST(MPEGFileParser, MPEG1StreamsHaveTwoFieldsAPicture) {
    // An MPEG-1 sequence has no picture coding extension: coding.present stays 0 and the picture
    // counts 2 fields. Two pictures make singlePicture 0.
    MPEGKeyInfo info;
    MPEGStreamBuilder builder;
    builder.Sequence({.aspect = 8, .mpeg2 = false})
        .GOP(true)
        .Picture({})
        .Picture({.type = 2})
        .End();
    memory_file_stream stream(builder.bytes);
    PictureHeaderInfo picture;
    PictureCodingExtensionInfo coding;
    GetKeyInfoFromMPEG(&stream, info, &picture, &coding);
    EXPECT_EQ(info.mpeg2, 0);
    // Aspect code 8 from the MPEG-1 header is reported as 7, so the key info maps the value rather
    // than copying it.
    EXPECT_EQ(info.aspect, 7);
    EXPECT_EQ(picture.fields, 2);
    EXPECT_EQ(coding.present, 0);
    EXPECT_EQ(info.singlePicture, 0);
}

TEST(MPEGFileParser, KeyValuesGiveFormatAndTimeCodeMode) {
    struct Case {
        int rateCode;
        bool drop;
        int videoFormat;
        int timeCodeFormat;
        double seconds;  ///< of the time code 01:02:05:00 in the format
    };
    // Worked values for 01:02:05:00. At 25 fps it is 3725 s. At 29.97 fps without drop frame, 3725
    // × 30 = 111750 frames × 1001/30000 = 3728.725 s. With drop frame, 2 frame numbers are skipped
    // in each of the 62 minutes except the 6 tenth minutes, 112 in all, so 111638 frames give
    // 3724.9879 s. Rate code 6 (50 fps) shares format 1 with 25 fps.
    for (const Case& c : {Case{3, false, 1, 6, 3725.0}, Case{4, true, 2, 3, 3724.9879},
                          Case{4, false, 2, 19, 3728.725}, Case{6, false, 1, 6, 3725.0}}) {
        MPEGStreamBuilder builder;
        builder.Sequence({.rateCode = c.rateCode}).GOP(true, 5, 0, c.drop).Picture({}).End();
        memory_file_stream stream(builder.bytes);
        MPEGKeyInfo info;
        GetKeyInfoFromMPEG(&stream, info);
        EXPECT_EQ(info.videoFormat, c.videoFormat);
        EXPECT_EQ(info.timeCodeFormat, c.timeCodeFormat);
        EXPECT_EQ(info.pal, c.videoFormat == 1 ? 1 : 0);
        EXPECT_EQ(info.singlePicture, 1);
        EXPECT_EQ(info.width, 720);
        EXPECT_EQ(info.aspect, 1);
        EXPECT_NEAR(info.firstTimeCode.GetSeconds(), c.seconds, 0.001);
    }
}

TEST(MPEGFileParser, UnsupportedFrameRatesAreRefusedAfterTheirLine) {
    // Rate codes 1, 2, 5 and 8 (23.976, 24, 30 and 60 fps) are refused with kUnsupportedFrameRate.
    // The capture is declared outside the try, so the line written before the throw can still be
    // read.
    for (const int rateCode : {1, 2, 5, 8}) {
        MPEGStreamBuilder builder;
        builder.Sequence({.rateCode = rateCode}).GOP(true).Picture({}).End();
        memory_file_stream stream(builder.bytes);
        MPEGKeyInfo info;
        DebugOutputCapture capture;
        try {
            GetKeyInfoFromMPEG(&stream, info);
            ADD_FAILURE() << rateCode;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetCode(), video_code::kUnsupportedFrameRate);
        }
        EXPECT_NE(capture.Text().find("GetKeyInfoFromMPEG frame rate "), std::string::npos);
        EXPECT_NE(capture.Text().find(" is not supported.\n"), std::string::npos);
    }
}

TEST(MPEGFileParser, TinyAndEmptyDataHaveNoStartCode) {
    // Empty data, a bare 00 00 01 prefix with no code byte after it, and two bytes too short for a
    // prefix all hold no start code. NextStartCode answers 0xFFFFFFFF for that case.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 0, 1}, std::vector<uint8_t>{1, 2}}) {
        memory_file_stream stream(bytes);
        CMPEGFileParser parser(&stream, nullptr, nullptr);
        EXPECT_EQ(parser.NextStartCode(), 0xFFFFFFFFu);
        EXPECT_EQ(parser.FindStartCode(start_code::kSequenceHeader), video_code::kHeaderMissing);
        SequenceHeaderInfo header;
        EXPECT_EQ(parser.ParseSequenceHeader(header), video_code::kHeaderMissing);
    }
}

TEST(MPEGFileParser, HeadersNotWhereExpectedAreReported) {
    MPEGStreamBuilder builder;
    // The stream begins at a GOP and holds no sequence header.
    builder.GOP(true).Picture({});
    memory_file_stream stream(builder.bytes);
    CMPEGFileParser parser(&stream, nullptr, nullptr);
    SequenceHeaderInfo header;
    EXPECT_EQ(parser.ParseSequenceHeader(header), video_code::kHeaderMissing);
    MPEGKeyInfo info;
    // A second stream over the same bytes gives GetKeyInfoFromMPEG its own read position from the
    // start.
    memory_file_stream again(builder.bytes);
    EXPECT_THROW(GetKeyInfoFromMPEG(&again, info), BR_X);
}

TEST(MPEGFileParser, ProgressValuesFitIn31BitsAndKeepTheirRatio) {
    // The callback receives uint32_t values but the test keeps them as int32_t, so they must fit
    // in 31 bits. 5000000000 exceeds 2^31 − 1, and so does half of it, while a quarter,
    // 1250000000, fits; that quarter is the total the test expects.
    struct Seen {
        int32_t done = 0;
        int32_t total = 0;
    } seen;
    // A stream that claims 5 GB: only the total matters for the scaling.
    class LargeStream : public memory_file_stream {
      public:
        using memory_file_stream::memory_file_stream;
        int64_t GetReadableBytes() override { return 5'000'000'000; }
    };
    // Sixteen zero bytes: Progress is called before anything is read, so done is 0.
    LargeStream stream(std::vector<uint8_t>(16, 0));
    CMPEGFileParser parser(
        &stream,
        [](uint32_t done, uint32_t total, void* user) {
            auto* out = static_cast<Seen*>(user);
            out->done = done;
            out->total = total;
            // Progress hands back whatever the callback returns, and 7 makes that visible.
            return 7;
        },
        &seen);
    EXPECT_EQ(parser.Progress(), 7);
    EXPECT_GT(seen.total, 0);
    EXPECT_NEAR(static_cast<double>(seen.total), 5'000'000'000.0 / 4, 1.0);
    EXPECT_EQ(seen.done, 0);
}

}  // namespace
}  // namespace lumora::testing
