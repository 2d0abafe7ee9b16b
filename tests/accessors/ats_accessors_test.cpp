/*
 * Tests the audio title set accessors. Each accessor is a cursor over a named array in a tree
 * under a DVDTitle root. It reads keys with defaults and raises std::runtime_error when a stored
 * value is illegal. The fixture builds an AudioZone holding one title set. Its helpers add an
 * audio object, or a program chain with one program, under the current set through GetOrAddArray,
 * so repeated calls share one array. Tests write raw keys with SetInt, SetDouble and SetString,
 * then check the derived coding mode, down-mix matrix, display-list keys and chain look-up.
 * Default-constructed cursors raise AssertionException instead.
 */
#include "accessors/ats_accessors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "accessors/aos_accessor.h"
#include "runtime/assertion.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

/// An audio zone with one title set made through the accessors.
class AudioTitleSetFixture : public ::testing::Test {
  protected:
    // Runs before each test, so every test starts with exactly one title set "ats1" as the current
    // element of titleSets, owned by the zone.
    AudioTitleSetFixture() {
        zone = root->AddTree("AudioZone");
        titleSets = CATSArrayAccessor(zone->AddArray("ATSS"), 0, zone);
        titleSets.AppendNamed("ats1");
    }

    // Returns a cursor on the AOBS array of the current title set, left on a freshly appended
    // element. Because GetOrAddArray reuses an existing array, a second call appends to the same
    // list rather than replacing it.
    CAOBArrayAccessor AddAOB() {
        CAOBArrayAccessor objects(titleSets.GetCurrent()->GetOrAddArray("AOBS"), 0, zone);
        objects.AppendNew();
        return objects;
    }

    // The returned cursor stays on the new chain. The program cursor can be dropped because the
    // appended program lives on in the tree.
    CAPGCArrayAccessor AddAPGC(const char* name, const char* program) {
        CAPGCArrayAccessor chains(titleSets.GetCurrent()->GetOrAddArray("PGCS"), 0, zone);
        chains.AppendNamed(name);
        CAPGArrayAccessor programs(chains.GetCurrent()->GetOrAddArray("PGS"), 0, zone);
        programs.AppendNamed(program);
        return chains;
    }

    // held owns the root tree and root is only a view into it. root must be declared after held
    // because members initialise in declaration order.
    AVTreeNodeRef held{new AVTree("DVDTitle")};
    AVTree* root = held.AsTree();
    AVTree* zone = nullptr;
    CATSArrayAccessor titleSets;
};

// AppendNamed created the AOBS and PGCS arrays with the set. Once AOBS is removed, the count reads
// 0 rather than raising, but indexing element 0 still throws.
TEST_F(AudioTitleSetFixture, NewTitleSetHasEmptyArraysAndDefaultKeys) {
    EXPECT_NE(AsArray(titleSets.GetCurrent()->FindChild("AOBS")), nullptr);
    EXPECT_NE(AsArray(titleSets.GetCurrent()->FindChild("PGCS")), nullptr);
    EXPECT_EQ(titleSets.GetAOBCount(), 0);
    EXPECT_EQ(titleSets.GetAPGCCount(), 0);
    EXPECT_FALSE(titleSets.IsCopyrighted());
    EXPECT_FALSE(titleSets.GetCSS());
    EXPECT_EQ(titleSets.GetCopyrights(), 0);
    titleSets.GetCurrent()->Remove("AOBS");
    EXPECT_EQ(titleSets.GetAOBCount(), 0);
    EXPECT_THROW(titleSets.GetAOBAt(0), std::runtime_error);
}

TEST_F(AudioTitleSetFixture, NewAudioObjectReadsTheDefaultCodingMode) {
    CAOBArrayAccessor object = AddAOB();
    const AVTree* element = object.GetCurrent();
    for (const char* key : {"ChannelAssignment", "Q1", "SR1", "Q2", "SR2"})
        EXPECT_NE(element->FindChild(key), nullptr) << key;
    // The defaults are assignment 1 with 16 bits at 48000 Hz in group 1. This combination yields
    // kAudioTypeAPCM48.
    const PCMCodingMode mode = object.GetCodingMode();
    EXPECT_EQ(mode.ChannelAssignment(), 1);
    EXPECT_EQ(mode.BitsPerSample(1), 16);
    EXPECT_EQ(mode.SamplingRate(1), 48000u);
    EXPECT_EQ(mode.AudioType(), kAudioTypeAPCM48);
    EXPECT_EQ(object.GetTrackCount(), 0);
    EXPECT_FALSE(object.IsPacked());
    EXPECT_EQ(object.GetChGroup2BitShift(), 0);
    EXPECT_EQ(object.GetDRC(), 128);
    EXPECT_FALSE(object.HasRTTSource());
    // HasRTTSource only checks that a child of that name exists, so an empty tree is enough.
    object.GetCurrent()->AddTree("RTTSource");
    EXPECT_TRUE(object.HasRTTSource());
}

// Only SR1 changes. Rates of the 44100 family (44100, 88200, 176400) give type 9 and those of the
// 48000 family give 8, so the type follows group 1 alone.
TEST_F(AudioTitleSetFixture, AudioTypeFollowsTheFirstGroupsRate) {
    const struct {
        int32_t rate;
        int32_t type;
    } cases[] = {{44100, 9}, {48000, 8}, {88200, 9}, {96000, 8}, {176400, 9}, {192000, 8}};
    CAOBArrayAccessor object = AddAOB();
    for (const auto& c : cases) {
        object.GetCurrent()->SetInt("SR1", c.rate);
        EXPECT_EQ(object.GetCodingMode().AudioType(), c.type) << c.rate;
    }
}

TEST_F(AudioTitleSetFixture, SecondGroupIsReadOnlyForAssignmentsAboveOne) {
    CAOBArrayAccessor object = AddAOB();
    AVTree* element = object.GetCurrent();
    // Under assignment 1 the illegal Q2 and SR2 are never read, so no error is raised. From
    // assignment 2 on, group 2 is checked, and the same values throw until they are replaced by
    // the legal 24 and 96000.
    element->SetInt("Q2", 13);
    element->SetInt("SR2", 12345);
    EXPECT_EQ(object.GetCodingMode().ChannelAssignment(), 1);
    element->SetInt("ChannelAssignment", 2);
    EXPECT_THROW(object.GetCodingMode(), std::runtime_error);
    element->SetInt("Q2", 24);
    element->SetInt("SR2", 96000);
    const PCMCodingMode mode = object.GetCodingMode();
    EXPECT_EQ(mode.BitsPerSample(2), 24);
    EXPECT_EQ(mode.SamplingRate(2), 96000u);
}

TEST_F(AudioTitleSetFixture, StoredValuesOutsideTheDVDValuesAreRefused) {
    const struct {
        const char* key;
        int32_t value;
        const char* message;
    } cases[] = {
        {"SR1", 32000, "PCMCodingMode : illegal sampling rate."},
        {"SR1", -48000, "PCMCodingMode : illegal sampling rate."},
        {"Q1", 18, "Illegal PCM bit resolution."},
        {"Q1", 65536 + 16, "Illegal PCM bit resolution."},
        {"ChannelAssignment", 99, "Unknown channel assignment."},
    };
    // Each case takes a fresh audio object, so a bad key left by an earlier case cannot cause the
    // next failure. 65536 + 16 differs from the legal 16 only above the low 16 bits and is still
    // refused.
    for (const auto& c : cases) {
        CAOBArrayAccessor object = AddAOB();
        object.GetCurrent()->SetInt(c.key, c.value);
        try {
            object.GetCodingMode();
            ADD_FAILURE() << c.key << " " << c.value;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.key;
        }
    }
}

// SetCodingMode writes every key back, so reading them again gives an equal mode and
// ChannelAssignment holds 9 as given.
TEST_F(AudioTitleSetFixture, CodingModeRoundTrips) {
    CAOBArrayAccessor object = AddAOB();
    PCMCodingMode mode;
    mode.SetSamplingRate(88200, 1);
    mode.SetChannelAssignment(9);
    mode.SetBitsPerSample(24, 1);
    mode.SetBitsPerSample(20, 2);
    mode.SetSamplingRate(88200, 2);
    object.SetCodingMode(mode);
    EXPECT_EQ(object.GetCurrent()->Get("ChannelAssignment")->GetInt(), 9);
    EXPECT_EQ(object.GetCodingMode(), mode);
}

// Without a matrix, GetDownMixIndex answers -1, GetDownMix throws, and ISRC and UPC_EAN read as
// empty strings.
TEST_F(AudioTitleSetFixture, TrackWithoutDownMixMatrix) {
    CAOBArrayAccessor object = AddAOB();
    CATrackArrayAccessor tracks(object.GetCurrent()->GetOrAddArray("PGS"), 0, zone);
    tracks.AppendNamed("trk1");
    EXPECT_EQ(tracks.GetIndexCount(), 0);
    EXPECT_FALSE(tracks.HasDownMixMatrix());
    EXPECT_EQ(tracks.GetDownMixIndex(), -1);
    try {
        tracks.GetDownMix();
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to find legal DownMixMatrix.");
    }
    EXPECT_EQ(tracks.GetISRC(), "");
    EXPECT_EQ(tracks.GetUPC_EAN(), "");

    AVTree* matrix = tracks.GetCurrent()->AddTree("DownMixMatrix");
    EXPECT_TRUE(tracks.HasDownMixMatrix());
    // A matrix without an Index key still reads -1.
    EXPECT_EQ(tracks.GetDownMixIndex(), -1);
    // Worked keys: L0 at 0.0 gives coefficient 0 index 0, and R1p of -1 marks coefficient 7 as
    // phase-inverted. Coefficient 2, which is never set, reads kDownMixOff.
    matrix->SetInt("Index", 4);
    matrix->SetDouble("L0", 0.0);
    matrix->SetDouble("R1", -3.0);
    matrix->SetInt("R1p", -1);
    EXPECT_EQ(tracks.GetDownMixIndex(), 4);
    const PCMDownMix mix = tracks.GetDownMix();
    // GetDownMix gives the same result as ReadDownMix applied directly to the matrix tree.
    EXPECT_EQ(mix, ReadDownMix(matrix));
    EXPECT_EQ(mix.CoefficientIndex(0), 0);
    EXPECT_TRUE(mix.IsPhaseInverted(7));
    EXPECT_EQ(mix.CoefficientIndex(2), kDownMixOff);
}

TEST_F(AudioTitleSetFixture, IndexesAndDisplayListsReadTheirKeys) {
    CAOBArrayAccessor object = AddAOB();
    CATrackArrayAccessor tracks(object.GetCurrent()->GetOrAddArray("PGS"), 0, zone);
    tracks.AppendNamed("trk1");
    CIndexArrayAccessor indexes(tracks.GetCurrent()->GetOrAddArray("CELLS"), 0, zone);
    indexes.AppendNew();
    // PlayTime has no default, so reading it before it is set throws.
    EXPECT_THROW(indexes.GetPlayTime(), std::runtime_error);
    indexes.GetCurrent()->SetDouble("PlayTime", 12.5);
    // GetIndexAt reaches the same element through the track, so the value written through the
    // indexes cursor is seen here.
    EXPECT_EQ(tracks.GetIndexAt(0).GetPlayTime(), 12.5);
    EXPECT_FALSE(tracks.GetIndexAt(0).IsSilent());

    CAPGCArrayAccessor chain = AddAPGC("apgc1", "apg1");
    CAPGArrayAccessor program = chain.GetAPGAt(0);
    EXPECT_EQ(program.GetDListCount(), 0);
    EXPECT_EQ(program.GetHomeDLIST(), "");
    AVTree* element = program.GetCurrent();
    element->SetString("pgReference", "bp3");
    element->SetString("asvuReference", "asvu1");
    element->SetInt("displayTiming", -1);
    element->SetInt("displayOrder", 2);
    EXPECT_EQ(program.GetPgReference(), "bp3");
    EXPECT_EQ(program.GetAsvuReference(), "asvu1");
    // A stored -1 read as unsigned gives 0xFFFFFFFF.
    EXPECT_EQ(program.GetDisplayTiming(), 0xFFFFFFFFu);
    EXPECT_EQ(program.GetDisplayOrder(), 2u);

    CDListArrayAccessor entries(element->AddArray("DLIST"), 0, zone);
    entries.AppendNew();
    // Unlike PlayTime, the DLIST keys fall back to defaults: an empty string, 0 and 0.0.
    EXPECT_EQ(entries.GetAsvReference(), "");
    EXPECT_EQ(entries.GetForceSelect(), 0);
    EXPECT_EQ(entries.GetPTS(), 0.0);
    EXPECT_EQ(entries.GetMaxDuration(), 0.0);
    EXPECT_EQ(entries.GetEndEffectMode(), 0);
    entries.GetCurrent()->SetDouble("PTS", 1.25);
    entries.GetCurrent()->SetDouble("startEffectTime", 0.5);
    entries.GetCurrent()->SetInt("startEffectMode", 2);
    EXPECT_EQ(program.GetDListAt(0).GetPTS(), 1.25);
    EXPECT_EQ(program.GetDListAt(0).GetStartEffectTime(), 0.5);
    EXPECT_EQ(program.GetDListAt(0).GetStartEffectMode(), 2);
}

TEST_F(AudioTitleSetFixture, NewAudioProgramChainStartsTitleOneOfGroupOne) {
    CAPGCArrayAccessor chain = AddAPGC("apgc1", "apg1");
    const AVTree* element = chain.GetCurrent();
    // IsATT reads true while no child exists. Setting false writes the child, and setting true
    // again removes it.
    EXPECT_TRUE(chain.IsATT());
    EXPECT_EQ(element->FindChild("IsATT"), nullptr);
    EXPECT_EQ(chain.GetTitleNumber(), 1u);
    EXPECT_EQ(chain.GetTitleGroup(), 1u);
    chain.SetIsATT(false);
    EXPECT_FALSE(element->Get("IsATT")->GetBool());
    chain.SetIsATT(true);
    EXPECT_EQ(element->FindChild("IsATT"), nullptr);
    chain.SetTitleGroup(3);
    EXPECT_EQ(chain.GetTitleGroup(), 3u);
}

TEST_F(AudioTitleSetFixture, FindAPGCOfPGFindsTheChainHoldingTheProgram) {
    // Before any chain exists, the look-up returns a cursor whose array is null.
    EXPECT_EQ(titleSets.FindAPGCOfPG("apg1").GetArray(), nullptr);
    AddAPGC("apgc1", "apg1");
    AddAPGC("apgc2", "apg2");
    CAPGCArrayAccessor found = titleSets.FindAPGCOfPG("apg2");
    ASSERT_NE(found.GetCurrent(), nullptr);
    EXPECT_EQ(found.GetName(), "apgc2");
    // The found cursor keeps the zone as its owner.
    EXPECT_EQ(found.GetOwner(), zone);
    // Neither an empty name nor a chain's own name matches a program.
    for (const char* missing : {"apg9", "", "apgc1"}) {
        const CAPGCArrayAccessor none = titleSets.FindAPGCOfPG(missing);
        EXPECT_EQ(none.GetArray(), nullptr) << missing;
        EXPECT_EQ(none.GetCurrent(), nullptr) << missing;
    }
}

// Cursors with no array raise AssertionException rather than std::runtime_error.
TEST(ATSAccessors, CursorsWithoutElementRaise) {
    const CATSArrayAccessor titleSet;
    EXPECT_THROW(titleSet.GetAOBCount(), AssertionException);
    EXPECT_THROW(titleSet.FindAPGCOfPG("x"), AssertionException);
    EXPECT_THROW(CATrackArrayAccessor().HasDownMixMatrix(), AssertionException);
    EXPECT_THROW(CAOBArrayAccessor().GetCodingMode(), AssertionException);
    EXPECT_THROW(CDListArrayAccessor().GetPTS(), AssertionException);
}

}  // namespace
}  // namespace lumora
