// Sequences of predicted pictures, judged by ffmpeg's decoder.
#include "encoders/video/sequence_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "encoder_test_support.h"

namespace lumora {
namespace {

// Each call builds a new bitmap shifted by speed × frame pixels and keeps it in current_, so the
// returned pointer stays valid only until the next call replaces it.
class MovingSource : public PictureSource {
  public:
    MovingSource(int width, int height, int speed)
        : width_(width), height_(height), speed_(speed) {}
    RgbPicture Picture(int frame) override {
        current_ = std::make_unique<testing::MemoryBitmap>(
            testing::MovingPicture(width_, height_, speed_ * frame));
        return {width_, height_, current_->Rgb().data()};
    }

  private:
    int width_, height_, speed_;
    std::unique_ptr<testing::MemoryBitmap> current_;
};

struct SequenceCase {
    const char* name;
    bool mpeg1;
    bool progressive;
    // Search range given to every forward and backward window, in both x and y.
    int window;
    bool linear_quantiser;  // P and B pictures quantised as coarsely as the I picture
    int speed = 1;          // pixels moved per frame
};

class SequenceDecodeTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceDecodeTest, PredictedPicturesDecodeCloseToTheSource) {
    // Every check here decodes with the ffmpeg tools, so without them the test is skipped rather
    // than failed.
    if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "no ffmpeg";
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
    // Zeroing all four entries of q_scale_type is what the linear_quantiser case changes.
    if (param.linear_quantiser) context.q_scale_type = {0, 0, 0, 0};
    // The window is set on every entry of context.motion, so no picture keeps a default search
    // range.
    for (MotionData& m : context.motion) {
        m.forward_window_x = m.forward_window_y = param.window;
        m.backward_window_x = m.backward_window_y = param.window;
    }
    MovingSource source(kWidth, kHeight, param.speed);
    const std::vector<uint8_t> stream = EncodeSequence(context, source);

    testing::TempFolder folder;
    const auto still = folder / "seq.m2v";
    std::ofstream(still, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    // The source frames are regenerated with the same MovingPicture calls the encoder saw, so the
    // PSNR below compares the decoded pictures with exactly what was encoded.
    const auto raw = folder / "source.rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int f = 0; f < kFrames; ++f) {
            const auto picture = testing::MovingPicture(kWidth, kHeight, param.speed * f);
            out.write(reinterpret_cast<const char*>(picture.Rgb().data()),
                      static_cast<std::streamsize>(picture.Rgb().size()));
        }
    }

    int status = 0;
    // With -err_detect explode ffmpeg stops at the first bitstream error, so a nonzero status or
    // any text in errors means the stream is damaged.
    const std::string errors = testing::RunCommand(
        "ffmpeg -v error -nostdin -err_detect explode -i '" + still.string() + "' -f null - 2>&1",
        status);
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "");

    const std::string frames = testing::RunCommand(
        "ffprobe -v error -show_entries frame=pict_type,pkt_size -of csv '" + still.string() + "'",
        status);
    ASSERT_EQ(status, 0);
    std::string types;
    std::vector<int> sizes;
    // From a CSV line such as "frame,1234,P" this takes 1234 as the size and P as the type.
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

    // The raw source is RGB, so it is converted to yuv420p before psnr compares it with the
    // decoded stream, and the log's average covers all eight frames.
    const std::string log =
        testing::RunCommand("ffmpeg -v info -nostdin -i '" + still.string() +
                                "' -f rawvideo -pix_fmt rgb24 -s 352x240 -i '" + raw.string() +
                                "' -lavfi '[1:v]format=yuv420p[s];[0:v][s]psnr' -f null - 2>&1",
                            status);
    std::smatch match;
    // A log without an average fails here and is printed, rather than the test going on to parse a
    // missing value.
    ASSERT_TRUE(std::regex_search(log, match, std::regex("average:([0-9.]+)"))) << log;
    EXPECT_GE(std::stod(match[1]), 36.0);
}

// Each case's name becomes its test's suffix; the static case is the only one with speed 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, SequenceDecodeTest,
    ::testing::Values(SequenceCase{"interlaced_default_window", false, false, 1, false},
                      SequenceCase{"interlaced_wide_window", false, false, 4, true},
                      SequenceCase{"progressive", false, true, 3, true},
                      SequenceCase{"mpeg1", true, true, 3, true},
                      SequenceCase{"static", false, false, 1, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Display order: black, black, bright grain A, bright grain B, bright grain A.
class CutToBrightSource : public PictureSource {
  public:
    RgbPicture Picture(int frame) override {
        // The seed is fixed per frame, so frames 2 and 4 get the same grain and frame 3 a
        // different grain; each call starts over, so asking for a frame again returns the same
        // picture.
        uint32_t state = frame == 3 ? 99 : 7;
        for (uint8_t& value : rgb_) {
            state = state * 1103515245u + 12345u;
            // Frames 0 and 1 are black; later frames take levels 200 to 255, since (state >> 16) %
            // 56 runs from 0 to 55.
            value = frame < 2 ? 0 : static_cast<uint8_t>(200 + (state >> 16) % 56);
        }
        return {kWidth, kHeight, rgb_.data()};
    }
    static constexpr int kWidth = 352, kHeight = 240;

  private:
    // One buffer is reused for every frame, so each returned picture is valid only until the next
    // call.
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(kWidth * kHeight * 3);
};

// Intra macroblocks of each decoded picture, as ffmpeg's macroblock type map shows them.
std::vector<std::pair<char, int>> IntraMacroblocksPerPicture(const std::string& path) {
    int status = 0;
    // -debug mb_type makes ffmpeg print a map of macroblock types per picture into its debug log,
    // which is parsed below.
    const std::string log = testing::RunCommand(
        "ffmpeg -v debug -nostats -nostdin -debug mb_type -i '" + path + "' -f null - 2>&1",
        status);
    std::vector<std::pair<char, int>> pictures;
    const std::regex frame_line("New frame, type: ([IPB])");
    // A map line is the decoder's prefix and then three-character cells, each either three
    // non-blank characters or one non-blank character and two spaces.
    const std::regex map_line("^\\[mpeg2video @ [^\\]]+\\] ((?:[^ ][^ ][^ ]|[^ ]  )+)\\s*$");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, frame_line)) {
            pictures.emplace_back(match[1].str()[0], 0);
        } else if (!pictures.empty() && std::regex_match(line, match, map_line)) {
            const std::string cells = match[1];
            // Cells are read three characters at a time, and a cell counts as intra when its first
            // character is 'i' or 'I'.
            for (size_t at = 0; at < cells.size(); at += 3) {
                if (cells[at] == 'i' || cells[at] == 'I') ++pictures.back().second;
            }
        }
    }
    return pictures;
}

// The macroblocks of predicted pictures after a cut to bright grain match nothing in their
// references: every one must be coded intra (the bright macroblocks' variance once overflowed,
// so they were predicted at a far higher cost).
TEST(SequenceCut, BrightMacroblocksOfPredictedPicturesAreCodedIntra) {
    if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "no ffmpeg";
    SequenceMode mode;
    mode.horizontal_size = mode.display_horizontal_size = CutToBrightSource::kWidth;
    mode.vertical_size = mode.display_vertical_size = CutToBrightSource::kHeight;
    EncoderContext context = SetEncoderDefaults(mode, 2);
    // Five frames give the two black pictures, then grain A, grain B and grain A again.
    context.frame_count = 5;
    CutToBrightSource source;
    const std::vector<uint8_t> stream = EncodeSequence(context, source);

    testing::TempFolder folder;
    const auto path = folder / "cut.m2v";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    const auto pictures = IntraMacroblocksPerPicture(path.string());
    // The number of macroblocks in one picture, the count a fully intra picture must reach.
    const int all = context.mb_width * context.mb_height;
    // Display order I B P B P: the B picture between the black ones predicts; the P picture after
    // the cut is intra; so is the B picture of other grain between two A pictures, but for a few
    // macroblocks of the repeated bottom line.
    struct Expected {
        char type;
        int least, most;
    };
    // The last B picture may have up to 16 macroblocks that are not intra; the other pictures must
    // match their counts exactly.
    const Expected expected[] = {
        {'I', all, all}, {'B', 0, 0}, {'P', all, all}, {'B', all - 16, all}};
    // ffmpeg leaves the map of the last picture out.
    ASSERT_GE(pictures.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(pictures[k].first, expected[k].type) << "picture " << k;
        EXPECT_GE(pictures[k].second, expected[k].least) << "picture " << k;
        EXPECT_LE(pictures[k].second, expected[k].most) << "picture " << k;
    }
}

// One picture repeated: a still.
class StillSource : public PictureSource {
  public:
    // The same bitmap is returned for every frame, so its pointer stays valid for as long as the
    // source lives.
    explicit StillSource(testing::MemoryBitmap bitmap) : bitmap_(std::move(bitmap)) {}
    RgbPicture Picture(int) override {
        return {bitmap_.Width(), bitmap_.Height(), bitmap_.Rgb().data()};
    }

  private:
    testing::MemoryBitmap bitmap_;
};

// The scan and the intra coefficient table change only how the same quantised values are
// written: every picture type must decode exactly as the default path, at its PSNR.
TEST(SequenceCoding, AlternateScanAndTableOneDecodeAsTheDefaultPath) {
    if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "no ffmpeg";
    struct Case {
        const char* name;
        int width, height, quality, frames;
        // A new source is made for each encode, so every run starts from the same pictures; the
        // temporary lives until the end of the full expression, so its pixels outlast
        // EncodeSequence.
        std::function<std::unique_ptr<PictureSource>()> source;
    };
    const Case cases[] = {
        {"natural_still", 720, 480, 1, 1,
         [] { return std::make_unique<StillSource>(testing::NaturalPicture(720, 480)); }},
        {"noise_still", 352, 240, 1, 1,
         [] { return std::make_unique<StillSource>(testing::NoisePicture(352, 240)); }},
        {"natural_coarse", 352, 240, 12, 1,
         [] { return std::make_unique<StillSource>(testing::NaturalPicture(352, 240)); }},
        {"moving_ipb", 352, 240, 2, 8, [] { return std::make_unique<MovingSource>(352, 240, 1); }},
    };
    testing::TempFolder folder;
    for (const Case& k : cases) {
        SequenceMode mode;
        mode.horizontal_size = mode.display_horizontal_size = k.width;
        mode.vertical_size = mode.display_vertical_size = k.height;
        EncoderContext context = SetEncoderDefaults(mode, k.quality);
        context.frame_count = k.frames;
        // The decoded output of the default path is the reference every other setting must
        // reproduce.
        const std::vector<uint8_t> expected =
            testing::DecodeStream(EncodeSequence(context, *k.source()), folder, k.name);
        // Decoded output is 4:2:0, 1.5 bytes per pixel: the natural still at 720 × 480 gives
        // 518400 bytes.
        ASSERT_EQ(expected.size(), k.frames * k.width * k.height * 3u / 2) << k.name;
        for (const auto& [alternate, table_one] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
            // The first entry of each array stays 0 and the other three take the setting.
            context.alternate_scan = {0, alternate, alternate, alternate};
            context.intra_vlc_format = {0, table_one, table_one, table_one};
            const std::string name =
                std::string(k.name) + "_" + std::to_string(alternate) + std::to_string(table_one);
            // The decoded bytes must match exactly, not just come close in PSNR.
            EXPECT_TRUE(testing::DecodeStream(EncodeSequence(context, *k.source()), folder, name) ==
                        expected)
                << name;
        }
    }
}

}  // namespace
}  // namespace lumora
