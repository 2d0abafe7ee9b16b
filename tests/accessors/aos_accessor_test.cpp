/*
 * Tests CAOSAccessor and the accessors beneath it on a bare DVDTitle tree: zone keys and their
 * defaults, title set lookup, the still-picture set with its 16-entry palette, units, pictures,
 * button events and streams, and the checks raised when a cursor has no element.
 */
#include "accessors/aos_accessor.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "accessors/accessor_support.h"
#include "accessors/lumora_accessor.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "script_fixture.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

class AudioZoneFixture : public ::testing::Test {
  protected:
    // held is declared before root, so root is taken from an already initialised reference that
    // keeps the tree alive for the test.
    AVTreeNodeRef held{new AVTree("DVDTitle")};
    AVTree* root = held.AsTree();
};

TEST_F(AudioZoneFixture, ScriptWithoutZoneHasNoTitleSetsOrUnits) {
    const CAOSAccessor zone{CLumoraAccessor(root)};
    EXPECT_EQ(zone.GetZone(), nullptr);
    EXPECT_EQ(zone.GetATSCount(), 0);
    EXPECT_FALSE(zone.HasASVUnits());
    // Without a zone, value getters raise a check instead of returning defaults, while the count
    // and the unit test answer 0 and false.
    EXPECT_THROW(zone.GetDiskSide(), AssertionException);
    EXPECT_THROW(zone.GetATSAt(0), AssertionException);
    // A null root is accepted too and counts no title sets.
    EXPECT_EQ(CAOSAccessor(static_cast<AVTree*>(nullptr)).GetATSCount(), 0);
}

TEST_F(AudioZoneFixture, ZoneKeysDefaultToOne) {
    AVTree* tree = root->AddTree("AudioZone");
    // An existing zone with no keys answers 1 for side and volume numbers, an empty provider and
    // sector 0.
    const CAOSAccessor zone(root);
    EXPECT_EQ(zone.GetDiskSide(), 1);
    EXPECT_EQ(zone.GetVolumeNumber(), 1);
    EXPECT_EQ(zone.GetNumberOfVolumes(), 1);
    EXPECT_EQ(zone.GetProviderID(), "");
    EXPECT_EQ(zone.GetSAMGBaseSector(), 0);
    EXPECT_EQ(zone.GetATSCount(), 0);
    // Keys are read when asked for, so later SetInt calls show through the same accessor.
    tree->SetInt("DiskSide", 2);
    tree->SetInt("NumberOfVolumes", 3);
    tree->SetString("PVR_ID", "provider");
    tree->SetInt("SAMGBaseSector", 96);
    EXPECT_EQ(zone.GetDiskSide(), 2);
    EXPECT_EQ(zone.GetNumberOfVolumes(), 3);
    EXPECT_EQ(zone.GetProviderID(), "provider");
    EXPECT_EQ(zone.GetSAMGBaseSector(), 96);

    CATSArrayAccessor titleSets(tree->AddArray("ATSS"), 0, tree);
    titleSets.AppendNamed("ats1");
    titleSets.AppendNamed("ats2");
    EXPECT_EQ(zone.GetATSCount(), 2);
    // Title set cursors report the zone tree as their owner, not the root.
    const CATSArrayAccessor second = zone.GetATSAt(1);
    EXPECT_EQ(second.GetName(), "ats2");
    EXPECT_EQ(second.GetOwner(), tree);
}

TEST_F(AudioZoneFixture, FirstGetASVSWritesTheDefaultPalette) {
    root->AddTree("AudioZone");
    CAOSAccessor zone(root);
    // The first GetASVS writes a 16-entry default palette into the set.
    CASVAccessor set = zone.GetASVS();
    const AVTreeArray* palette = AsArray(set.GetTree()->FindChild("ASVOBS_SP_PLT"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Count(), 16u);
    EXPECT_EQ(set.GetPaletteEntry(0), (PaletteColor{81, 240, 90}));
    EXPECT_EQ(set.GetPaletteEntry(15), (PaletteColor{16, 128, 128}));
    EXPECT_FALSE(set.IsCopyrighted());
    EXPECT_FALSE(set.GetCSS());
    EXPECT_EQ(set.GetCopyrights(), 0);

    set.SetPaletteEntry(3, 1, 2, 3);
    EXPECT_EQ(zone.GetASVS().GetPaletteEntry(3), (PaletteColor{1, 2, 3}));

    // With the palette array removed, every entry reads as {16, 16, 16}. The first write rebuilds
    // the array, with default-constructed colours in the other 15 entries.
    set.GetTree()->Remove("ASVOBS_SP_PLT");
    for (int32_t index = 0; index < 16; ++index)
        EXPECT_EQ(set.GetPaletteEntry(index), (PaletteColor{16, 16, 16})) << index;
    set.SetPaletteEntry(5, 100, 110, 120);
    for (int32_t index = 0; index < 16; ++index) {
        const PaletteColor expected = index == 5 ? PaletteColor{100, 110, 120} : PaletteColor{};
        EXPECT_EQ(set.GetPaletteEntry(index), expected) << index;
    }
}

TEST_F(AudioZoneFixture, PaletteIndexOutsideSixteenEntriesIsRefused) {
    root->AddTree("AudioZone");
    CASVAccessor set = CAOSAccessor(root).GetASVS();
    // With a reporter that only logs, the refusal is still an error, never a write.
    const AssertModes logOnly(kAssertLog);
    // Both neighbours of the 0..15 range fail for reads and writes alike, and neither write
    // touches the palette, as the last two checks show.
    for (int32_t index : {-1, 16}) {
        try {
            set.SetPaletteEntry(index, 0, 0, 0);
            ADD_FAILURE() << index;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainDVD);
            EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange);
        }
        EXPECT_THROW(set.GetPaletteEntry(index), BR_X);
    }
    EXPECT_EQ(set.GetPaletteEntry(0), (PaletteColor{81, 240, 90}));
    EXPECT_EQ(AsArray(set.GetTree()->FindChild("ASVOBS_SP_PLT"))->Count(), 16u);
}

TEST_F(AudioZoneFixture, UnitsPicturesAndStreams) {
    root->AddTree("AudioZone");
    CAOSAccessor zone(root);
    CASVAccessor set = zone.GetASVS();
    // An empty ASVU array does not count as having units, while one element does.
    EXPECT_FALSE(zone.HasASVUnits());
    EXPECT_EQ(set.GetASVUCount(), 0);
    CASVUArrayAccessor units(set.GetTree()->AddArray("ASVU"), 0, zone.GetZone());
    EXPECT_FALSE(zone.HasASVUnits());
    units.AppendNamed("asvu1");
    EXPECT_TRUE(zone.HasASVUnits());
    // A new unit defaults to display mode 3.
    EXPECT_EQ(units.GetDisplayMode(), 3);
    EXPECT_EQ(units.GetASVCount(), 0);

    CASVArrayAccessor pictures(units.GetCurrent()->AddArray("ASV"), 0, zone.GetZone());
    pictures.AppendNamed("asv1");
    EXPECT_EQ(set.GetASVUAt(0).GetASVAt(0).GetName(), "asv1");
    EXPECT_EQ(pictures.GetStreamCount(), 0);
    // GetButtonEvent creates the ButtonEvent array on first use, with the zone as its owner.
    EXPECT_EQ(pictures.GetCurrent()->FindChild("ButtonEvent"), nullptr);
    const CButtonEventAccessor events = pictures.GetButtonEvent(0);
    EXPECT_NE(AsArray(pictures.GetCurrent()->FindChild("ButtonEvent")), nullptr);
    EXPECT_EQ(events.GetCount(), 0);
    EXPECT_EQ(events.GetOwner(), zone.GetZone());

    CASVStreamArrayAccessor streams(pictures.GetCurrent()->AddArray("stream"), 0, zone.GetZone());
    streams.AppendNamed("strm1");
    // A new stream has ID -1 and no sfReference, so reading that throws. Its decodeType is stored
    // as the text NONE and read as 3.
    EXPECT_EQ(streams.GetStreamID(), -1);
    EXPECT_THROW(streams.GetSfReference(), std::runtime_error);
    EXPECT_EQ(streams.GetDecodeType(), 3);
    EXPECT_EQ(streams.GetCurrent()->Get("decodeType")->GetString(), "NONE");
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {{"WIDE", 1}, {"PANSCAN", 0}, {"LETTERBOX", 2}, {"wide", 3}, {"", 3}};
    for (const auto& c : cases) {
        streams.GetCurrent()->SetString("decodeType", c.text);
        EXPECT_EQ(streams.GetDecodeType(), c.code) << c.text;
    }
    streams.GetCurrent()->SetString("sfReference", "sf2");
    streams.GetCurrent()->SetString("streamFilePath", "./a.m2v");
    streams.GetCurrent()->SetInt("streamID", 224);
    // A cursor taken afresh from the picture reads the same keys back.
    const CASVStreamArrayAccessor read = pictures.GetStreamAt(0);
    EXPECT_EQ(read.GetSfReference(), "sf2");
    EXPECT_EQ(read.GetStreamFilePath(), "./a.m2v");
    EXPECT_EQ(read.GetStreamID(), 224);
}

// Default-constructed cursors and a set with no tree raise a check instead of reading.
TEST(AudioZoneAccessors, CursorsWithoutElementRaise) {
    EXPECT_THROW(CASVUArrayAccessor().GetDisplayMode(), AssertionException);
    EXPECT_THROW(CASVArrayAccessor().GetButtonEvent(0), AssertionException);
    EXPECT_THROW(CASVStreamArrayAccessor().GetDecodeType(), AssertionException);
    EXPECT_THROW(CASVAccessor(nullptr, nullptr).GetPaletteEntry(0), AssertionException);
}

}  // namespace
}  // namespace lumora
