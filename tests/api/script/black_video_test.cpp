// The black background video as ffprobe and ffmpeg read it.
#include "api/script/black_video.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "script_fixture.h"

namespace lumora::MediaScript::testing {
namespace {

class BlackVideoTest : public ScriptTest {};

TEST_F(BlackVideoTest, IsOneBlackPictureOfTheModeThatDecodes) {
    // Each mode pairs the flag given to MakeBlackVideo with what the tools should report for it:
    // the frame size as ffprobe's CSV writes it, the frame rate as a fraction, and the line count
    // that sizes the decoded planes.
    struct Mode {
        bool ntsc;
        const char* size;  // "width,height" as ffprobe writes them
        const char* rate;
        size_t lines;
    };
    for (const Mode mode :
         {Mode{true, "720,480", "30000/1001", 480}, Mode{false, "720,576", "25/1", 576}}) {
        SCOPED_TRACE(mode.lines);
        const std::string path = (folder_ / "black.m2v").string();
        const std::vector<uint8_t> bytes = MakeBlackVideo(mode.ntsc);
        ReplaceFileWhole(path, std::string(bytes.begin(), bytes.end()));

        const std::string frames = RunShell(
            "ffprobe -v error -show_frames -show_entries frame=width,height "
            "-of csv=p=0 '" +
            path + "'");
        // One frame line; the display extension adds a side-data line of its own.
        size_t pictures = 0;
        // Counts every place the "width,height" text occurs in the frame listing, stepping one
        // character past each hit, so a second decoded picture of the same size would raise the
        // count above one.
        for (size_t at = 0; (at = frames.find(mode.size, at)) != std::string::npos; ++at)
            ++pictures;
        EXPECT_EQ(pictures, 1u) << frames;
        const std::string stream = RunShell(
            "ffprobe -v error -show_streams -show_entries stream=r_frame_rate,display_aspect_ratio "
            "-of csv=p=0 '" +
            path + "'");
        EXPECT_NE(stream.find(mode.rate), std::string::npos) << stream;
        EXPECT_NE(stream.find("4:3"), std::string::npos) << stream;

        const std::string raw =
            RunShell("ffmpeg -v error -threads 1 -i '" + path + "' -f rawvideo -pix_fmt yuv420p -");
        // For NTSC the luma plane is 720 * 480 = 345600 bytes; yuv420p adds two quarter-size
        // chroma planes, so the whole frame is 345600 * 3 / 2 = 518400 bytes, and any other size
        // means more or fewer frames decoded.
        const size_t luma = 720 * mode.lines;
        ASSERT_EQ(raw.size(), luma * 3 / 2);
        // Black in video range is luma 16 with both chroma planes at the neutral 128, checked byte
        // by byte over each plane.
        EXPECT_TRUE(std::all_of(raw.begin(), raw.begin() + static_cast<long>(luma),
                                [](char y) { return static_cast<uint8_t>(y) == 16; }));
        EXPECT_TRUE(std::all_of(raw.begin() + static_cast<long>(luma), raw.end(),
                                [](char c) { return static_cast<uint8_t>(c) == 128; }));
    }
}

}  // namespace
}  // namespace lumora::MediaScript::testing
