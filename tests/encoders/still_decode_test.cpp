// Independent checks: the still is read back by ffprobe and decoded by ffmpeg.
#include <gtest/gtest.h>

#include <regex>

#include "encoder_test_support.h"
#include "encoders/still/m2v_frame_encoder.h"
#include "encoders/still/still_encode_step.h"

namespace lumora {
namespace {

class StillDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1"))
            GTEST_SKIP() << "no ffmpeg";
    }

    // Failures use EXPECT rather than ASSERT, so the path is still returned and the caller's
    // checks still run.
    std::string Encode(const StillBitmap& bitmap, int quality, const std::string& name) {
        M2VFrameEncoder encoder;
        // The arguments follow the field order of Size below: NTSC, MPEG-2, width, height, not
        // wide, not progressive.
        EXPECT_EQ(encoder.SetMode(1, 1, bitmap.Width(), bitmap.Height(), 0, 0), 0);
        EXPECT_EQ(encoder.SetQuality(static_cast<int8_t>(quality)), 0);
        const std::string path = (folder_ / name).string();
        encoder.SetDestination(path);
        EXPECT_EQ(encoder.Encode(bitmap), 0) << encoder.LastError();
        return path;
    }

    // The source goes to a PPM file and is converted to yuv420p, so psnr compares it with the
    // still in the same format.
    double Psnr(const std::string& still, const testing::MemoryBitmap& source) {
        const auto ppm = folder_ / "source.ppm";
        source.WritePpm(ppm);
        int status = 0;
        const std::string log =
            testing::RunCommand("ffmpeg -v info -nostdin -i '" + still + "' -i '" + ppm.string() +
                                    "' -lavfi '[1:v]format=yuv420p[s];[0:v][s]psnr' -f null - 2>&1",
                                status);
        std::smatch match;
        // No average in the log gives 0, which fails any lower bound; an identical picture reports
        // inf and is counted as 1000.
        if (!std::regex_search(log, match, std::regex("average:([0-9.]+|inf)"))) return 0.0;
        return match[1] == "inf" ? 1000.0 : std::stod(match[1]);
    }

    testing::TempFolder folder_;
};

TEST_F(StillDecodeTest, FfprobeReadsOneMainProfileIntraFrame) {
    const std::string path = Encode(testing::NaturalPicture(720, 480), 1, "s.m2v");
    int status = 0;
    const std::string out =
        testing::RunCommand("ffprobe -v error -show_streams -show_frames '" + path + "'", status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(out.find("codec_name=mpeg2video"), std::string::npos);
    EXPECT_NE(out.find("profile=Main"), std::string::npos);
    EXPECT_NE(out.find("level=8"), std::string::npos);
    EXPECT_NE(out.find("width=720"), std::string::npos);
    EXPECT_NE(out.find("height=480"), std::string::npos);
    EXPECT_NE(out.find("display_aspect_ratio=4:3"), std::string::npos);
    size_t frames = 0;
    // Searching again from at + 1 moves past the marker just found, so each [FRAME] block is
    // counted once.
    for (size_t at = out.find("[FRAME]"); at != std::string::npos;
         at = out.find("[FRAME]", at + 1)) {
        ++frames;
    }
    EXPECT_EQ(frames, 1u);
    EXPECT_NE(out.find("pict_type=I"), std::string::npos);
    EXPECT_FALSE(std::regex_search(out, std::regex("pict_type=[PB]")));
}

TEST_F(StillDecodeTest, StillsDecodeCleanlyInEveryLegalSize) {
    struct Size {
        int ntsc, mpeg2, width, height, wide, progressive;
        bool noise;  // large levels, coded as escapes
        // Slice start codes are numbered by macroblock row, so the last row's code must appear and
        // the next code must not: 480 lines give 30, but the interlaced MPEG-2 352 × 240 case
        // expects 16 because 240 rounds up to 256 there.
        int slices;  // macroblock rows
    };
    const Size sizes[] = {
        {1, 1, 720, 480, 1, 0, false, 30}, {0, 1, 704, 576, 0, 1, false, 36},
        {1, 1, 352, 240, 0, 0, false, 16}, {1, 1, 352, 240, 0, 1, false, 15},
        {0, 0, 352, 288, 0, 0, false, 18}, {1, 0, 352, 480, 0, 1, false, 30},
        {1, 0, 352, 240, 0, 0, true, 15},  {0, 1, 352, 288, 0, 0, true, 18},
    };
    for (const Size& s : sizes) {
        M2VFrameEncoder encoder;
        ASSERT_EQ(encoder.SetMode(s.ntsc, s.mpeg2, s.width, s.height, s.wide, s.progressive), 0);
        // Noise at quality 1 makes the large levels that go out as escapes.
        ASSERT_EQ(encoder.SetQuality(s.noise ? 1 : 2), 0);
        const std::string path = (folder_ / "size.mpg").string();
        encoder.SetDestination(path);
        ASSERT_EQ(encoder.Encode(s.noise ? testing::NoisePicture(s.width, s.height)
                                         : testing::NaturalPicture(s.width, s.height)),
                  0);
        const auto bytes = testing::ReadFileBytes(path);
        EXPECT_NE(testing::FindStartCode(bytes, static_cast<uint8_t>(s.slices)), std::string::npos);
        EXPECT_EQ(testing::FindStartCode(bytes, static_cast<uint8_t>(s.slices + 1)),
                  std::string::npos);
        int status = 0;
        const std::string errors = testing::RunCommand(
            "ffmpeg -v error -nostdin -err_detect explode -i '" + path + "' -f null - 2>&1",
            status);
        EXPECT_EQ(status, 0) << s.width << "x" << s.height << ": " << errors;
        EXPECT_EQ(errors, "");
    }
}

// Flat stills decode to the levels of their colour. A white still once overflowed the
// macroblock variance.
TEST_F(StillDecodeTest, FlatStillsDecodeToTheirLevels) {
    struct Flat {
        const char* name;
        uint8_t rgb;
        uint8_t luma;
    };
    // White expects 234, since 219 / 256 × 255 + 16.5 = 234.64 truncates to 234.
    for (const Flat& flat : {Flat{"black", 0, 16}, Flat{"white", 255, 234}}) {
        testing::MemoryBitmap bitmap(720, 480);
        // Each row is filled through Pixel, so the fill does not assume the rows are contiguous.
        for (int row = 0; row < 480; ++row) std::fill_n(bitmap.Pixel(row, 0), 720 * 3, flat.rgb);
        const std::string path = Encode(bitmap, 4, std::string(flat.name) + ".m2v");
        const auto raw = folder_ / (std::string(flat.name) + ".yuv");
        ASSERT_TRUE(testing::CommandSucceeds("ffmpeg -v error -nostdin -i '" + path +
                                             "' -f rawvideo -pix_fmt yuv420p '" + raw.string() +
                                             "'"));
        const auto yuv = testing::ReadFileBytes(raw);
        // A 720 × 480 picture in 4:2:0 is 518400 bytes: luma first, then the chroma planes.
        ASSERT_EQ(yuv.size(), 720u * 480 * 3 / 2);
        EXPECT_TRUE(std::all_of(yuv.begin(), yuv.begin() + 720 * 480, [&](uint8_t y) {
            return y == flat.luma;
        })) << flat.name;
        // Every chroma sample after the luma plane must be 128.
        EXPECT_TRUE(std::all_of(yuv.begin() + 720 * 480, yuv.end(), [](uint8_t c) {
            return c == 128;
        })) << flat.name;
    }
}

TEST_F(StillDecodeTest, QualityOneKeepsANaturalPictureAndSizeFallsWithQuality) {
    const testing::MemoryBitmap picture = testing::NaturalPicture(720, 480);
    const std::string best = Encode(picture, 1, "q1.m2v");
    EXPECT_GE(Psnr(best, picture), 38.0);
    uintmax_t previous = std::filesystem::file_size(best);
    // Each rise in the quality number must make a file strictly smaller than the one before it.
    for (int quality : {2, 4, 8, 16, 31}) {
        const uintmax_t size = std::filesystem::file_size(Encode(picture, quality, "q.m2v"));
        EXPECT_LT(size, previous) << "quality " << quality;
        previous = size;
    }
}

TEST_F(StillDecodeTest, QualityLoopBringsANoisyStillUnderTheMenuLimit) {
    const std::string path = (folder_ / "menu.m2v").string();
    std::string error;
    // Noise at 720 × 480 would be large at fine quality, so this shows the loop going on until the
    // file is under kStillSizeLimit.
    ASSERT_EQ(StillEncodeStep(testing::NoisePicture(720, 480), true, path, ProgressRange(), &error),
              0)
        << error;
    EXPECT_LT(std::filesystem::file_size(path), static_cast<uintmax_t>(kStillSizeLimit));
    EXPECT_TRUE(testing::CommandSucceeds("ffmpeg -v error -nostdin -err_detect explode -i '" +
                                         path + "' -f null - 2>/dev/null"));
    // 640 × 480 is refused with -1 and the given message.
    EXPECT_EQ(StillEncodeStep(testing::NoisePicture(640, 480), true, path, ProgressRange(), &error),
              -1);
    EXPECT_EQ(error, "Illegal mode and size for DVD.");
}

class CountingTickler : public TickleImplBase {
  public:
    explicit CountingTickler(int cancel_after) : cancel_after_(cancel_after) {}
    void Finish() override {}
    void Tickle(double) override {
        // tickles is raised before the comparison, so its first value is 1; a cancel_after_ of 0
        // therefore never cancels, and 3 cancels on the third tickle.
        if (++tickles == cancel_after_) SetCancelled(true);
    }
    int tickles = 0;

  private:
    int cancel_after_;
};

TEST(StillEncodeStep, GivesUpAfterQuality31OrWhenCancelled) {
    testing::TempFolder folder;
    const std::string path = (folder / "menu.m2v").string();
    const testing::MemoryBitmap picture = testing::NaturalPicture(352, 240);
    CountingTickler progress(0);
    std::string error;
    // With a limit of 1000 bytes no quality fits: 31 tickles are expected, matching qualities 1 to
    // 31, and then kStillTooLarge.
    EXPECT_EQ(StillEncodeStep(picture, true, path, ProgressRange(&progress), &error, 1000),
              kStillTooLarge);
    EXPECT_EQ(progress.tickles, 31);
    EXPECT_FALSE(std::filesystem::exists(path));  // no stream over the limit is left

    CountingTickler cancelling(3);
    // Cancelling on the third tickle stops the loop with kStillCancelled, and no file is left
    // behind.
    EXPECT_EQ(StillEncodeStep(picture, true, path, ProgressRange(&cancelling), &error, 1000),
              kStillCancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

TEST(StillEncodeStep, StopsAtTheFirstQualityUnderTheLimit) {
    testing::TempFolder folder;
    const std::string path = (folder / "menu.m2v").string();
    const testing::MemoryBitmap picture = testing::NaturalPicture(352, 240);
    std::string error;
    // A limit of 1 << 30 bytes is met at once, so the size kept in finest is that of the first
    // quality tried.
    ASSERT_EQ(StillEncodeStep(picture, true, path, ProgressRange(), &error, 1 << 30), 0) << error;
    EXPECT_EQ(M2VFrameEncoder().Quality(), 1);
    const auto finest = static_cast<long>(std::filesystem::file_size(path));

    // A limit equal to the quality-1 size is not met by it: quality 2 is the first under it.
    ASSERT_EQ(StillEncodeStep(picture, true, path, ProgressRange(), &error, finest), 0) << error;
    EXPECT_EQ(M2VFrameEncoder().Quality(), 2);
    EXPECT_LT(static_cast<long>(std::filesystem::file_size(path)), finest);

    StillMode pal_wide;
    pal_wide.ntsc = false;
    pal_wide.wide = true;
    // The overload taking a StillMode is used here, with PAL wide at 720 × 576, and must succeed.
    EXPECT_EQ(
        StillEncodeStep(testing::NaturalPicture(720, 576), pal_wide, path, ProgressRange(), &error),
        0)
        << error;
}

}  // namespace
}  // namespace lumora
