/*
 * Drives CTimeMapBuilder over a title set holding one time map and checks the entries it writes.
 * The fixture attaches a VTSI with one map table and one map. Each test sets the map's unit TMU,
 * calls Begin with a play time and an NTSC flag, feeds cells of half-second VOBUs through AddVOB,
 * and reads the entries after Finish. Begin also refuses chains over 2048 units and logs them to
 * the build log, and CheckTimeInterval refuses units over 255.
 */
#include "navigation/time_map_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "build/build_log.h"
#include "planning/cell_node.h"
#include "records/vtsi.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// One second in 27 MHz ticks, the clock the builder's times use.
constexpr int64_t kSecond = 27000000;

// A title set with one time map of the given unit in seconds.
class TimeMap : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each record is attached to its holder before it is cleared or used.
        vtsi_.Attach();
        vtsi_.Clear();
        vtsi_.VTS_TMAPT.resize(1);
        vtsi_.VTS_TMAPT[0].Attach(nullptr, &vtsi_);
        vtsi_.VTS_TMAPT[0].VTS_TMAP.resize(1);
        Map().Attach(nullptr, &vtsi_.VTS_TMAPT[0]);
        Map().Clear();
    }
    VTS_TMAP& Map() { return vtsi_.VTS_TMAPT[0].VTS_TMAP[0]; }
    const std::vector<MAP_EN>& Entries() { return Map().MAP_ENT.MAP_EN; }

    // A cell of half-second VOBUs from time start, VOBU i at sector firstSector + 10 i.
    static CCellNode Cell(int64_t start, int64_t seconds, uint32_t firstSector) {
        CCellNode cell;
        cell.SetStartTime(start);
        cell.SetPlayTime(seconds * kSecond);
        for (int64_t i = 0; i < 2 * seconds; ++i) {
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetStartTime(start + i * kSecond / 2);
            vobu.SetPlayTime(kSecond / 2);
            vobu.SetLBNumber(firstSector + 10 * static_cast<uint32_t>(i));
        }
        return cell;
    }

    VTSI vtsi_;
};

TEST_F(TimeMap, PALEntriesFallOnEachUnitAndABoundaryTimeTakesTheEarlierVOBU) {
    Map().TMU.Set(10);
    CTimeMapBuilder builder(vtsi_);
    // The third argument false means PAL, so the unit is exactly 10 s and 60 s gives 6 entries.
    builder.Begin(1, 60 * kSecond, false);
    builder.AddVOB(Cell(0, 60, 0));
    EXPECT_TRUE(builder.Finish());
    ASSERT_EQ(Entries().size(), 6u);
    for (uint32_t k = 1; k <= 6; ++k) {
        // Time 10 k s is the stop of VOBU 20 k - 1 and the start of VOBU 20 k.
        EXPECT_EQ(Entries()[k - 1].VOBU_SA.Get(), (20 * k - 1) * 10) << "entry " << k;
        // Only the entry at the chain's end, 60 s, carries the flag.
        EXPECT_EQ(Entries()[k - 1].discontinuity.Get(), k == 6 ? 1u : 0u) << "entry " << k;
    }
    EXPECT_EQ(Map().TMU.Get(), 10u);
}

TEST_F(TimeMap, NTSCUnitIsStretchedSoSixtySecondsGiveFiveEntries) {
    Map().TMU.Set(10);
    CTimeMapBuilder builder(vtsi_);
    // The third argument true means NTSC, so the 10 s unit becomes 10.01 s; 60 / 10.01 = 5.99
    // leaves 5 entries.
    builder.Begin(1, 60 * kSecond, true);
    builder.AddVOB(Cell(0, 60, 0));
    builder.Finish();
    ASSERT_EQ(Entries().size(), 5u);
    // 10.01 s falls into VOBU 20 (10.0 s to 10.5 s).
    EXPECT_EQ(Entries()[0].VOBU_SA.Get(), 200u);
}

TEST_F(TimeMap, EachCellsLastEntryCarriesTheDiscontinuityFlag) {
    Map().TMU.Set(10);
    CTimeMapBuilder builder(vtsi_);
    builder.Begin(1, 60 * kSecond, false);
    // The second cell starts a new time base at 0.
    builder.AddVOB(Cell(0, 30, 0));
    builder.AddVOB(Cell(0, 30, 1000));
    builder.Finish();
    ASSERT_EQ(Entries().size(), 6u);
    // The entries at 10, 20 and 30 s of each cell fall on VOBUs 19, 39 and 59. That puts them at
    // sectors 190, 390 and 590 in the first cell and, counting from 1000, at 1190, 1390 and 1590
    // in the second.
    const uint32_t sectors[] = {190, 390, 590, 1190, 1390, 1590};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Entries()[i].VOBU_SA.Get(), sectors[i]) << "entry " << i + 1;
        // The third and sixth entries end their cells.
        EXPECT_EQ(Entries()[i].discontinuity.Get(), i == 2 || i == 5 ? 1u : 0u) << i + 1;
    }
}

TEST_F(TimeMap, ChainShorterThanAUnitEndsWithoutEntriesAndUnitZero) {
    Map().TMU.Set(10);
    CTimeMapBuilder builder(vtsi_);
    // Under NTSC the unit is 10.01 s, which is longer than the 10 s chain, so no whole unit fits.
    builder.Begin(1, 10 * kSecond, true);
    builder.AddVOB(Cell(0, 10, 0));
    EXPECT_FALSE(builder.Finish());
    EXPECT_TRUE(Entries().empty());
    // Finish also clears the unit when it writes no entries.
    EXPECT_EQ(Map().TMU.Get(), 0u);
}

TEST_F(TimeMap, MoreThan2048UnitsLogFourLinesAndFail) {
    Map().TMU.Set(1);
    CTimeMapBuilder builder(vtsi_);
    builder.Begin(1, 2048 * kSecond, false);
    // Begin sizes the entry list at once: 2048 one-second units fit.
    EXPECT_EQ(Entries().size(), 2048u);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tmap_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    BuildLog::Open(folder.string() + "/");
    try {
        builder.Begin(1, 2049 * kSecond, false);
        ADD_FAILURE() << "2049 units accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainOS);
        EXPECT_EQ(error.GetCode(), -1);
        EXPECT_STREQ(error.what(), "Error code: -1 ((playTime / mTMU) > 2048)");
    }
    BuildLog::Close();
    std::ifstream log(folder / "build.log");
    std::stringstream text;
    text << log.rdbuf();
    // The folder is removed before the check, so a failed match leaves nothing behind.
    std::filesystem::remove_all(folder);
    // 55323000000 is 2049 * 27000000 ticks, and the TMU shown is one second in ticks.
    EXPECT_NE(text.str().find("(playTime / mTMU) > 2048\nPlaytime: 55323000000\nTMU: 27000000\n"
                              "Don't forget we are in 27Mhz\n"),
              std::string::npos)
        << text.str();
}

TEST(TimeMapUnit, AnIntervalPastTheEightBitUnitIsRefused) {
    // The unit is stored in eight bits, so 255 is the largest value accepted.
    EXPECT_NO_THROW(CTimeMapBuilder::CheckTimeInterval(255));
    try {
        CTimeMapBuilder::CheckTimeInterval(256);
        ADD_FAILURE() << "256 accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"timeInterval\": 256"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("at most 255"), std::string::npos);
    }
}

}  // namespace
}  // namespace lumora
