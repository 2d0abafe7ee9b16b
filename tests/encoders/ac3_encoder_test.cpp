#include <gtest/gtest.h>

#include "ac3_test_support.h"
#include "encoder_test_support.h"

namespace lumora::test {
namespace {

constexpr int kRate = 48000;

// Runs ffmpeg's strict decode (both CRCs, bit-stream checks, stop at the first error).
bool StrictlyValid(const std::filesystem::path& path, std::string* log) {
    int status = 0;
    *log = RunCommand("ffmpeg -v error -err_detect crccheck+bitstream+explode -i '" + path.string() +
                          "' -f null - 2>&1",
                      status);
    return status == 0 && log->empty();
}

TEST(Ac3EncoderStream, StereoMusicDecodesStrictly) {
    TempFolder folder;
    const Channel left = MusicSignal(kRate * 2, kRate, 220, 1);
    const Channel right = MusicSignal(kRate * 2, kRate, 330, 2);
    const auto bytes = EncodeAc3({left, {}, right}, Ac3Settings{});
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0x0B);
    EXPECT_EQ(bytes[1], 0x77);
    EXPECT_EQ(bytes[5] >> 3, 8);  // bsid
    WriteFile(folder / "out.ac3", bytes);
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
}

}  // namespace
}  // namespace lumora::test
