// The second coefficient table and the alternate scan, judged by ffmpeg's decoder: hand-made
// intra blocks that use every code of Table B-15 must decode exactly as the same blocks coded
// with Table B-14 in zigzag order.
#include "encoders/video/block_coder.h"

#include <gtest/gtest.h>

#include "encoder_test_support.h"
#include "encoders/video/sequence_headers.h"
#include "streams/mpeg/quant_tables.h"

namespace lumora {
namespace {

using Block = std::array<int16_t, 64>;

// Blocks in raster order whose zigzag runs and levels hold every pair that has a code, each
// sign, and a few escapes (long runs, large levels).
std::vector<Block> BlocksWithEveryCode() {
    std::vector<std::pair<int, int>> pairs;
    const CoefficientGrid& one = CoefficientCodes(CoefficientTable::kOne);
    const CoefficientGrid& zero = CoefficientCodes(CoefficientTable::kZero);
    for (int run = 0; run <= kMaxCodedRun; ++run) {
        for (int level = 1; level <= kMaxCodedLevel; ++level) {
            if (one[run][level].length || zero[run][level].length) {
                pairs.emplace_back(run, level);
                pairs.emplace_back(run, -level);
            }
        }
    }
    for (auto escape : {std::pair{40, 3}, {0, 300}, {2, -1500}, {32, 1}, {0, -41}, {6, 7}})
        pairs.push_back(escape);

    std::vector<Block> blocks;
    Block block{};
    int position = 0;  // zigzag index of the last coefficient placed
    for (const auto& [run, level] : pairs) {
        if (position + run + 1 > 63) {
            blocks.push_back(block);
            block = Block{};
            position = 0;
        }
        position += run + 1;
        block[kZigzagScan[position]] = static_cast<int16_t>(level);
    }
    blocks.push_back(block);
    return blocks;
}

// One intra picture of the blocks (gray DC), then DC-only blocks to the end of the picture.
std::vector<uint8_t> PictureOf(const std::vector<Block>& blocks, const BlockCoding& coding) {
    SequenceMode mode;
    mode.horizontal_size = mode.display_horizontal_size = 352;
    mode.vertical_size = mode.display_vertical_size = 240;
    EncoderContext c = SetEncoderDefaults(mode, 1);
    c.alternate_scan[kPictureI] = coding.alternate_scan;
    c.intra_vlc_format[kPictureI] = coding.intra_vlc_format;

    BitWriter out;
    PutSequenceHeader(out, c);
    PutSequenceExtension(out, c);
    PutSequenceDisplayExtension(out, c);
    PutGroupHeader(out, c, 0, true);
    PutPictureStartCode(out);
    PutPictureHeaders(out, c, kPictureI, 0, 0xFFFF, PictureFCodes{});
    BlockCoder coder(out, coding);
    size_t next = 0;
    for (int row = 0; row < c.mb_height; ++row) {
        out.AlignBits();
        out.PutBits(0x101 + row, 32);
        out.PutBits(1, 5);  // quantiser_scale_code
        out.PutBits(0, 1);
        int predictors[3] = {};
        for (int column = 0; column < c.mb_width; ++column) {
            out.PutBits(0b1, 1);  // address increment 1
            out.PutBits(0b1, 1);  // intra
            for (int b = 0; b < 6; ++b) {
                const Block block = next < blocks.size() ? blocks[next++] : Block{};
                coder.PutIntraBlock(block.data(), b < 4 ? 0 : b - 3, predictors[b < 4 ? 0 : b - 3]);
            }
        }
    }
    PutSequenceEnd(out);
    return out.Bytes();
}

TEST(BlockCoder, TableOneAndAlternateScanDecodeAsTheDefaultCodes) {
    if (!testing::CommandSucceeds("ffmpeg -version >/dev/null 2>&1")) GTEST_SKIP() << "no ffmpeg";
    const std::vector<Block> blocks = BlocksWithEveryCode();
    ASSERT_LT(blocks.size(), 22u * 16 * 6);
    testing::TempFolder folder;
    const std::vector<uint8_t> expected =
        testing::DecodeStream(PictureOf(blocks, {}), folder, "default");
    ASSERT_EQ(expected.size(), 352u * 240 * 3 / 2);
    struct Variant {
        const char* name;
        BlockCoding coding;
    };
    for (const Variant& v :
         {Variant{"table_one", {false, false, true}}, Variant{"alternate", {false, true, false}},
          Variant{"both", {false, true, true}}}) {
        const std::vector<uint8_t> stream = PictureOf(blocks, v.coding);
        EXPECT_NE(stream, PictureOf(blocks, {})) << v.name;
        EXPECT_TRUE(testing::DecodeStream(stream, folder, v.name) == expected) << v.name;
    }
}

}  // namespace
}  // namespace lumora
