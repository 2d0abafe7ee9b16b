/*
 * Checks the VOBU search tables. For each VOBU, ComputeVOBUSearchInfo gives a table of VOBU
 * indices, using -1 for none, and VOBUSearchWords turns one table into address words. Small cells
 * are checked word by word, and random cells are compared with Rescan, a direct search from every
 * VOBU. Rescan shows the slot layout: slot 19 − i looks forward and slot 22 + i looks back, in 0.5
 * s steps up to 7.5 s and then 10, 30, 60 and 120 s. Slots 20 and 21 hold the next and previous
 * VOBU, and slots 0 and 41 the next and previous VOBU with video.
 */
#include "mux/vobu_search_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace lumora {
namespace {

constexpr int64_t kSecond = 27'000'000;

// A cell of VOBUs that follow each other, VOBU i at block 10 × i.
std::vector<VOBUSearchFacts> Cell(const std::vector<int64_t>& durations,
                                  const std::vector<bool>& video) {
    std::vector<VOBUSearchFacts> cell;
    int64_t start = 0;
    for (size_t i = 0; i < durations.size(); ++i) {
        // videoPlayTime is the whole duration for a VOBU with video and 0 without, and nonzero is
        // all the tables test to decide whether a VOBU has video.
        cell.push_back({start, durations[i], video[i] ? durations[i] : 0, uint32_t(10 * i)});
        start += durations[i];
    }
    return cell;
}

std::array<uint32_t, kSearchSlots> Words(const std::vector<VOBUSearchFacts>& cell, size_t vobu) {
    return VOBUSearchWords(cell, ComputeVOBUSearchInfo(cell), vobu);
}

TEST(VOBUSearchInfo, WordsOfSmallCells) {
    // A lone 0.4 s VOBU has no next, previous or timed target. Its words hold 0x3FFFFFFF, and
    // slots 0 and 41 also have 0x80000000 set.
    const auto lone = Words(Cell({kSecond * 4 / 10}, {true}), 0);
    for (size_t s = 0; s < kSearchSlots; ++s) {
        EXPECT_EQ(lone[s], s == 0 || s == 41 ? 0xBFFFFFFFu : 0x3FFFFFFFu) << s;
    }
    // A 1 s VOBU contains its own +0.5 s target, so slot 19 holds distance 0 with the top bit set.
    EXPECT_EQ(Words(Cell({kSecond}, {true}), 0)[19], 0x80000000u);

    std::vector<VOBUSearchFacts> pair = Cell({kSecond / 2, kSecond / 2}, {false, true});
    // Moving the second VOBU to block 120 makes the words from VOBU 0 carry distance 120, which is
    // 0x78.
    pair[1].lbn = 120;
    EXPECT_EQ(Words(pair, 0)[20], 0x80000078u);
    EXPECT_EQ(Words(pair, 0)[0], 0x80000078u);
    EXPECT_EQ(Words(pair, 1)[20], 0x3FFFFFFFu);
    EXPECT_EQ(Words(pair, 1)[21], 120u);  // the previous VOBU has no video
    EXPECT_EQ(Words(pair, 1)[41], 0xBFFFFFFFu);

    const auto halves = Cell(std::vector<int64_t>(5, kSecond / 2), std::vector<bool>(5, true));
    const auto tables = ComputeVOBUSearchInfo(halves);
    // With five 0.5 s VOBUs, going from VOBU 1 at 0.5 s, +0.5, +1.0 and +1.5 s land in VOBUs 2, 3
    // and 4. +2.0 s reaches 2.5 s, the end of the cell, so slot 16 is -1.
    EXPECT_EQ(tables[1][19], 2);
    EXPECT_EQ(tables[1][18], 3);
    EXPECT_EQ(tables[1][17], 4);
    EXPECT_EQ(tables[1][16], -1);
    // Going back from VOBU 3 at 1.5 s, -0.5 s lands in VOBU 2 and -1.0 s in VOBU 1.
    EXPECT_EQ(tables[3][22], 2);
    EXPECT_EQ(tables[3][23], 1);
}

TEST(VOBUSearchInfo, LongSlotsMarkVideoBetweenTheirTargets) {
    std::vector<bool> video(100, false);
    video[30] = true;
    // A hundred 0.5 s VOBUs at blocks 0 to 990, with video only in VOBU 30.
    const auto cell = Cell(std::vector<int64_t>(100, kSecond / 2), video);
    const auto first = Words(cell, 0);
    EXPECT_EQ(first[4], 200u);                // +10 s, VOBU 20
    EXPECT_EQ(first[3], 0x40000000u | 600u);  // +30 s, VOBU 60, video at 30 before it
    EXPECT_EQ(first[2], 0x3FFFFFFFu);         // +60 s lies beyond the cell, no video after 60
    // Words hold distances in blocks from the current VOBU. From VOBU 99 at block 990, VOBU 79
    // lies 200 back, and VOBU 30, the last with video, lies 690 back.
    const auto last = Words(cell, 99);
    EXPECT_EQ(last[37], 200u);         // -10 s, VOBU 79
    EXPECT_EQ(last[38], 600u);         // -30 s, VOBU 39
    EXPECT_EQ(last[39], 0x7FFFFFFFu);  // -60 s lies before the cell, video at 30 on the way
    EXPECT_EQ(last[41], 0x80000000u | 690u);
}

// The index tables as the plain rescan of every VOBU finds them.
std::vector<SRIIndexTable> Rescan(const std::vector<VOBUSearchFacts>& cell) {
    const int n = static_cast<int>(cell.size());
    SRIIndexTable none;
    none.fill(-1);
    std::vector<SRIIndexTable> tables(cell.size(), none);
    // The forward pass gives slot 41 the last VOBU with video before v, and slot 21 plain v − 1,
    // which is -1 for the first VOBU.
    int16_t last = -1;
    for (int v = 0; v < n; ++v) {
        tables[v][41] = last;
        tables[v][21] = static_cast<int16_t>(v - 1);
        if (cell[v].videoPlayTime != 0) last = static_cast<int16_t>(v);
    }
    last = -1;
    // The backward pass gives slot 0 the next VOBU with video after v, and slot 20 the next VOBU,
    // or -1 for the last.
    for (int v = n - 1; v >= 0; --v) {
        tables[v][0] = last;
        tables[v][20] = static_cast<int16_t>(v + 1 < n ? v + 1 : -1);
        if (cell[v].videoPlayTime != 0) last = static_cast<int16_t>(v);
    }
    const int64_t long_steps[] = {270'000'000, 810'000'000, 1'620'000'000, 3'240'000'000};
    for (int v = 0; v < n; ++v) {
        for (int i = 0; i < 19; ++i) {
            // At 27 MHz, 13.5 million ticks is 0.5 s, so i from 0 to 14 covers 0.5 to 7.5 s, and
            // long_steps are 10, 30, 60 and 120 s.
            const int64_t offset = i < 15 ? 13'500'000LL * (i + 1) : long_steps[i - 15];
            const int64_t forward = cell[v].start + offset;
            const int64_t backward = cell[v].start - offset;
            // Only VOBUs from 310 before v onward are searched, and the scan stops once a VOBU
            // starts after the forward target. A later match overwrites an earlier one, and a VOBU
            // that holds the forward target is never also taken as the backward one.
            for (int j = v > 310 ? v - 310 : 0; j < n && cell[j].start <= forward; ++j) {
                const int64_t end = cell[j].start + cell[j].playTime;
                if (TimeInRange(cell[j].start, forward, end)) {
                    tables[v][19 - i] = static_cast<int16_t>(j);
                } else if (TimeInRange(cell[j].start, backward, end)) {
                    tables[v][22 + i] = static_cast<int16_t>(j);
                }
            }
        }
    }
    return tables;
}

TEST(VOBUSearchInfo, CursorsFindWhatTheRescanFinds) {
    // A new seed on each run, traced on failure so that the failing rounds can be run again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int round = 0; round < 8; ++round) {
        // Each round has 1 to 700 VOBUs.
        const size_t n = 1 + random() % 700;
        // Odd rounds have VOBUs of 0.05 s to 0.2 s, so that 120 s lies beyond 310 VOBUs.
        const bool short_vobus = round % 2 == 1;
        std::vector<int64_t> durations(n);
        std::vector<bool> video(n);
        for (size_t i = 0; i < n; ++i) {
            // Mostly 0.4 s to 1.2 s, sometimes very short or empty.
            const unsigned kind = random() % 10;
            // One VOBU in ten has zero length and one in ten lasts under 3000 ticks, so empty and
            // tiny durations are met.
            durations[i] = kind == 0   ? 0
                           : kind == 1 ? int64_t(random() % 3000)
                           : short_vobus
                               ? kSecond / 20 + int64_t(random() % (kSecond * 3 / 20))
                               : kSecond * 4 / 10 + int64_t(random() % (kSecond * 8 / 10));
            // About three VOBUs in four carry video.
            video[i] = random() % 4 != 0;
        }
        const auto cell = Cell(durations, video);
        ASSERT_EQ(ComputeVOBUSearchInfo(cell), Rescan(cell)) << "round " << round;
    }
}

}  // namespace
}  // namespace lumora
