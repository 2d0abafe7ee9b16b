// MPEG video streams asked for bytes where a damaged header data file or a caller's offset
// points: findings of the session-file fuzz harness, kept as fixtures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "mpeg_stream_builder.h"
#include "runtime/debug_output.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/video/video_stream_classes.h"
#include "sessions/video_parsers/video_codes.h"
#include "support/temp_folder.h"

namespace lumora::testing {
namespace {

class DamagedNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterVideoStreamClasses();
        // Kept in an optional so TearDown can end the folder's lifetime explicitly instead of
        // leaving it to fixture destruction.
        root_ = folder_.emplace().Path();
    }
    void TearDown() override { folder_.reset(); }

    DebugOutputCapture capture_;
    std::optional<TempFolder> folder_;
    std::filesystem::path root_;
};

// Two entries, so that the second one's unit starts past byte 0.
std::string TwoEntryStream() {
    MPEGStreamBuilder builder;
    // Each sequence begins its own GOP, so the clip has two entry points.
    builder.Sequence({})
        .GOP(true)
        .Picture({.type = 1})
        .Picture({.type = 2, .temporalReference = 1});
    builder.Sequence({})
        .GOP(true)
        .Picture({.type = 1})
        .Picture({.type = 2, .temporalReference = 1});
    builder.End();
    return builder.Text();
}

TEST_F(DamagedNavigationTest, ReadAtPositionPlusOffsetOverflow) {
    const std::filesystem::path media = root_ / "clip.m2v";
    std::ofstream(media, std::ios::binary) << TwoEntryStream();
    DVDSession session;
    ASSERT_EQ(session.Create(media.string() + ".ses"), 0);
    std::vector<DVDStream> list;
    ASSERT_EQ(session.Import(media.string(), 2, list), 0);
    ASSERT_EQ(list.size(), 1u);
    DVDBaseStream& video = *list.front().Get();
    ASSERT_EQ(list.front().Reparse(nullptr, nullptr), 0);
    // One second in lands on the second entry point, and the next assertion checks that its offset
    // is past 0.
    ASSERT_EQ(video.SeekToEntryPoint(1.0), 0);
    ASSERT_GT(video.GetEntryPointInfo()->offset, 0u);
    uint8_t bytes[4] = {};
    // A read at the entry itself succeeds, so the later failure comes only from the huge offset.
    EXPECT_EQ(video.ReadAt(bytes, sizeof bytes, 0), 0);
    // Adding the largest int64_t to the entry's positive offset goes past the signed 64-bit range.
    // The test expects kShortRead here, not a successful read at some wrapped position.
    EXPECT_EQ(video.ReadAt(bytes, sizeof bytes, std::numeric_limits<int64_t>::max()),
              video_code::kShortRead);
}

}  // namespace
}  // namespace lumora::testing
