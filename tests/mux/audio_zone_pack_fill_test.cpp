#include "mux/audio_zone_pack_fill.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

TEST(AudioZonePackFill, ProgramEndSectorHasNoPackHeader) {
    std::vector<uint8_t> sector(2048, 0x55);
    WriteProgramEndSector(sector.data());
    EXPECT_EQ(std::vector<uint8_t>(sector.begin(), sector.begin() + 4),
              (std::vector<uint8_t>{0, 0, 1, 0xB9}));
    for (size_t i = 4; i < sector.size(); ++i) ASSERT_EQ(sector[i], 0xFF) << i;
}

TEST(AudioZonePackFill, RealTimeCounterRunsAcrossPacksAndWraps) {
    RTIPayloadFiller filler;
    std::vector<uint8_t> first(6);
    filler.Fill(first.data(), first.size());
    EXPECT_EQ(first, (std::vector<uint8_t>{0x00, 0x80, 0x01, 0x80, 0x02, 0x80}));
    std::vector<uint8_t> rest(2 * 1021);
    filler.Fill(rest.data(), rest.size());
    EXPECT_EQ(rest[rest.size() - 2], 0xFF);
    EXPECT_EQ(rest[rest.size() - 1], 0x83);
    EXPECT_EQ(filler.Counter(), 0x8000);

    // An odd payload: the last byte gets a value of its own, nothing is written past it.
    std::vector<uint8_t> odd(4, 0xEE);
    filler.Fill(odd.data(), 3);
    EXPECT_EQ(odd, (std::vector<uint8_t>{0x00, 0x80, 0x01, 0xEE}));
    EXPECT_EQ(filler.Counter(), 0x8002);
}

TEST(AudioZonePackFill, HighlightButtonEntriesByGroupAndLimit) {
    struct Case {
        unsigned group, groups, button, entry;  // entry 0: refused
    };
    const Case cases[] = {
        {1, 1, 1, 1},  {1, 1, 36, 36}, {1, 1, 37, 0}, {2, 2, 1, 19},  {2, 2, 18, 36},
        {2, 2, 19, 0}, {2, 3, 1, 13},  {3, 3, 1, 25}, {3, 3, 12, 36}, {3, 3, 13, 0},
        {3, 2, 1, 0},  {1, 4, 1, 0},   {1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.group << "/" << c.groups << " #" << c.button);
        if (c.entry == 0) {
            EXPECT_THROW(HighlightButtonEntry(c.group, c.groups, c.button), std::out_of_range);
        } else {
            EXPECT_EQ(HighlightButtonEntry(c.group, c.groups, c.button), c.entry);
        }
    }
}

// An AOB at set block 100 of `count` MLP packs 0.05 s apart, stamped every `stamp` packs.
std::vector<MLPPackInfo> MLPPacks(int count, int stamp) {
    std::vector<MLPPackInfo> packs(count);
    for (int i = 0; i < count; ++i) {
        packs[i].isMLP = true;
        packs[i].hasTimeStamp = i % stamp == 0;
        packs[i].time = i * 1350000LL;
        packs[i].position = i;
    }
    packs.back().lastOfStream = true;
    packs.back().lastUnitTime = count * 1350000LL;
    return packs;
}

TEST(AudioZonePackFill, MLPReferencesFromOneLinearPass) {
    struct Expect {
        int index;
        uint8_t forward, backward;
    };
    struct Case {
        const char* name;
        int count, stamp;
        std::vector<Expect> expect;
    };
    const std::vector<Case> cases = {
        // Stamps at 0, 10, ... 40; the stream ends at 2.5 s, so from 1.5 s on (pack 31) no
        // forward reference; an unstamped pack repeats the last backward one.
        {"every half second",
         50,
         10,
         {{0, 5, 0xFF}, {10, 5, 0xFF}, {30, 2, 5}, {31, 0xFF, 5}, {40, 0xFF, 5}, {49, 0xFF, 5}}},
        // Stamps 1.5 s apart: the first pack has no stamped pack in its next second; pack 30
        // refers back to the last MLP pack a second or more before it (pack 10).
        {"stamps far apart", 60, 30, {{0, 0xFF, 0xFF}, {29, 0, 0xFF}, {30, 0xFF, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto packs = MLPPacks(c.count, c.stamp);
        MLPReferenceTracker tracker(
            packs.size(), [&](size_t i) { return packs.at(i); }, 100);
        size_t next = 0;
        for (int i = 0; i < c.count; ++i) {
            const MLPReferences refs = tracker.Next(packs[i].time, packs[i].hasTimeStamp, 100 + i);
            if (next < c.expect.size() && c.expect[next].index == i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(refs.forward, c.expect[next].forward);
                EXPECT_EQ(refs.backward, c.expect[next].backward);
                ++next;
            }
        }
        EXPECT_EQ(next, c.expect.size());
    }
}

}  // namespace
}  // namespace lumora
