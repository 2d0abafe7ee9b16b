/*
 * Encodes synthetic stills with M2VFrameEncoder into files in a temporary folder, reads them back,
 * finds each header by its start code and walks its fields bit by bit with BitCursor. The checks
 * cover the NTSC MPEG-2 sequence, extension, group and picture headers, top_field_first against
 * the progressive flag, where picture statistics go, the MPEG-1 layout, slice quantisers, refused
 * modes and qualities, cleanup after failures, repeatable output across threads, and pixmaps of
 * several depths. An encoder keeps its mode and quality across calls, so several tests encode more
 * than once with the same object.
 */
#include "encoders/still/m2v_frame_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "encoder_test_support.h"
#include "encoders/still/pixmap_bitmap.h"
#include "runtime/debug_output.h"
#include "runtime/pixmap.h"

namespace lumora {
namespace {

using testing::BitCursor;
using testing::FindStartCode;
using testing::MemoryBitmap;

// Points the encoder at path, expects Encode to return 0 (printing LastError otherwise), and
// returns the bytes of the written file.
std::vector<uint8_t> EncodeToBytes(M2VFrameEncoder& encoder, const StillBitmap& bitmap,
                                   const std::filesystem::path& path) {
    encoder.SetDestination(path.string());
    EXPECT_EQ(encoder.Encode(bitmap), 0) << encoder.LastError();
    return testing::ReadFileBytes(path);
}

// The next search starts 4 bytes on, past the start code just counted, so each occurrence is
// counted once.
int CountStartCodes(const std::vector<uint8_t>& bytes, uint8_t code) {
    int count = 0;
    for (size_t at = FindStartCode(bytes, code); at != std::string::npos;
         at = FindStartCode(bytes, code, at + 4)) {
        ++count;
    }
    return count;
}

TEST(M2VFrameEncoder, NtscMpeg2StillCarriesTheDvdSequenceFields) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    ASSERT_EQ(encoder.SetQuality(1), 0);
    const auto bytes = EncodeToBytes(encoder, testing::NaturalPicture(720, 480), folder / "s.m2v");

    // The sequence header must open the stream at byte 0.
    ASSERT_EQ(FindStartCode(bytes, 0xB3), 0u);
    // Offset 4 skips the 00 00 01 B3 start code and lands on horizontal_size.
    BitCursor seq(bytes, 4);
    EXPECT_EQ(seq.Get(12), 720u);
    EXPECT_EQ(seq.Get(12), 480u);
    EXPECT_EQ(seq.Get(4), 2u);       // aspect
    EXPECT_EQ(seq.Get(4), 4u);       // frame rate code
    // 22500 × 400 gives 9,000,000 bits per second.
    EXPECT_EQ(seq.Get(18), 22500u);  // bit rate / 400
    EXPECT_EQ(seq.Get(1), 1u);
    // In units of 16 × 1024 bits, 112 gives a buffer of 1,835,008 bits.
    EXPECT_EQ(seq.Get(10), 112u);  // vbv_buffer_size
    // This bit is constrained_parameters_flag.
    EXPECT_EQ(seq.Get(1), 0u);
    EXPECT_EQ(seq.Get(1), 1u);  // intra matrix loaded
    // These are the first two entries of the loaded intra matrix.
    EXPECT_EQ(seq.Get(8), 8u);
    EXPECT_EQ(seq.Get(8), 16u);

    // The first extension after the sequence header is the sequence extension (id 1); 0x48 is its
    // profile-and-level byte.
    const size_t ext = FindStartCode(bytes, 0xB5);
    BitCursor sx(bytes, ext + 4);
    EXPECT_EQ(sx.Get(4), 1u);
    EXPECT_EQ(sx.Get(8), 0x48u);
    EXPECT_EQ(sx.Get(1), 0u);  // interlaced
    EXPECT_EQ(sx.Get(2), 1u);  // 4:2:0

    // Searching on from the first extension finds the sequence display extension (id 2).
    BitCursor dx(bytes, FindStartCode(bytes, 0xB5, ext + 4) + 4);
    EXPECT_EQ(dx.Get(4), 2u);
    EXPECT_EQ(dx.Get(3), 2u);  // video_format NTSC
    EXPECT_EQ(dx.Get(1), 1u);
    // Colour primaries, transfer characteristics and matrix coefficients each carry code 6.
    EXPECT_EQ(dx.Get(8), 6u);
    EXPECT_EQ(dx.Get(8), 6u);
    EXPECT_EQ(dx.Get(8), 6u);
    EXPECT_EQ(dx.Get(14), 720u);
    // A marker bit separates the two display sizes.
    EXPECT_EQ(dx.Get(1), 1u);
    EXPECT_EQ(dx.Get(14), 480u);

    BitCursor gop(bytes, FindStartCode(bytes, 0xB8) + 4);
    // In the 25-bit time code, bit 12 is the marker, so 0x1000 is time zero with the marker set.
    EXPECT_EQ(gop.Get(25), 0x1000u);
    EXPECT_EQ(gop.Get(1), 1u);  // closed

    BitCursor picture(bytes, FindStartCode(bytes, 0x00) + 4);
    // temporal_reference is 0 for the single picture.
    EXPECT_EQ(picture.Get(10), 0u);
    EXPECT_EQ(picture.Get(3), 1u);  // I
    // vbv_delay, counted in 90 kHz ticks.
    EXPECT_EQ(picture.Get(16), 16047u);

    // Slice start codes number the macroblock rows, so code 0x01 appears once, on the first row of
    // 480 / 16 = 30.
    EXPECT_EQ(CountStartCodes(bytes, 0x00), 1);
    EXPECT_EQ(CountStartCodes(bytes, 0x01), 1);  // first of the 30 slice rows
    ASSERT_GE(bytes.size(), 4u);
    // The stream must end with the sequence end code.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<uint8_t>{0, 0, 1, 0xB7}));
}

TEST(M2VFrameEncoder, OnlyInterlacedStillsNameATopFieldFirst) {
    // A progressive frame without repeat_first_field is shown once: top_field_first must be 0.
    testing::TempFolder folder;
    for (const int progressive : {0, 1}) {
        M2VFrameEncoder encoder;
        // Arguments here and below are ntsc, mpeg2, width, height, wide and progressive.
        ASSERT_EQ(encoder.SetMode(1, 1, 352, 240, 0, progressive), 0);
        const auto bytes =
            EncodeToBytes(encoder, testing::MemoryBitmap(352, 240), folder / "p.m2v");
        const size_t picture = FindStartCode(bytes, 0x00);
        ASSERT_NE(picture, std::string::npos);
        // Searching from the picture start code finds the picture coding extension.
        BitCursor extension(bytes, FindStartCode(bytes, 0xB5, picture) + 4);
        EXPECT_EQ(extension.Get(4), 8u);  // picture coding extension
        // Skips the four f_code fields (16 bits) and intra_dc_precision (2 bits).
        extension.Get(16 + 2);
        EXPECT_EQ(extension.Get(2), 3u);  // frame picture
        // The bit after picture_structure is top_field_first.
        EXPECT_EQ(extension.Get(1), progressive ? 0u : 1u) << "progressive " << progressive;
    }
}

TEST(M2VFrameEncoder, PictureStatisticsGoToTheDebugOutputOnly) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    ASSERT_EQ(encoder.SetMode(1, 1, 352, 240, 0, 0), 0);
    // The capture starts before the encode, so every line the encode writes is caught.
    DebugOutputCapture debug;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EncodeToBytes(encoder, testing::MemoryBitmap(352, 240), folder / "s.m2v");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    // When debug output itself goes to standard error, standard error legitimately holds the
    // statistics, so it is checked only otherwise.
    if (!DebugOutputToStderr()) {
        EXPECT_EQ(err, "");
    }
    EXPECT_NE(debug.Text().find("picture_type=I"), std::string::npos) << debug.Text();
    EXPECT_NE(debug.Text().find("Y: variance="), std::string::npos) << debug.Text();
}

TEST(M2VFrameEncoder, Mpeg1StillHasNoExtensionsAndAFullBuffer) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    // mpeg2 = 0 selects an MPEG-1 stream.
    ASSERT_EQ(encoder.SetMode(1, 0, 352, 240, 0, 0), 0);
    const auto bytes = EncodeToBytes(encoder, testing::NaturalPicture(352, 240), folder / "s.m1v");
    BitCursor seq(bytes, 4);
    // Skips the two 12-bit sizes.
    seq.Get(24);
    EXPECT_EQ(seq.Get(4), 12u);  // pel aspect ratio of NTSC
    seq.Get(4);
    // 12500 × 400 gives 5,000,000 bits per second.
    EXPECT_EQ(seq.Get(18), 12500u);
    seq.Get(1);
    // 1023 is the largest value a 10-bit field holds.
    EXPECT_EQ(seq.Get(10), 1023u);
    EXPECT_EQ(FindStartCode(bytes, 0xB5), std::string::npos);
    BitCursor picture(bytes, FindStartCode(bytes, 0x00) + 4);
    // Skips temporal_reference (10 bits) and picture_coding_type (3 bits).
    picture.Get(13);
    // All 16 bits of vbv_delay are set.
    EXPECT_EQ(picture.Get(16), 65535u);
}

TEST(M2VFrameEncoder, SlicesCarryTheQualityAfterTheFirstMacroblock) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    ASSERT_EQ(encoder.SetQuality(31), 0);
    const auto bytes = EncodeToBytes(encoder, testing::NaturalPicture(720, 480), folder / "q.m2v");
    // Start code 0x01 opens the first row's slice.
    BitCursor first(bytes, FindStartCode(bytes, 0x01) + 4);
    EXPECT_EQ(first.Get(5), 1u);  // slice quantiser code starts at the lowest
    EXPECT_EQ(first.Get(1), 0u);  // extra_bit_slice
    EXPECT_EQ(first.Get(1), 1u);  // address increment 1
    EXPECT_EQ(first.Get(2), 1u);  // intra with quantiser change
    EXPECT_EQ(first.Get(5), 31u);
    // The second row's slice header already carries 31, with no change inside its first
    // macroblock.
    BitCursor second(bytes, FindStartCode(bytes, 0x02) + 4);
    EXPECT_EQ(second.Get(5), 31u);
}

TEST(M2VFrameEncoder, IllegalModesAndQualitiesAreRefusedAndChangeNothing) {
    struct Case {
        int ntsc, mpeg2, width, height, wide;
    };
    // Each entry mixes a flag out of range (2), a size that doesn't fit the system or standard
    // chosen, or wide with a 352-pixel width.
    const Case refused[] = {
        {1, 1, 352, 240, 1}, {0, 0, 720, 576, 0}, {0, 1, 704, 480, 0}, {1, 0, 720, 480, 0},
        {2, 1, 720, 480, 0}, {1, 1, 720, 480, 2}, {1, 2, 720, 480, 0}, {1, 1, 640, 480, 0},
    };
    M2VFrameEncoder encoder;
    // A PAL MPEG-2 wide mode goes in first, so each refusal can be checked against fields that
    // must stay as they were.
    ASSERT_EQ(encoder.SetMode(0, 1, 720, 576, 1, 0), 0);
    for (const Case& c : refused) {
        EXPECT_EQ(encoder.SetMode(c.ntsc, c.mpeg2, c.width, c.height, c.wide, 0), -1)
            << c.ntsc << " " << c.mpeg2 << " " << c.width << "x" << c.height << " " << c.wide;
        EXPECT_EQ(encoder.LastError(), "Illegal mode and size for DVD.");
        EXPECT_EQ(encoder.Mode().horizontal_size, 720);
        EXPECT_EQ(encoder.Mode().vertical_size, 576);
        EXPECT_EQ(encoder.Mode().aspect_ratio_information, 3);
    }
    // The fields set by the accepted mode are checked once more after all the refusals.
    EXPECT_EQ(encoder.Mode().display_horizontal_size, 540);
    EXPECT_EQ(encoder.Mode().frame_rate_code, 3);
    EXPECT_EQ(encoder.Mode().video_format, 1);

    ASSERT_EQ(encoder.SetQuality(5), 0);
    EXPECT_EQ(encoder.SetQuality(0), -1);
    EXPECT_EQ(encoder.SetQuality(32), -1);
    EXPECT_EQ(encoder.LastError(), "Illegal quality setting.");
    EXPECT_EQ(encoder.Quality(), 5);
    // Because the quality carries over to new encoders, tests later in the same process start from
    // whatever quality was set last.
    EXPECT_EQ(M2VFrameEncoder().Quality(), 5);  // the last quality set stays for the next encoder
}

TEST(M2VFrameEncoder, FailuresLeaveNoDestinationFile) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    // The parent folder does not exist, so the destination cannot be opened.
    encoder.SetDestination((folder / "missing" / "s.m2v").string());
    EXPECT_EQ(encoder.Encode(testing::NaturalPicture(720, 480)), -1);
    EXPECT_FALSE(encoder.LastError().empty());

    const auto path = folder / "s.m2v";
    // The first successful encode creates the file at path; the failed encode that follows must
    // remove it.
    EncodeToBytes(encoder, testing::NaturalPicture(720, 480), path);
    EXPECT_EQ(encoder.Encode(testing::NaturalPicture(352, 240)), -1);  // size differs from the mode
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing else, such as a partial or temporary file, is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(M2VFrameEncoder, EncodingIsRepeatableAndSafeFromTwoThreads) {
    testing::TempFolder folder;
    const MemoryBitmap picture = testing::NaturalPicture(720, 480);
    M2VFrameEncoder reference;
    ASSERT_EQ(reference.SetQuality(3), 0);
    const auto expected = EncodeToBytes(reference, picture, folder / "ref.m2v");
    // A second encode by the same encoder must give the same bytes.
    EXPECT_EQ(EncodeToBytes(reference, picture, folder / "again.m2v"), expected);

    std::vector<uint8_t> results[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&, t] {
            M2VFrameEncoder encoder;
            encoder.SetQuality(3);
            // Thread 1 uses a PAL mode and its own picture, so two different streams are encoded
            // at once, three rounds each.
            if (t == 1) encoder.SetMode(0, 1, 720, 576, 0, 0);
            const MemoryBitmap own = t == 1 ? testing::NaturalPicture(720, 576) : picture;
            const auto path = folder / (t == 0 ? "t0" : "t1");
            for (int round = 0; round < 3; ++round) {
                encoder.SetDestination(path.string());
                // A failed encode leaves that thread's result empty or stale, which the checks
                // after the join catch.
                if (encoder.Encode(own) != 0) return;
                results[t] = testing::ReadFileBytes(path);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(results[0], expected);
    ASSERT_FALSE(results[1].empty());
    // The PAL thread's sequence header must carry 720 × 576.
    BitCursor pal(results[1], 4);
    EXPECT_EQ(pal.Get(12), 720u);
    EXPECT_EQ(pal.Get(12), 576u);
}

TEST(M2VFrameEncoder, PixmapsOfEveryDepthEncodeLikeTheirColours) {
    testing::TempFolder folder;
    M2VFrameEncoder encoder;
    ASSERT_EQ(encoder.SetQuality(2), 0);
    // The reference is the zero-filled MemoryBitmap; a new pixmap of each depth must encode to the
    // same bytes.
    const auto expected =
        EncodeToBytes(encoder, testing::MemoryBitmap(720, 480), folder / "black.m2v");
    for (uint16_t depth : {4, 8, 24, 32}) {
        WinPIPixmap pixmap(720, 480, depth);
        // PixmapBitmap presents the pixmap through the StillBitmap interface the encoder reads.
        const PixmapBitmap bitmap(pixmap);
        EXPECT_EQ(EncodeToBytes(encoder, bitmap, folder / "pixmap.m2v"), expected) << depth;
    }
}

}  // namespace
}  // namespace lumora
