// Scan orders, quantiser matrix and scale tables of ISO/IEC 13818-2 clause 7.3 and 7.4.
#include "streams/mpeg/quant_tables.h"

namespace lumora {
namespace {

// Walks the anti-diagonals, alternating direction, as the zigzag figure draws them.
constexpr std::array<uint8_t, 64> BuildZigzag() {
    // Value-initialised, so the array is zero before the scan fills it.
    std::array<uint8_t, 64> scan{};
    int index = 0;
    // An 8x8 grid has 15 anti-diagonals, numbered 0 to 14. On diagonal 1, row runs 0 then 1,
    // giving 1 and 8; on diagonal 2, row runs 2, 1, 0, giving 16, 9 and 2. The scan therefore
    // starts 0, 1, 8, 16, 9, 2.
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        for (int step = 0; step <= diagonal; ++step) {
            const int along = (diagonal % 2 == 0) ? diagonal - step : step;
            const int row = along;
            const int column = diagonal - along;
            // From diagonal 8 on, some cells fall outside the grid and are skipped, so index ends
            // at exactly 64.
            if (row < 8 && column < 8) scan[index++] = static_cast<uint8_t>(row * 8 + column);
        }
    }
    return scan;
}

}  // namespace

const std::array<uint8_t, 64> kZigzagScan = BuildZigzag();

const std::array<uint8_t, 64> kAlternateScan = {
    0,  8,  16, 24, 1, 9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49,  //
    41, 33, 26, 18, 3, 11, 4,  12, 19, 27, 34, 42, 50, 58, 35, 43,  //
    51, 59, 20, 28, 5, 13, 6,  14, 21, 29, 36, 44, 52, 60, 37, 45,  //
    53, 61, 22, 30, 7, 15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63,
};

const std::array<uint8_t, 64> kDefaultIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34,  //
    16, 16, 22, 24, 27, 29, 34, 37,  //
    19, 22, 26, 27, 29, 34, 34, 38,  //
    22, 22, 26, 27, 29, 34, 37, 40,  //
    22, 26, 27, 29, 32, 35, 40, 48,  //
    26, 27, 29, 32, 35, 40, 48, 58,  //
    26, 27, 29, 34, 38, 46, 56, 69,  //
    27, 29, 35, 38, 46, 56, 69, 83,
};

const std::array<uint8_t, 32> kNonLinearQuantiserScale = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 18, 20,  22,
    24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112,
};

int QuantiserScale(int q_scale_type, int code) {
    // In the non-linear case, .at throws std::out_of_range for codes outside 0 to 31; the linear
    // case only doubles the code.
    return q_scale_type ? kNonLinearQuantiserScale.at(code) : 2 * code;
}

int QuantiserScaleCode(int q_scale_type, int scale) {
    // Linear scales halve with the division rounding down, so scale 9 gives code 4.
    if (!q_scale_type) return scale / 2;
    // Code 0 is skipped. A scale missing from the table falls through to code 1, and scale 28
    // gives code 17.
    for (int code = 1; code < 32; ++code) {
        if (kNonLinearQuantiserScale[code] == scale) return code;
    }
    return 1;
}

}  // namespace lumora
