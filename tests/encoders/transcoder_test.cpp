// The movie transcoder: pictures converted from FFmpeg's formats, and whole movies encoded and
// judged by ffmpeg.
#include <gtest/gtest.h>

#include "encoders/transcoder/m2v_motion_transcoder.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "encoder_test_support.h"
#include "encoders/transcoder/movie_video_decoder.h"

namespace lumora {
namespace {

// One 2 x 2 picture in the format, its planes as given, converted to 2 x 2 RGB.
std::vector<uint8_t> Convert(AVPixelFormat format, bool full, std::vector<uint8_t> y,
                             std::vector<uint8_t> u = {}, std::vector<uint8_t> v = {}) {
    const uint8_t* planes[4] = {y.data(), u.data(), v.data(), nullptr};
    // Each plane is one row of the 2 × 2 picture: y.size() / 2 is 2 bytes for four luma samples, 6
    // for 12 bytes of packed RGB, and 4 for 10-bit samples.
    const int strides[4] = {static_cast<int>(y.size() / 2), static_cast<int>(u.size()),
                            static_cast<int>(v.size()), 0};
    std::vector<uint8_t> rgb;
    PictureToRgb(format, full, planes, strides, 2, 2, 2, 2, rgb);
    return rgb;
}

TEST(PictureToRgb, ReadsYuvRangesAndPackedRgbAndRefusesTheRest) {
    using Bytes = std::vector<uint8_t>;
    // Limited-range black and white, full-range mid grey, and pure red at limited range.
    EXPECT_EQ(Convert(AV_PIX_FMT_YUV420P, false, {16, 16, 235, 235}, {128}, {128}),
              (Bytes{0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255}));
    // Full-range mid grey with neutral chroma must come out as 128 in every channel.
    EXPECT_EQ(Convert(AV_PIX_FMT_YUVJ420P, true, Bytes(4, 128), {128}, {128}), Bytes(12, 128));
    // 81, 90, 240 at limited range must give red within 2 levels in each channel.
    const Bytes red = Convert(AV_PIX_FMT_YUV420P, false, Bytes(4, 81), {90}, {240});
    EXPECT_NEAR(red[0], 255, 2);
    EXPECT_NEAR(red[1], 0, 2);
    EXPECT_NEAR(red[2], 0, 2);
    // Packed RGB keeps its bytes; BGR is turned round.
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(Convert(AV_PIX_FMT_RGB24, true, rgb), rgb);
    // BGR24 comes out with the first and third byte of every pixel swapped.
    EXPECT_EQ(Convert(AV_PIX_FMT_BGR24, true, rgb), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    // 10-bit YUV and palette formats are refused by throwing std::runtime_error.
    EXPECT_THROW(Convert(AV_PIX_FMT_YUV420P10LE, false, Bytes(8), Bytes(2), Bytes(2)),
                 std::runtime_error);
    EXPECT_THROW(Convert(AV_PIX_FMT_PAL8, true, Bytes(4)), std::runtime_error);
}

TEST(M2VMotionTranscoder, EncodesEveryPictureCloseToTheSource) {
    if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "no ffmpeg";
    testing::TempFolder folder;
    const std::string source = (folder / "source.avi").string();
    // Seven frames of ffmpeg's test pattern, coded losslessly with ffv1 in yuv420p, give a source
    // whose pictures the transcoder must keep.
    ASSERT_TRUE(
        testing::CommandSucceeds("ffmpeg -v error -nostdin -f lavfi "
                                 "-i testsrc=size=352x240:rate=30000/1001 -frames:v 7 "
                                 "-c:v ffv1 -pix_fmt yuv420p -threads 1 '" +
                                 source + "'"));
    const std::string out = (folder / "out.m2v").string();
    M2VMotionTranscoder transcoder;
    // 640 × 480 is refused with kTranscoderFailed; the call after it shows the same transcoder
    // still accepts 352 × 240.
    EXPECT_EQ(transcoder.SetMode(1, 1, 640, 480, 1, 0), kTranscoderFailed);
    ASSERT_EQ(transcoder.SetMode(1, 1, 352, 240, 1, 0), 0);
    transcoder.SetCBR(4000000);
    transcoder.SetDestFile(out);
    std::vector<float> reports;
    // reports is passed to the encode call as the context, and each call appends its fraction;
    // returning false lets the encode go on.
    transcoder.SetProgressCallback([](void* context, float fraction) {
        static_cast<std::vector<float>*>(context)->push_back(fraction);
        return false;
    });
    ASSERT_EQ(transcoder.EncodeDirectShowFile(source, &reports), 0) << transcoder.LastError();
    // One report per frame, the last one 1.0.
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_FLOAT_EQ(reports.back(), 1.0f);

    int status = 0;
    std::string types = testing::RunCommand(
        "ffprobe -v error -show_entries frame=pict_type -of csv=p=0 '" + out + "'", status);
    ASSERT_EQ(status, 0);
    // ffprobe prints the types one per line, so everything except I, P and B is removed before the
    // comparison.
    std::erase_if(types, [](char c) { return c != 'I' && c != 'P' && c != 'B'; });
    EXPECT_EQ(types, "IBBPBBP");
    const std::string log =
        testing::RunCommand("ffmpeg -v info -nostdin -i '" + out + "' -i '" + source +
                                "' -lavfi '[0:v][1:v]psnr' -f null - 2>&1",
                            status);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, std::regex("average:([0-9.]+)"))) << log;
    // Both the source and the output are YUV, so psnr compares them directly, and their average
    // must reach 30 dB.
    EXPECT_GE(std::stod(match[1]), 30.0);

    // A stop writes nothing; a source without pictures fails with a text naming it.
    const std::string stopped = (folder / "stopped.m2v").string();
    transcoder.SetDestFile(stopped);
    // A callback that returns true stops at its first report.
    transcoder.SetProgressCallback([](void*, float) { return true; });
    EXPECT_EQ(transcoder.EncodeQuicktimeMovie(source, nullptr), kTranscoderStopped);
    EXPECT_FALSE(std::filesystem::exists(stopped));
    // A path that does not exist fails with kTranscoderFailed, and the error text must contain the
    // file name.
    EXPECT_EQ(transcoder.EncodeQuicktimeMovie((folder / "absent.mov").string(), nullptr),
              kTranscoderFailed);
    EXPECT_NE(transcoder.LastError().find("absent.mov"), std::string::npos);
}

}  // namespace
}  // namespace lumora
