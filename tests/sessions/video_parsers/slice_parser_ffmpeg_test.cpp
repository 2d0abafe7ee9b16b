// The slice check over streams made by ffmpeg's MPEG-1 and MPEG-2 encoders: every slice is one
// row of macroblocks and decodes without diagnostic; an I picture's slice whose end is damaged
// fails and decodes again once its patch is applied.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../streams/memory_file_stream.h"
#include "slice_test_support.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

using lumora::testing::memory_file_stream;
using testing::RunCommand;

constexpr int kColumns = 11;  // 176 pixels
constexpr int kRows = 10;     // 160 lines, also in interlaced sequences
constexpr int kPictures = 12;

struct Encoding {
    const char* name;
    const char* filter;     ///< after the test pattern
    const char* arguments;  ///< encoder and format
    bool mpeg2;
};

class SliceParserFfmpeg : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = std::make_unique<TempFolder>();
        folder_ = temp_->Path().string();
    }
    static void TearDownTestSuite() { temp_.reset(); }

    static std::vector<uint8_t> Make(const Encoding& encoding) {
        const std::string path = folder_ + "/" + encoding.name;
        int status = 0;
        RunCommand("ffmpeg -v error -y -f lavfi -i 'testsrc=size=176x160:rate=25:duration=0.48" +
                       std::string(encoding.filter) + "' " + encoding.arguments + " -threads 1 '" +
                       path + "' 2>&1",
                   status);
        EXPECT_EQ(status, 0) << encoding.name;
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    // Every slice starts a row; an MPEG-1 slice may take more than one, up to the row where
    // the next slice starts or the picture ends.
    static std::vector<SliceOutcome> Check(const std::vector<uint8_t>& bytes) {
        std::map<int64_t, int32_t> expected;
        std::pair<int64_t, int> slice{-1, 0};
        for (size_t at = 0; at + 3 < bytes.size(); ++at) {
            if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1) continue;
            const int code = bytes[at + 3];
            const bool isSlice = code >= 0x01 && code <= 0xAF;
            if (slice.first >= 0) {
                expected[slice.first] = ((isSlice ? code : kRows + 1) - slice.second) * kColumns;
            }
            slice = isSlice ? std::pair<int64_t, int>(static_cast<int64_t>(at), code)
                            : std::pair<int64_t, int>(-1, 0);
        }
        memory_file_stream stream(bytes);
        CMPEGFileParser parser(&stream, nullptr, nullptr);
        return CheckSlices(parser, [&](int64_t start, int) { return expected[start]; });
    }

    static inline std::unique_ptr<TempFolder> temp_;
    static inline std::string folder_;
};

const Encoding kEncodings[] = {
    {"ipb.m2v", "", "-c:v mpeg2video -bf 2 -g 6 -f mpeg2video", true},
    {"noise.m2v", ",noise=alls=60:allf=t", "-c:v mpeg2video -q:v 2 -bf 2 -g 6 -f mpeg2video", true},
    {"intra_vlc_alternate_scan.m2v", "",
     "-c:v mpeg2video -intra_vlc 1 -alternate_scan 1 -bf 2 -g 6 -f mpeg2video", true},
    {"interlaced.m2v", "", "-c:v mpeg2video -flags +ilme+ildct -top 1 -bf 2 -g 6 -f mpeg2video",
     true},
    {"yuv422.m2v", "", "-c:v mpeg2video -pix_fmt yuv422p -bf 2 -g 6 -f mpeg2video", true},
    {"mpeg1.m1v", "", "-c:v mpeg1video -slices 10 -bf 2 -g 6 -f mpeg1video", false},
    {"mpeg1_noise.m1v", ",noise=alls=60:allf=t",
     "-c:v mpeg1video -slices 10 -q:v 2 -bf 2 -g 6 -f mpeg1video", false},
};

TEST_F(SliceParserFfmpeg, EverySliceIsOneRowOfMacroblocks) {
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        const std::vector<uint8_t> bytes = Make(encoding);
        DiagnosticLines diagnostics;
        const std::vector<SliceOutcome> slices = Check(bytes);
        // MPEG-2 slices are one row each; MPEG-1 ones too, as the streams ask for one slice a
        // row (otherwise ffmpeg makes one per thread, so the count would follow the machine).
        ASSERT_EQ(slices.size(), size_t{kPictures * kRows});
        bool types[4] = {};
        int previous = kRows;
        int pictures = 0;
        for (size_t index = 0; index < slices.size(); ++index) {
            const SliceOutcome& slice = slices[index];
            SCOPED_TRACE(index);
            if (slice.number <= previous) ++pictures;
            EXPECT_EQ(slice.picture, pictures - 1);
            EXPECT_EQ(slice.number, static_cast<int>(index) % kRows + 1);
            previous = slice.number;
            EXPECT_EQ(slice.answer, 0);
            EXPECT_EQ(slice.result.status, slice_status::kNothing);
            types[slice.pictureType & 3] = true;
        }
        EXPECT_EQ(pictures, kPictures);
        EXPECT_TRUE(types[1] && types[2] && types[3]) << "I, P and B pictures";
        EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front();
    }
}

// The last bytes of a slice of the first (I) picture give way to zeros (and room for a patch):
// the check meets bits no table knows inside the row's last macroblock, and the patch ends that
// macroblock. Where the zeros land in the level of an MPEG-2 escape (a level of 0), or complete
// an end of block with the bit before them and so end the slice cleanly, a longer cut is tried.
TEST_F(SliceParserFfmpeg, DamagedSliceOfAnIPictureFailsAndPassesOncePatched) {
    const std::string invalidEscape = "invalid escape in Decode_MPEG2_Intra_Block()\n";
    for (const Encoding& encoding : kEncodings) {
        SCOPED_TRACE(encoding.name);
        const std::vector<uint8_t> bytes = Make(encoding);
        const std::vector<SliceOutcome> clean = Check(bytes);
        ASSERT_GT(clean.size(), size_t{kRows});
        const std::string invalidCode =
            encoding.mpeg2 ? "invalid Huffman code in Decode_MPEG2_Intra_Block() \n"
                           : "invalid Huffman code in Decode_MPEG1_Intra_Block()\n";
        for (size_t row = 0; row < clean.size() && clean[row].picture == 0; ++row) {
            SCOPED_TRACE(row);
            ASSERT_EQ(clean[row].pictureType, 1);
            // The slice's data ends where its check ended.
            const auto next = static_cast<ptrdiff_t>(clean[row].end);
            bool patched = false;
            for (int cut = 2; cut <= 6 && !patched; ++cut) {
                SCOPED_TRACE(cut);
                std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + next - cut);
                damaged.insert(damaged.end(), cut + 8, 0);
                damaged.insert(damaged.end(), bytes.begin() + next, bytes.end());
                std::vector<SliceOutcome> slices;
                std::vector<std::string> lines;
                {
                    DiagnosticLines diagnostics;
                    slices = Check(damaged);
                    lines = diagnostics.lines;
                }
                ASSERT_EQ(slices.size(), clean.size());
                const SliceResult result = slices[row].result;
                if (result.status == slice_status::kNothing) {
                    EXPECT_TRUE(lines.empty());
                    continue;
                }
                if (result.status == slice_status::kSyntaxError && encoding.mpeg2) {
                    EXPECT_EQ(lines, std::vector<std::string>{invalidEscape});
                    continue;
                }
                ASSERT_EQ(result.status, slice_status::kPatched);
                EXPECT_EQ(lines, std::vector<std::string>{invalidCode});
                EXPECT_LE(result.patchPosition + result.patchCount, next + 8);

                ApplyPatch(result, damaged);
                DiagnosticLines diagnostics;
                slices = Check(damaged);
                ASSERT_EQ(slices.size(), clean.size());
                for (const SliceOutcome& slice : slices) {
                    EXPECT_EQ(slice.result.status, slice_status::kNothing);
                }
                EXPECT_TRUE(diagnostics.lines.empty());
                patched = true;
            }
            EXPECT_TRUE(patched);
        }
    }
}

}  // namespace
}  // namespace lumora::testing
