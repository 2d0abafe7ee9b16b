/*
 * Tests that the still-picture set filler turns units of planned stills into the set's information
 * table, which is read back at fixed offsets. The table gets unit counts, running still numbers,
 * sector maps relative to each unit's first still, the palette and the video attributes. Mixed
 * attributes in a unit, an unsupported resolution and a still more than 65535 sectors from its
 * unit's first are refused with exceptions before writing.
 */
#include "navigation/asv_filler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_ifo_reader.h"
#include "planning/volume_plan.h"

namespace lumora {
namespace {

using audio_ifo::Be;
using audio_ifo::Bits;

class CASVFillerTest : public testing::Test {
  protected:
    // A unit of stills of 10 packs each, from sector lbn, with the given attributes.
    CASVUNode& AddUnit(uint32_t stills, uint32_t lbn, const ASVSVideoAttributes& attributes) {
        // Still i starts at lbn + 10 * i and spans 10 packs.
        CASVUNode& unit = set_.AppendASVU();
        for (uint32_t i = 0; i < stills; ++i) {
            CASVNode& still = unit.AppendASV();
            still.Entry().SetLBNumber(lbn + 10 * i);
            still.Entry().SetPackCount(10);
            still.SetVideoAttributes(attributes);
        }
        return unit;
    }

    std::vector<uint8_t> Written() {
        MemorySink sink;
        set_.GetASVSI().Write(sink);
        return sink.Bytes();
    }

    AudioVolumePlan volume_;
    // volume_ is declared first, so it exists when set_ binds to its set.
    ASVSPlan& set_ = volume_.ASVS();
};

TEST_F(CASVFillerTest, UnitsNumberTheirStillsAndMapThemFromTheirFirst) {
    ASVSVideoAttributes pal;
    pal.format = 1;
    pal.vertical_resolution = 576;
    AddUnit(3, 0, pal);
    AddUnit(2, 30, pal);
    set_.Palette()[1] = {0x51, 0x5A, 0xF0};
    CASVFiller(set_).Run();

    const std::vector<uint8_t> file = Written();
    ASSERT_EQ(file.size(), 4096u);
    EXPECT_EQ(audio_ifo::Text(file, 0, 12), "DVDAUDIOASVS");
    EXPECT_EQ(Bits(file, 13, 6, 0), 2u);
    EXPECT_EQ(Be(file, 16, 4), 2u);       // the VOB follows the two-sector information file
    EXPECT_EQ(Be(file, 20, 4), 0u);       // no packs planned
    EXPECT_EQ(Bits(file, 24, 5, 4), 1u);  // 625 lines
    EXPECT_EQ(Bits(file, 25, 5, 3), 0u);  // 720 x 576
    EXPECT_EQ(Be(file, 32 + 4, 4), 0x00515AF0u);
    EXPECT_EQ(Be(file, 32, 4), 0x00101010u);
    // The second unit's first still is number 1 + 3 = 4, after the first unit's three.
    const uint32_t counts[] = {3, 2}, numbers[] = {1, 4}, addresses[] = {0, 30};
    for (size_t u = 0; u < 2; ++u) {
        EXPECT_EQ(file[96 + 8 * u], counts[u]);
        EXPECT_EQ(Be(file, 96 + 8 * u + 2, 2), numbers[u]);
        EXPECT_EQ(Be(file, 96 + 8 * u + 4, 4), addresses[u]);
    }
    // Map entries are offsets from each unit's first still. The second unit starts at 30, so its
    // stills map to 0 and 10.
    const uint32_t map[] = {0, 10, 20, 0, 10};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Be(file, 888 + 2 * i, 2), map[i]);
    // Packs, the information file and its backup, and 16 sectors of gap.
    EXPECT_EQ(set_.SectorCount(), 0 + 1 + 2 * 1 + 18);
}

TEST_F(CASVFillerTest, RefusesUnitsAndAttributesItCannotStore) {
    ASVSVideoAttributes ntsc;
    // The default attributes serve as the NTSC case. wide differs only in aspect, which triggers
    // the consistency check within a unit.
    ASVSVideoAttributes wide = ntsc;
    wide.aspect = 2;
    ASVSVideoAttributes odd = ntsc;
    odd.horizontal_resolution = 640;
    const struct {
        std::vector<ASVSVideoAttributes> stills;
        std::string message;
    } cases[] = {
        {{ntsc, wide}, "Video attribute inconsistancy in ASVU."},
        {{odd}, "Illegal picture resolution."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        AudioVolumePlan volume;
        CASVUNode& unit = volume.ASVS().AppendASVU();
        for (const ASVSVideoAttributes& attributes : c.stills) {
            unit.AppendASV().SetVideoAttributes(attributes);
        }
        try {
            CASVFiller(volume.ASVS()).Run();
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(CASVFillerTest, RefusesAStillTooFarFromItsUnitsFirst) {
    CASVUNode& unit = AddUnit(2, 0, ASVSVideoAttributes{});
    // 0x10000 sectors from the unit's first still at 0 does not fit a 16-bit map entry.
    unit.Stills().back().Entry().SetLBNumber(0x10000);
    try {
        CASVFiller(set_).Run();
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("65535"), std::string::npos) << error.what();
    }
    // The first byte stays 0, so no part of the table was written.
    EXPECT_EQ(Written()[0], 0u);  // nothing written
}

}  // namespace
}  // namespace lumora
