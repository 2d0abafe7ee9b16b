// The picture reader converts colours in fixed point for speed; every luma and full-resolution
// chroma sample must still equal the conversion in doubles, for every colour.
#include "encoders/video/picture_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encoders/video/sequence_encoder.h"

namespace lumora {
namespace {

// One matrix_coefficients code, the luma weights the double-precision reference uses with it, and
// the step through the colour space; only the first set steps by 1, so the other three runs stay
// short.
struct Weights {
    int matrix_coefficients;
    double r, g, b;
    int stride;  // colours stride x k, k = 0, 1, ... below 2^24
};

// Every one of the 2^24 colours under the default matrix, every seventh under the others, in
// 720 x 480 pictures.
TEST(ReadFrame, EveryColourConvertsAsInDoublesUnderEveryMatrix) {
    SequenceMode mode;
    EncoderContext c = SetEncoderDefaults(mode, 1);
    const int width = c.mode.horizontal_size, height = c.mode.vertical_size;
    // The check below reads frame.y as rows of exactly width samples, one after another, so the
    // encoder's width must equal the mode's.
    ASSERT_EQ(width, c.width);
    const int pixels = width * height;
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(pixels));
    FrameStore frame;
    ReaderPlanes planes;
    for (const Weights& w :
         {Weights{6, 0.299, 0.587, 0.114, 1}, Weights{1, 0.2125, 0.7154, 0.0721, 7},
          Weights{4, 0.30, 0.59, 0.11, 7}, Weights{7, 0.212, 0.701, 0.087, 7}}) {
        c.matrix_coefficients = w.matrix_coefficients;
        // Worked for weights 0.299, 0.587, 0.114: b - luma reaches ±225.93, times 0.5 / 0.886
        // gives ±127.5, and times 224 / 256 gives ±111.6, so cb runs from 16.9 to 240.1 before
        // truncation.
        const double cb_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.b));
        const double cr_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.r));
        int mismatches = 0;
        // Colours go in whole pictures of 345600: with stride 1 that makes 49 pictures, the last
        // running past 2^24, and with stride 7 it makes 7.
        for (int first = 0; first < (1 << 24) / w.stride; first += pixels) {
            for (int i = 0; i < pixels; ++i) {
                // The mask wraps indices past the colour space back to its start, so the extra
                // pixels of the last picture repeat colours already checked; because 7 is odd,
                // stride 7 reaches no colour twice before wrapping.
                const int colour = (w.stride * (first + i)) & 0xFFFFFF;
                rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
                rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
                rgb[3 * i + 2] = static_cast<uint8_t>(colour);
            }
            ReadFrame(c, RgbPicture{width, height, rgb.data()}, frame, planes);
            for (int i = 0; i < pixels; ++i) {
                const double r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
                const double luma = w.r * r + w.g * g + w.b * b;
                // All values here are positive, so adding 16.5 and truncating rounds to the
                // nearest level: white under the first weights gives 219 / 256 × 255 + 16.5 =
                // 234.64, so 234.
                const int y = static_cast<int>((219.0 / 256.0) * luma + 16.5);
                const int cb = static_cast<int>(cb_scale * (b - luma) + 128.5);
                const int cr = static_cast<int>(cr_scale * (r - luma) + 128.5);
                if (frame.y[i] != y || planes.full_cb[i] != cb || planes.full_cr[i] != cr) {
                    // Only the first five mismatches are printed, to keep the output short; every
                    // mismatch is still counted for the check after the loop.
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "matrix " << w.matrix_coefficients << ", colour " << r
                                      << " " << g << " " << b << ": " << int{frame.y[i]} << " "
                                      << int{planes.full_cb[i]} << " " << int{planes.full_cr[i]}
                                      << ", in doubles " << y << " " << cb << " " << cr;
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "matrix " << w.matrix_coefficients;
    }
}

}  // namespace
}  // namespace lumora
