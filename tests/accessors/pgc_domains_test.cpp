/*
 * Tests placing a program chain into a domain with SetDomain: first play, video-manager menu,
 * title-set menu, title, "AG" and audio-manager menu. Each placement must set the chain's domain
 * text and its references, and add or remove search pointers in the video manager, audio manager
 * or title set. SynchronizeTracks must rebuild the chain's tracks from the declared stream and
 * angle counts. Refused placements and refused counts throw and must leave the tree exactly as it
 * was, which the tests check by comparing a full text dump taken before and after the call.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "accessors/accessor_support.h"
#include "accessors/manager_accessors.h"
#include "accessors/pgc_accessor.h"
#include "accessors/vts_accessors.h"
#include "editors/domain_code.h"
#include "editors/stream_editor.h"
#include "editors/track_types.h"
#include "runtime/errors.h"
#include "script_fixture.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

// Language key passed to SetDomain for menu placements, and used to look up the language unit that
// holds the menu search pointers.
constexpr uint32_t kEnglish = 0x656E;

// Builds on the default script with one title set added, so title set number 1 (index 0) exists
// for title and title-set menu placements.
class DomainFixture : public ScriptFixture {
  protected:
    DomainFixture() { script.AddVTS(); }

    // Serializes the whole tree under root, so comparing two dumps shows whether a call changed
    // anything at all.
    std::string Text() const {
        std::ostringstream out;
        WriteAVTree(out, *root);
        return out.str();
    }

    /// The title attributes of title set 1 declare the audio and subpicture stream counts.
    void SetTitleStreams(uint32_t audio, uint32_t subpicture) {
        StreamAttributesEditor attributes = script.GetVTSAt(0).GetTitleStreamAttributes();
        AudioSPUAttributeEditor(attributes.GetAudio()).SetStreamCount(audio);
        AudioSPUAttributeEditor(attributes.GetSubpicture()).SetStreamCount(subpicture);
    }

    // Lists each track as (type, logical sequence) in track order, so one expected vector checks
    // both the order and the numbering.
    static std::vector<std::pair<int32_t, int32_t>> TypesAndSequences(
        const CPGCArrayAccessor& pgc) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < pgc.GetTrackCount(); ++i) {
            const CTrackArrayAccessor track = pgc.GetTrackAt(i);
            out.emplace_back(track.GetTrackType(), track.GetLogicalSequence());
        }
        return out;
    }

    static const std::string& Str(const AVTree* tree, const char* key) {
        return tree->Get(key)->GetString();
    }
};

TEST_F(DomainFixture, TheGeneratorsFourPlacements) {
    CPGCArrayAccessor firstPlay = script.AddPGC();
    // The arguments in these tests are the domain code, the entry flag, the title set number, the
    // title number, the menu id and the language key, followed by a final flag. First play uses
    // only the code, and its chain gets no tracks.
    firstPlay.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true);
    EXPECT_EQ(script.GetVMG().GetFirstPlayReference(), firstPlay.GetID());
    EXPECT_EQ(firstPlay.GetDomainText(), "FP");
    EXPECT_EQ(firstPlay.GetTrackCount(), 0);

    CPGCArrayAccessor menu = script.AddPGC();
    // A menu placement adds one search pointer with menu id 2 to the manager's language unit. The
    // pointer and the chain then name each other: the pointer's BpID reference holds the chain id,
    // and the chain's Srp reference holds the pointer name.
    menu.SetDomain(kDomainVMGMenu, true, 0, 0, 2, kEnglish, true);
    EXPECT_EQ(menu.GetDomainText(), "VMGM");
    const CVMGLUArrayAccessor unit = script.GetVMG().GetLanguageUnit(kEnglish);
    ASSERT_EQ(unit.GetSearchPointerCount(), 1);
    const CLUSRPArrayAccessor menuPointer = unit.GetSearchPointers(0);
    EXPECT_EQ(menuPointer.GetMenuID(), 2u);
    EXPECT_EQ(menuPointer.GetBpIDReference(), menu.GetID());
    EXPECT_EQ(menu.GetSrpIDReference(), menuPointer.GetName());
    EXPECT_EQ(menu.GetVtsIDReference(), "");
    EXPECT_TRUE(menu.IsEntry());

    CPGCArrayAccessor root = script.AddPGC();
    // Title set number 1 resolves to GetVTSAt(0), and the chain records that title set's name but
    // no title.
    root.SetDomain(kDomainVTSMenu, true, 1, 1, 3, kEnglish, true);
    CVTSArrayAccessor titleSet = script.GetVTSAt(0);
    EXPECT_EQ(root.GetDomainText(), "VTSM");
    EXPECT_EQ(root.GetVtsIDReference(), titleSet.GetName());
    const CLUSRPArrayAccessor rootPointer = titleSet.GetLanguageUnit(kEnglish).GetSearchPointers(0);
    EXPECT_EQ(rootPointer.GetMenuID(), 3u);
    EXPECT_EQ(rootPointer.GetBpIDReference(), root.GetID());
    EXPECT_EQ(root.GetSrpIDReference(), rootPointer.GetName());
    EXPECT_EQ(root.GetTTIDReference(), "");

    CPGCArrayAccessor title = script.AddPGC();
    // Title 1 of a set that has no titles yet creates that title, named "tt1". The chain then gets
    // a title search pointer that points back at it.
    title.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    EXPECT_EQ(title.GetDomainText(), "VTS");
    ASSERT_EQ(titleSet.GetTitleCount(), 1);
    EXPECT_EQ(title.GetTTIDReference(), "tt1");
    const CPGCISRPArrayAccessor titlePointer =
        titleSet.FindTitleSearchPointer(title.GetSrpIDReference());
    EXPECT_EQ(titlePointer.GetBpIDReference(), title.GetID());
    EXPECT_EQ(title.GetVtsIDReference(), titleSet.GetName());

    // A second program chain of title 1 shares the title and has a pointer of its own.
    CPGCArrayAccessor second = script.AddPGC();
    // A non-entry chain placed in the same title reuses "tt1", so the title count stays 1 while
    // the pointer count rises to 2.
    second.SetDomain(kDomainTitle, false, 1, 1, 0, 0, true);
    EXPECT_EQ(titleSet.GetTitleCount(), 1);
    EXPECT_EQ(second.GetTTIDReference(), "tt1");
    EXPECT_EQ(titleSet.GetTitleSearchPointerCount(), 2);
    EXPECT_NE(second.GetSrpIDReference(), title.GetSrpIDReference());
}

TEST_F(DomainFixture, SecondFirstPlayDemotesTheFirst) {
    CPGCArrayAccessor first = script.AddPGC();
    first.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true);
    CPGCArrayAccessor second = script.AddPGC();
    second.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true);
    // Only one chain can be first play: the newer placement takes the reference, and the older
    // chain drops to the "other" domain with no text, flagged needsRefresh.
    EXPECT_EQ(script.GetVMG().GetFirstPlayReference(), second.GetID());
    EXPECT_EQ(first.GetDomainText(), "");
    EXPECT_EQ(first.GetDomainCode(), kDomainOther);
    EXPECT_TRUE(first.GetCurrent()->Get("overview/needsRefresh")->GetBool());
    EXPECT_FALSE(second.GetCurrent()->Get("overview/needsRefresh")->GetBool());
    // Placing the first-play chain there again keeps it, without demoting itself.
    second.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true);
    EXPECT_EQ(script.GetVMG().GetFirstPlayReference(), second.GetID());
    EXPECT_FALSE(second.GetCurrent()->Get("overview/needsRefresh")->GetBool());
}

TEST_F(DomainFixture, MovingATitleChainToTheMenusKeepsTheTitle) {
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    // Moving the chain to a menu removes its title search pointer and clears its title reference.
    // The title itself stays, so the count remains 1.
    pgc.SetDomain(kDomainVMGMenu, true, 0, 0, 2, kEnglish, true);
    CVTSArrayAccessor titleSet = script.GetVTSAt(0);
    EXPECT_EQ(titleSet.GetTitleCount(), 1);
    EXPECT_EQ(titleSet.GetTitleSearchPointerCount(), 0);
    EXPECT_EQ(pgc.GetTTIDReference(), "");
    EXPECT_EQ(pgc.GetDomainText(), "VMGM");
    // And back: the old menu pointer goes, a new title pointer comes.
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    EXPECT_EQ(script.GetVMG().GetLanguageUnit(kEnglish).GetSearchPointerCount(), 0);
    EXPECT_EQ(titleSet.GetTitleSearchPointerCount(), 1);
}

TEST_F(DomainFixture, DomainAGAndOtherCodes) {
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainVTSMenu, true, 1, 1, 3, kEnglish, true);
    // "AG" clears the title-set reference, the search-pointer reference and the menu pointer, and
    // GetDomainCode reports it as kDomainOther.
    pgc.SetDomain(CPGCArrayAccessor::kDomainAG, false, 0, 0, 0, 0, true);
    EXPECT_EQ(pgc.GetDomainText(), "AG");
    EXPECT_EQ(pgc.GetDomainCode(), kDomainOther);
    EXPECT_EQ(pgc.GetVtsIDReference(), "");
    EXPECT_EQ(pgc.GetSrpIDReference(), "");
    EXPECT_EQ(script.GetVTSAt(0).GetLanguageUnit(kEnglish).GetSearchPointerCount(), 0);
    // 42 is not a known domain code, and the chain still reads "AG" after this call.
    pgc.SetDomain(42, false, 0, 0, 0, 0, true);
    EXPECT_EQ(pgc.GetDomainText(), "AG");
}

TEST_F(DomainFixture, AudioManagerMenuIsMadeWhenAbsent) {
    EXPECT_FALSE(script.HasAMG());
    CPGCArrayAccessor pgc = script.AddPGC();
    // The audio manager does not exist before this call, and the placement creates it before
    // adding the menu pointer.
    pgc.SetDomain(kDomainAMGMenu, true, 0, 0, 1, kEnglish, true);
    ASSERT_TRUE(script.HasAMG());
    EXPECT_EQ(pgc.GetDomainText(), "AMGM");
    EXPECT_EQ(script.GetAMG().GetLanguageUnit(kEnglish).GetSearchPointers(0).GetBpIDReference(),
              pgc.GetID());
    // The tracks follow the title attributes of the title set, not the manager's own.
    SetTitleStreams(3, 1);
    StreamAttributesEditor menus = script.GetAMG().GetMenuStreamAttributes();
    AudioSPUAttributeEditor(menus.GetAudio()).SetStreamCount(1);
    // True because tracks change. The audio count of 3 comes from the title set's title
    // attributes, which outweigh the manager's own menu count of 1, and the result is one video
    // track, three audio tracks, one subpicture track and one highlight track.
    EXPECT_TRUE(pgc.SynchronizeTracks());
    using V = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(TypesAndSequences(pgc), (V{{kTrackVideo, 1},
                                         {kTrackAudio, 1},
                                         {kTrackAudio, 2},
                                         {kTrackAudio, 3},
                                         {kTrackSubpicture, 1},
                                         {kTrackHilite, 1}}));
}

// The stream counts of the domain a chain moves into are checked with everything else: a
// count no disc can hold leaves the chain, the title set and the managers as they were.
TEST_F(DomainFixture, StreamCountsBeyondADiscAreRefusedBeforeTheChainMoves) {
    // Each case names the domain to move into, the attribute group and table whose stream count is
    // too large, and that count.
    const struct {
        const char* what;
        int32_t code;
        const char* attributes;
        const char* table;
        int32_t count;
    } cases[] = {
        {"title audio", kDomainTitle, "TitleStreamAttributes", "Audio", 9},
        {"title subpicture", kDomainTitle, "TitleStreamAttributes", "Subpicture", 33},
        {"title-set menu audio", kDomainVTSMenu, "MenuStreamAttributes", "Audio", 9},
        {"audio-manager menu audio", kDomainAMGMenu, "TitleStreamAttributes", "Audio", 9},
        {"video-manager menu subpicture", kDomainVMGMenu, "MenuStreamAttributes", "Subpicture", 40},
    };
    for (const auto& c : cases) {
        // Each case builds its own tree, so nothing written by an earlier case can affect a later
        // one.
        AVTreeNodeRef held(new AVTree("DVDTitle"));
        CLumoraAccessor fresh(held.AsTree());
        fresh.InitDefaultScript();
        fresh.AddVTS();
        // Video-manager menu counts are read from the VMG node; every other case, the
        // audio-manager menu included, reads from the title set.
        AVTree* owner = c.code == kDomainVMGMenu ? AsTree(held.AsTree()->Get("VMG"))
                                                 : fresh.GetVTSAt(0).GetCurrent();
        // GetOrAddTree creates the attribute group and table when they are missing, then stores
        // the raw count.
        owner->GetOrAddTree(c.attributes)->GetOrAddTree(c.table)->SetInt("streamCount", c.count);
        CPGCArrayAccessor pgc = fresh.AddPGC();
        std::ostringstream before;
        WriteAVTree(before, *held);
        try {
            pgc.SetDomain(c.code, true, 1, 1, 1, kEnglish, true);
            // Reaching this line means SetDomain accepted the count instead of throwing.
            ADD_FAILURE() << c.what;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange) << c.what;
        }
        std::ostringstream after;
        WriteAVTree(after, *held);
        // The whole tree must be unchanged, including the video manager and any audio manager the
        // placement might have created.
        EXPECT_EQ(after.str(), before.str()) << c.what;
    }
}

TEST_F(DomainFixture, RefusedPlacementsChangeNothing) {
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    const std::string before = Text();
    const struct {
        const char* what;
        int32_t code;
        int32_t vts;
        int32_t title;
    } cases[] = {
        {"title number beyond count + 1", kDomainTitle, 1, 3},
        {"title number 0", kDomainTitle, 1, 0},
        {"title set beyond VTS", kDomainTitle, 2, 1},
        {"title set 0 for a menu", kDomainVTSMenu, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(pgc.SetDomain(c.code, true, c.vts, c.title, 1, kEnglish, true)) << c.what;
        EXPECT_EQ(Text(), before) << c.what;
    }
    // With a reporter that only logs, the title number is still refused with 'DVer' -50.
    const AssertModes logOnly(kAssertLog);
    try {
        pgc.SetDomain(kDomainTitle, true, 1, 3, 0, 0, true);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        // The refusal still arrives as an exception in the DVD error domain, even though
        // assertions only log here.
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange);
    }
    EXPECT_EQ(Text(), before);
}

TEST_F(DomainFixture, MissingPartsAreFoundBeforeAnythingChanges) {
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    // A dangling title search pointer of the old domain.
    pgc.SetSrpIDReference("srp99");
    std::string before = Text();
    // The chain's old pointer "srp99" is missing, and that is found before the chain leaves its
    // domain, so the tree must not change.
    EXPECT_THROW(pgc.SetDomain(kDomainVMGMenu, true, 0, 0, 2, kEnglish, true), std::runtime_error);
    EXPECT_EQ(Text(), before);

    // A first-play reference naming no program chain.
    pgc.SetSrpIDReference(script.GetVTSAt(0).GetTitleSearchPointerAt(0).GetName());
    script.GetVMG().SetFirstPlayReference("pgc77");
    before = Text();
    EXPECT_THROW(pgc.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true), std::runtime_error);
    EXPECT_EQ(Text(), before);

    // A search pointer of the target unit naming no program chain.
    script.GetVMG().SetFirstPlayReference("");
    CPGCArrayAccessor menu = script.AddPGC();
    menu.SetDomain(kDomainVMGMenu, true, 0, 0, 2, kEnglish, true);
    // Breaks the existing menu pointer's link to its chain, so a placement into that unit must
    // fail before it inserts a pointer.
    script.GetVMG().GetLanguageUnit(kEnglish).GetSearchPointers(0).SetBpIDReference("pgc88");
    before = Text();
    EXPECT_THROW(pgc.SetDomain(kDomainVMGMenu, true, 0, 0, 3, kEnglish, true), std::runtime_error);
    EXPECT_EQ(Text(), before);

    // No video manager.
    root->Remove("VMG");
    before = Text();
    // Without a VMG node, a first-play placement has nowhere to record its reference.
    EXPECT_THROW(pgc.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true), std::runtime_error);
    EXPECT_EQ(Text(), before);
}

TEST_F(DomainFixture, TracksFollowTheTitleAttributes) {
    SetTitleStreams(2, 1);
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    using V = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(TypesAndSequences(pgc), (V{{kTrackVideo, 1},
                                         {kTrackAudio, 1},
                                         {kTrackAudio, 2},
                                         {kTrackSubpicture, 1},
                                         {kTrackHilite, 1}}));
    // False because the tracks already match the declared counts.
    EXPECT_FALSE(pgc.SynchronizeTracks());

    // Fewer streams remove the last tracks of the type; more angles add video tracks.
    SetTitleStreams(1, 0);
    // The title's angle count sets the number of video tracks, numbered 1 and 2 here.
    script.GetVTSAt(0).GetTitleAt(0).GetCurrent()->SetInt("AGL_Ns", 2);
    EXPECT_TRUE(pgc.SynchronizeTracks());
    EXPECT_EQ(TypesAndSequences(pgc),
              (V{{kTrackVideo, 1}, {kTrackVideo, 2}, {kTrackAudio, 1}, {kTrackHilite, 1}}));

    // First play removes every track and reports no change.
    pgc.SetDomain(kDomainFirstPlay, false, 0, 0, 0, 0, true);
    // A first-play chain holds no tracks at all, so synchronizing it afterwards reports no change.
    EXPECT_EQ(pgc.GetTrackCount(), 0);
    EXPECT_FALSE(pgc.SynchronizeTracks());
}

TEST_F(DomainFixture, CountsBeyondADiscAreRefusedBeforeAnyTrackIsMade) {
    // A script can declare any count; one no disc can hold must not become that many tracks.
    const struct {
        const char* what;
        uint32_t angles;
        uint32_t audio;
        uint32_t subpicture;
    } cases[] = {
        {"angles", 1000, 1, 0},
        {"audio streams", 1, 1000, 0},
        {"subpicture streams", 1, 1, 1000},
    };
    for (const auto& c : cases) {
        // Valid counts are restored first so that the title placement below succeeds, and only the
        // later synchronization meets the oversized count.
        SetTitleStreams(1, 0);
        CPGCArrayAccessor pgc = script.AddPGC();
        pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
        const int32_t tracksBefore = pgc.GetTrackCount();
        script.GetVTSAt(0).GetTitleAt(0).GetCurrent()->SetInt("AGL_Ns",
                                                              static_cast<int32_t>(c.angles));
        StreamAttributesEditor attributes = script.GetVTSAt(0).GetTitleStreamAttributes();
        // The count is stored straight into the tree through AsTree instead of through
        // SetStreamCount.
        AudioSPUAttributeEditor(attributes.GetAudio())
            .AsTree()
            ->SetInt("streamCount", static_cast<int32_t>(c.audio));
        AudioSPUAttributeEditor(attributes.GetSubpicture())
            .AsTree()
            ->SetInt("streamCount", static_cast<int32_t>(c.subpicture));
        try {
            pgc.SynchronizeTracks();
            ADD_FAILURE() << c.what;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainDVD) << c.what;
            EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange) << c.what;
        }
        // The refusal comes before any track is made or removed, so the count matches the one
        // taken before the bad values were set.
        EXPECT_EQ(pgc.GetTrackCount(), tracksBefore) << c.what;
        // Resets the angles so that the next case's placement starts from a valid title.
        script.GetVTSAt(0).GetTitleAt(0).GetCurrent()->SetInt("AGL_Ns", 1);
    }
}

TEST_F(DomainFixture, SubpictureTracksSharingANumberCountAsOne) {
    SetTitleStreams(0, 1);
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetDomain(kDomainTitle, true, 1, 1, 0, 0, true);
    CTrackArrayAccessor tracks = pgc.GetTrackAt(0);
    tracks.AddTrack(kTrackSubpicture, false);
    tracks.SetLogicalSequence(1);
    // Two subpicture tracks now share logical sequence 1, and they count as one logical stream.
    EXPECT_EQ(pgc.GetLogicalTrackCount(kTrackSubpicture), 1);
    // One logical subpicture stream matches the declared count of 1, so nothing changes and both
    // tracks remain.
    EXPECT_FALSE(pgc.SynchronizeTracks());
    EXPECT_EQ(pgc.GetTrackCountOfType(kTrackSubpicture), 2);
}

}  // namespace
}  // namespace lumora
