#include "mux/vobu_nav_walk.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

constexpr int64_t kMs = 27'000;

NavWalkPack Nav(uint32_t vobu, int64_t time) {
    return {nav_kind::kNAV, 0, vobu, 0, time};
}
NavWalkPack Video(uint32_t vobu, int64_t time, int32_t au) {
    NavWalkPack pack{nav_kind::kVideo, 0, vobu, 0, time};
    pack.firstAU = au;
    return pack;
}
NavWalkPack Audio(uint32_t vobu, int64_t time, uint8_t stream, int64_t pts) {
    NavWalkPack pack{nav_kind::kAC3, 0, vobu, stream, time};
    pack.pts = pts;
    return pack;
}
NavWalkPack Subpicture(uint32_t vobu, int64_t time, int64_t start, int64_t duration) {
    NavWalkPack pack{nav_kind::kSubpicture, 0, vobu, 0, time};
    pack.unitStart = start;
    pack.unitDuration = duration;
    return pack;
}

// The packs of Title() below.
std::vector<NavWalkPack> Packs() {
    return {
        Nav(0, 0),                          // 100
        Video(0, 50 * kMs, 0),              // 101 first field of the I picture
        Video(0, 100 * kMs, 1),             // 102 its second field
        Audio(0, 150 * kMs, 0, 20 * kMs),   // 103
        Audio(1, 200 * kMs, 1, 450 * kMs),  // 104 audio of the second VOBU, sent early
        Video(0, 250 * kMs, 2),             // 105 B
        Video(0, 300 * kMs, 4),             // 106 P
        Video(0, 350 * kMs, 5),             // 107 B
        Subpicture(0, 400 * kMs, 100 * kMs, 2000 * kMs),  // 108
        Nav(1, 450 * kMs),                                // 109
        Video(1, 550 * kMs, 8),                           // 110 I
        Video(1, 600 * kMs, 9),                           // 111 B
        Audio(1, 650 * kMs, 1, 600 * kMs),                // 112
        Nav(2, 950 * kMs),                                // 113
        Audio(2, 1000 * kMs, 0, 1000 * kMs),              // 114
    };
}
constexpr size_t kPacks = 15;

// Three VOBUs of 0.5 s at blocks 100, 109 and 113 (pack i is written at block 100 + i); the
// first starts with an I picture coded as two fields, the third has no video. A subpicture unit
// shown from 0.1 s for 2 s is carried in the first VOBU.
NavWalkTitle Title() {
    NavWalkTitle title;
    title.vobus = {
        {{0, 500 * kMs, 100}, {500 * kMs, 500 * kMs, 109}, {1000 * kMs, 500 * kMs, 113}}};
    title.pictures = {{{1, 1},
                       {1, 2},
                       {3, 3},
                       {3, 3},
                       {2, 3},
                       {3, 3},
                       {3, 3},
                       {2, 3},
                       {1, 3},
                       {3, 3},
                       {3, 3},
                       {2, 3}}};
    title.packs = NavWalkPacks(Packs());
    return title;
}

TEST(VOBUNavWalk, SyncAndReferenceAddressesOfEachVOBU) {
    NavWalkTitle title = Title();
    VOBUNavWalk info(title, 0);
    info.SetSubpictureStreamPresent(0, true);
    const struct {
        size_t pack;
        uint16_t audio0, audio1;
        uint32_t subpicture0;
        uint32_t references[3];
    } cases[] = {
        {0, 3, 0, 0x7FFFFFFF, {2, 6, 7}},
        {9, 0, 0x8005, 0x80000009, {1, 2, 0}},
        {13, 1, 0, 0x7FFFFFFF, {0, 0, 0}},  // no video: no reference, no subpicture sync
    };
    info.Reset();
    for (size_t pack = 0; pack < kPacks; ++pack) {
        info.OnPack(pack, static_cast<uint32_t>(100 + pack));
        for (const auto& c : cases) {
            if (c.pack != pack) continue;
            SCOPED_TRACE(pack);
            EXPECT_EQ(info.AudioSync(0), c.audio0);
            EXPECT_EQ(info.AudioSync(1), c.audio1);
            EXPECT_EQ(info.SubpictureSync(0), c.subpicture0);
            EXPECT_EQ(info.SubpictureSync(1), 0u);  // not present
            for (int i = 0; i < 3; ++i) EXPECT_EQ(info.ReferenceEndAddress(i), c.references[i]);
        }
    }
}

TEST(VOBUNavWalk, ReferenceEndBeforeItsVOBUIsAnError) {
    NavWalkTitle title = Title();
    title.vobus[0][0].lbn = 103;  // the first VOBU claims to start after its I picture ends
    VOBUNavWalk info(title, 0);
    EXPECT_THROW(info.OnPack(0, 100), std::runtime_error);
}

// Two angles' VOBs interleaved pack by pack: each VOB's walk passes over the other's packs and
// finds the same addresses it finds alone, shifted by where its packs lie.
TEST(VOBUNavTracker, InterleavedVOBsKeepTheirOwnNavigationData) {
    const NavWalkTitle alone = Title();
    NavWalkTitle title;
    title.vobus = {alone.vobus[0], alone.vobus[0]};
    title.pictures = {alone.pictures[0], alone.pictures[0]};
    std::vector<NavWalkPack> packs;
    for (const NavWalkPack& pack : Packs()) {
        NavWalkPack second = pack;
        second.vob = 1;
        packs.push_back(pack);
        packs.push_back(second);
    }
    title.packs = NavWalkPacks(packs);
    // Pack i of VOB v is written at block 100 + 2i + v.
    for (uint16_t v = 0; v < 2; ++v) {
        for (NavWalkVOBU& vobu : title.vobus[v]) vobu.lbn = 100 + 2 * (vobu.lbn - 100) + v;
    }
    std::vector<VOBUNavWalk> infos{VOBUNavWalk(title, 0), VOBUNavWalk(title, 1)};
    infos[1].SetSubpictureStreamPresent(0, true);
    VOBUNavTracker tracker(title, infos);
    for (size_t pack = 0; pack < packs.size(); ++pack) {
        tracker.Compute(pack, static_cast<uint32_t>(100 + pack));
        if (pack == 2 * 9 + 1) {
            EXPECT_EQ(tracker.CurrentVOB(), 1);
            EXPECT_EQ(infos[1].AudioSync(1), 0x800A);
            EXPECT_EQ(infos[1].SubpictureSync(0), 0x80000012u);
            EXPECT_EQ(infos[1].ReferenceEndAddress(0), 2u);
            EXPECT_EQ(infos[1].ReferenceEndAddress(1), 4u);
        }
    }
    EXPECT_EQ(infos[0].AudioSync(0), 2);  // the third VOBU's audio follows its NAV pack
}

TEST(NavWalkPacks, MakesPacksWhenAskedAndLetsGoOfTheForgotten) {
    size_t made = 0;
    NavWalkPacks packs([&made](NavWalkPack& pack) {
        if (made == 100) return false;
        pack = Nav(static_cast<uint32_t>(made++), 0);
        return true;
    });
    ASSERT_NE(packs.Find(9), nullptr);
    EXPECT_EQ(made, 10u);
    packs.Forget(8);
    EXPECT_EQ(packs.Find(8)->vobu, 8u);
    EXPECT_THROW(packs.Find(7), std::logic_error);
    for (uint32_t i = 8; i < 100; ++i) {
        ASSERT_NE(packs.Find(i), nullptr);
        EXPECT_EQ(packs.Find(i)->vobu, i);
        packs.Forget(i);
    }
    EXPECT_EQ(packs.Find(100), nullptr);
    EXPECT_EQ(packs.MostHeld(), 10u);  // the first ten, made at once
}

// Two VOBs one after the other, each on its own time line, of `vobus` VOBUs of 0.5 s: a NAV pack,
// six video packs of the pictures I B B P B B, a subpicture unit shown for 0.75 s and, last, an
// AC-3 pack of audio that starts in the next VOBU. Pack i is written at block 100 + i.
NavWalkTitle LongTitle(uint32_t vobus, std::vector<NavWalkPack>& packs) {
    const std::vector<PictureFacts> gop = {{1, 3}, {3, 3}, {3, 3}, {2, 3}, {3, 3}, {3, 3}};
    NavWalkTitle title;
    for (uint16_t vob = 0; vob < 2; ++vob) {
        title.vobus.emplace_back();
        title.pictures.emplace_back();
        const auto add = [&packs, vob](NavWalkPack pack) {
            pack.vob = vob;
            packs.push_back(pack);
        };
        for (uint32_t k = 0; k < vobus; ++k) {
            const int64_t start = k * 500 * kMs;
            title.vobus[vob].push_back(
                {start, 500 * kMs, static_cast<uint32_t>(100 + packs.size())});
            add(Nav(k, start));
            for (int32_t j = 0; j < 6; ++j) {
                title.pictures[vob].push_back(gop[j]);
                add(Video(k, start + (10 + 60 * j) * kMs, static_cast<int32_t>(6 * k) + j));
            }
            add(Subpicture(k, start + 400 * kMs, start + 300 * kMs, 750 * kMs));
            add(Audio(k, start + 450 * kMs, 0, start + 520 * kMs));
        }
    }
    return title;
}

// A title made pack by pack as the walks read it, each VOB's walk stopping after its counted
// packs, finds at every navigation pack what the walks find over the whole title at once, while
// holding only the packs of a few VOBUs.
TEST(VOBUNavTracker, ATitleMadeAsItIsReadGivesTheSameAddressesHoldingAFewVOBUs) {
    constexpr uint32_t kVOBUs = 200;
    std::vector<NavWalkPack> packs;
    NavWalkTitle whole = LongTitle(kVOBUs, packs);
    NavWalkTitle streamed = whole;
    whole.packs = NavWalkPacks(packs);
    streamed.packCounts = {9 * kVOBUs, 9 * kVOBUs};
    streamed.packs = NavWalkPacks([&packs, next = size_t{0}](NavWalkPack& pack) mutable {
        if (next == packs.size()) return false;
        pack = packs[next++];
        return true;
    });

    struct Side {
        explicit Side(NavWalkTitle& title)
            : infos{VOBUNavWalk(title, 0), VOBUNavWalk(title, 1)}, tracker(title, infos) {
            for (VOBUNavWalk& info : infos) info.SetSubpictureStreamPresent(0, true);
        }
        std::vector<VOBUNavWalk> infos;
        VOBUNavTracker tracker;
    };
    Side expected(whole);
    Side actual(streamed);
    size_t navPacks = 0;
    for (size_t i = 0; i < packs.size(); ++i) {
        expected.tracker.Compute(i, static_cast<uint32_t>(100 + i));
        actual.tracker.Compute(i, static_cast<uint32_t>(100 + i));
        if (packs[i].kind != nav_kind::kNAV) continue;
        ++navPacks;
        SCOPED_TRACE(i);
        const VOBUNavWalk& want = expected.infos[expected.tracker.CurrentVOB()];
        const VOBUNavWalk& got = actual.infos[actual.tracker.CurrentVOB()];
        EXPECT_EQ(got.AudioSync(0), want.AudioSync(0));
        EXPECT_EQ(got.SubpictureSync(0), want.SubpictureSync(0));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(got.ReferenceEndAddress(r), want.ReferenceEndAddress(r));
    }
    EXPECT_EQ(navPacks, 2 * kVOBUs);
    // The walks found addresses, so the two sides agree on more than their absence: at a VOBU's
    // navigation pack its audio lies 8 packs on, its I and P pictures end 1 and 4 packs on.
    const VOBUNavWalk& last = actual.infos[0];
    EXPECT_EQ(last.AudioSync(0), 8);
    EXPECT_EQ(last.ReferenceEndAddress(0), 1u);
    EXPECT_EQ(last.ReferenceEndAddress(1), 4u);
    EXPECT_NE(last.SubpictureSync(0), 0u);
    EXPECT_LE(streamed.packs.MostHeld(), 3 * 9u);
}

}  // namespace
}  // namespace lumora
