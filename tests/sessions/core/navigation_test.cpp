/*
 * Checks moving through the access units of one table stream and reading bytes relative to them.
 * The fixture creates a session, adds an SPU stream, writes its raw file, gives it a three-unit
 * table and saves it. Each test then drives the stream handle with SeekToTime, NextAU,
 * GetCurrentAU and ReadAt, and each handle keeps its own current unit. Further tests cover two
 * handles on one stream, a promise stream, and writing the tree back on Close.
 */
#include <gtest/gtest.h>

#include <string>

#include "session_fixture.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/avtree.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

// One table stream of three units (3, 5 and 2 bytes of 0.5 s) over a raw file "0123456789".
class NavigationTest : public SessionFolderTest {
  protected:
    void SetUp() override {
        SessionFolderTest::SetUp();
        ASSERT_EQ(session.Create(pathOf("nav.ses")), 0);
        ASSERT_EQ(session.NewStream(eSPUStream, stream, false), 0);
        // The raw path follows the name the session gives its first stream, nav_1, so the stream
        // finds these bytes without a SetRawFile call.
        writeFile("nav_1.str/nav_1.tst", "0123456789");
        // The cast assumes the object behind an eSPUStream handle is a TableStream.
        static_cast<TableStream*>(stream.Get())->SetTable({3, 5, 2}, 0.5);
        ASSERT_EQ(stream.Save(), 0);
    }

    DVDSession session;
    DVDStream stream;
};

TEST_F(NavigationTest, WalksEveryUnitAndStopsAtTheEnd) {
    ASSERT_EQ(stream.SeekToTime(0.0), 0);
    std::string starts;
    do {
        const AUInfo* au = stream.GetCurrentAU();
        ASSERT_NE(au, nullptr);
        EXPECT_EQ(au->streamType, eSPUStream);
        starts += std::to_string(au->offset) + "+" + std::to_string(au->size) + "@" +
                  std::to_string(au->startTime) + " ";
    } while (stream.NextAU() == 0);
    // Offsets add up the sizes before each unit (0, 3 and 3+5=8), and start times step by 0.5 s.
    EXPECT_EQ(starts, "0+3@0.000000 3+5@0.500000 8+2@1.000000 ");
    EXPECT_EQ(stream.NextAU(), code::kEndOfStream);
    EXPECT_EQ(stream.GetCurrentAU(), nullptr);
    // Stepping past the last unit leaves no current unit and kNoStreamData as the last error.
    EXPECT_EQ(stream.GetLastError(), code::kNoStreamData);
    // 1.5 s equals the duration, 3 × 0.5 s, so it lies past every unit.
    EXPECT_EQ(stream.SeekToTime(1.5), code::kEndOfStream);
    EXPECT_EQ(stream.GetDuration(), 1.5);
    EXPECT_EQ(stream.GetSize(false), 10);
}

TEST_F(NavigationTest, ReadAtCountsFromTheCurrentUnit) {
    char bytes[6] = {};
    // 0.7 s falls in the second unit, which starts at 0.5 s and at byte 3.
    ASSERT_EQ(stream.SeekToTime(0.7), 0);
    ASSERT_EQ(stream.ReadAt(bytes, 5, 0), 0);
    EXPECT_EQ(std::string(bytes, 5), "34567");
    // Offsets count from the start of the current unit: 3 + 3 = 6 gives "67".
    ASSERT_EQ(stream.ReadAt(bytes, 2, 3), 0);
    EXPECT_EQ(std::string(bytes, 2), "67");
    // 3 + 5 + 6 = 14 bytes would run past the end of the 10-byte file.
    EXPECT_EQ(stream.ReadAt(bytes, 6, 5), code::kEndOfStream);
}

TEST_F(NavigationTest, ObjectsOfOneStreamShareDataButNotPositions) {
    DVDStream other;
    ASSERT_EQ(session.OpenStream(stream.GetUniqueID(), other), 0);
    ASSERT_EQ(stream.SeekToTime(1.0), 0);
    ASSERT_EQ(other.SeekToTime(0.0), 0);
    EXPECT_EQ(stream.GetCurrentAU()->offset, 8u);
    EXPECT_EQ(other.GetCurrentAU()->offset, 0u);
    // Both handles use one parameter manager, while the seeks above stay separate.
    EXPECT_EQ(stream.GetParamManager(), other.GetParamManager());
    EXPECT_EQ(stream.GetModDate(), other.GetModDate());
    EXPECT_TRUE(other.HasData());
}

TEST_F(NavigationTest, APromiseHasNothingToNavigate) {
    DVDStream promise;
    ASSERT_EQ(session.NewStream(eSPUStream, promise, true), 0);
    EXPECT_TRUE(promise.IsPromise());
    EXPECT_EQ(promise.SeekToTime(0.0), code::kNotAvailable);
    EXPECT_EQ(promise.GetModDate(), 0);
}

TEST_F(NavigationTest, OpeningAllAndClosingSavesTheTree) {
    ASSERT_EQ(stream.Get()->OpenAll(), 0);
    // Changing the tree marks it modified, so Close has something to write to nav_1.str.
    TreeOf(stream)->SetInt("Marker", 1);
    ASSERT_EQ(stream.Close(), 0);
    EXPECT_NE(readFile("nav_1.str/nav_1.str").find("Marker = 1;"), std::string::npos);
}

}  // namespace
}  // namespace lumora::testing
