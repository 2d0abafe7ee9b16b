// Sequences of predicted pictures, judged by ffmpeg's decoder.
#include "encoders/video/sequence_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "encoder_test_support.h"

namespace lumora {
namespace {

class MovingSource : public PictureSource {
  public:
    MovingSource(int width, int height, int speed)
        : width_(width), height_(height), speed_(speed) {}
    RgbPicture Picture(int frame) override {
        current_ = std::make_unique<test::MemoryBitmap>(
            test::MovingPicture(width_, height_, speed_ * frame));
        return {width_, height_, current_->Rgb().data()};
    }

  private:
    int width_, height_, speed_;
    std::unique_ptr<test::MemoryBitmap> current_;
};

struct SequenceCase {
    const char* name;
    bool mpeg1;
    bool progressive;
    int window;
    bool linear_quantiser;  // P and B pictures quantised as coarsely as the I picture
    int speed = 1;          // pixels moved per frame
};

class SequenceDecodeTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceDecodeTest, PredictedPicturesDecodeCloseToTheSource) {
    if (test::RunCommand("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
    const SequenceCase& param = GetParam();
    constexpr int kWidth = 352, kHeight = 240, kFrames = 8;
    SequenceMode mode;
    mode.horizontal_size = mode.display_horizontal_size = kWidth;
    mode.vertical_size = mode.display_vertical_size = kHeight;
    mode.mpeg1 = param.mpeg1;
    mode.aspect_ratio_information = param.mpeg1 ? 12 : 2;
    mode.progressive_sequence = param.progressive;
    EncoderContext context = SetEncoderDefaults(mode, 2);
    context.frame_count = kFrames;
    if (param.linear_quantiser) context.q_scale_type = {0, 0, 0, 0};
    for (MotionData& m : context.motion) {
        m.forward_window_x = m.forward_window_y = param.window;
        m.backward_window_x = m.backward_window_y = param.window;
    }
    MovingSource source(kWidth, kHeight, param.speed);
    const std::vector<uint8_t> stream = EncodeSequence(context, source);

    test::TempFolder folder;
    const auto still = folder / "seq.m2v";
    std::ofstream(still, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    const auto raw = folder / "source.rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int f = 0; f < kFrames; ++f) {
            const auto picture = test::MovingPicture(kWidth, kHeight, param.speed * f);
            out.write(reinterpret_cast<const char*>(picture.Rgb().data()),
                      static_cast<std::streamsize>(picture.Rgb().size()));
        }
    }

    std::string errors;
    ASSERT_EQ(test::RunCommand("ffmpeg -v error -nostdin -err_detect explode -i '" +
                                   still.string() + "' -f null - 2>&1",
                               &errors),
              0)
        << errors;
    EXPECT_EQ(errors, "");

    std::string frames;
    ASSERT_EQ(test::RunCommand("ffprobe -v error -show_entries frame=pict_type,pkt_size -of csv '" +
                                   still.string() + "'",
                               &frames),
              0);
    std::string types;
    std::vector<int> sizes;
    const std::regex line("frame,(\\d+),([IPB])");
    for (std::sregex_iterator it(frames.begin(), frames.end(), line), end; it != end; ++it) {
        sizes.push_back(std::stoi((*it)[1]));
        types += (*it)[2];
    }
    EXPECT_EQ(types, "IBPBPBIP");
    ASSERT_EQ(sizes.size(), 8u);
    if (param.linear_quantiser) {
        for (int f : {1, 2, 3}) EXPECT_LT(sizes[f] * 3, sizes[0] * 2) << "frame " << f;
    }
    if (param.speed == 0) {
        // Unchanged P macroblocks go without motion compensation, most of them skipped.
        EXPECT_LT(sizes[2] * 8, sizes[0]);
        EXPECT_LT(sizes[1] * 2, sizes[0]);
    }

    std::string log;
    test::RunCommand("ffmpeg -v info -nostdin -i '" + still.string() +
                         "' -f rawvideo -pix_fmt rgb24 -s 352x240 -i '" + raw.string() +
                         "' -lavfi '[1:v]format=yuv420p[s];[0:v][s]psnr' -f null - 2>&1",
                     &log);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, std::regex("average:([0-9.]+)"))) << log;
    EXPECT_GE(std::stod(match[1]), 36.0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SequenceDecodeTest,
    ::testing::Values(SequenceCase{"interlaced_default_window", false, false, 1, false},
                      SequenceCase{"interlaced_wide_window", false, false, 4, true},
                      SequenceCase{"progressive", false, true, 3, true},
                      SequenceCase{"mpeg1", true, true, 3, true},
                      SequenceCase{"static", false, false, 1, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora
