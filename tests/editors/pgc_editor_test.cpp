// The program-chain editor and array: domains, the root editor view, titles, entry points by
// number and key, seamless tests, stream controls, palette, links, overview and parental blocks.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "editor_test_support.h"
#include "editors/record_without_history.h"
#include "runtime/errors.h"
#include "script_fixture.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// Returns an editor for the chain at index 0 of the root's PGC array.
PGCEditor FirstChain(LMEditor root) {
    PGCEditor chain;
    return root.GetPGC(0, chain);
}

// A video track of the chain whose streams cover the given [start, end) ranges.
void AddVideoTrack(PGCEditor chain, std::initializer_list<std::pair<double, double>> ranges) {
    TrackEditor track;
    // Appended after the existing tracks, so track order follows call order. The edge checks below
    // treat the first track apart from the rest.
    chain.InsertTrack(chain.GetTrackCount(), track).SetTrackTypeCode(kTrackVideo);
    for (auto [start, end] : ranges) {
        StreamEditor stream;
        // Each stream starts at the range's start and plays for end - start, so it covers [start,
        // end).
        track.InsertStreamAtTime(start, stream).SetPgcRelativePlayTime(end - start);
    }
}

// Domain texts match exactly and are case-sensitive. Any other text, including an empty one, gives
// kDomainOther.
TEST(PGCEditor, DomainTextsGiveCodes) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {{"FP", kDomainFirstPlay}, {"VMGM", kDomainVMGMenu}, {"VTSM", kDomainVTSMenu},
                 {"VTS", kDomainTitle},    {"AMGM", kDomainAMGMenu}, {"fp", kDomainOther},
                 {"", kDomainOther},       {"AG", kDomainOther}};
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { vtsIDReference = \"vts1\"; "
        "ttIDReference = \"tt2\"; } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    for (const auto& c : cases) {
        chain.SetDomain(c.text);
        EXPECT_EQ(chain.GetDomainCode(), c.code) << c.text;
        EXPECT_EQ(chain.IsVMGMenu(), c.code == kDomainVMGMenu) << c.text;
        int32_t code = 0;
        std::string vts, title;
        // The title-set reference is reported only for the VTSM and VTS domains. The title
        // reference is reported for every domain.
        chain.GetDomainVTSAndTitle(code, vts, title);
        EXPECT_EQ(code, c.code);
        const bool in_title_set = c.code == kDomainVTSMenu || c.code == kDomainTitle;
        EXPECT_EQ(vts, in_title_set ? "vts1" : "") << c.text;
        EXPECT_EQ(title, "tt2");
    }
}

// GetLMEditor gives a root editor over the script's root node. An editor taken inside the block
// keeps working after the chain editor is gone, and a value set through one view is seen through
// the script's own editor.
TEST(PGCEditor, TheRootEditorIsAViewWithoutHistoryThatOutlivesTheChain) {
    Script script(testing::kTwoTitleSets);
    LMEditor first;
    {
        PGCEditor chain = FirstChain(script.Editor());
        first = chain.GetLMEditor();
        LMEditor second = chain.GetLMEditor();
        EXPECT_EQ(second.GetNode(), script.Root());
        second.SetScriptFileSpec(FileSpec("/discs/a.lmscript"));
    }
    // Usable after later calls and after the chain editor went; the cache is the script's.
    EXPECT_EQ(first.GetVTSCount(), 2u);
    FileSpec spec;
    EXPECT_EQ(script.Editor().GetScriptFileSpec(spec).FullPath(), "/discs/a.lmscript");
    CMDEditor registers;
    first.GetCMD(registers);
    // GetCMD creates a cmdEditor child under the root when asked.
    EXPECT_NE(script.Root()->FindChild("cmdEditor"), nullptr);
    // Neither the file spec nor the created cmdEditor child enters the undo history.
    EXPECT_EQ(script.Changes(), 0u);

    PGCArray chains;
    // A PGC array directly under the root also yields the root editor.
    EXPECT_EQ(script.Editor().GetPGCArray(chains).GetLMEditor().GetNode(), script.Root());
}

TEST(PGCEditor, AnArrayBelowAnotherElementHasNoRootEditor) {
    Script script("DVDTitle = { Elsewhere = { PGC = [ pgc1 = { } ]; }; }");
    auto* array = script.Root()->FindByPath("Elsewhere/PGC");
    ASSERT_NE(array, nullptr);
    // Built by hand over Elsewhere/PGC with the script's root and undo. The array's parent is not
    // the root, and GetLMEditor throws std::bad_cast.
    PGCArray chains(
        EditorRecord(static_cast<AVTreeMultiNode*>(array), script.Root(), script.Undo()),
        &AuthorCore::LumoraEditorBase::PGCKey());
    EXPECT_THROW(chains.GetLMEditor(), std::bad_cast);
}

// GetTitle follows the chain's vtsIDReference, then its ttIDReference. A missing title set or
// title throws a message naming the reference, and an empty reference shows as "()".
TEST(PGCEditor, TheTitleIsFoundByItsReferences) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    PGCEditor chain;
    TTEditor title;
    EXPECT_EQ(root.FindPGC("pgc7", chain).GetTitle(title).GetName(), "tt5");
    chain.SetVtsIDReference("vts9");
    EXPECT_EQ(ThrownText([&] { chain.GetTitle(title); }),
              "Named item (vts9) not found in container");
    chain.SetVtsIDReference("vts2");
    chain.SetTtIDReference("tt9");
    EXPECT_EQ(ThrownText([&] { chain.GetTitle(title); }),
              "Named item (tt9) not found in container");
    chain.SetTtIDReference("");
    EXPECT_EQ(ThrownText([&] { chain.GetTitle(title); }), "Named item () not found in container");
}

TEST(PGCEditor, EntryPointsByNumberAndKeyAreSoftLookUps) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { entryPoint = [ "
        "bp1 = { bPointType = \"JUMPPT\"; }, bp2 = { bPointType = \"PGENTRY\"; }, "
        "bp3 = { bPointType = \"JUMPPT\"; }, bp4 = { bPointType = \"PGENTRY\"; } ]; } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    EntryPointEditor entry;
    // Entry points are numbered from 1. Numbers 0 and past the end give an invalid editor rather
    // than throwing.
    EXPECT_FALSE(chain.GetEntryPoint(0, entry).IsValid());
    EXPECT_FALSE(chain.GetEntryPoint(5, entry).IsValid());
    EXPECT_EQ(chain.GetEntryPoint(1, entry).GetName(), "bp1");
    EXPECT_EQ(chain.GetEntryPointName(4), "bp4");
    EXPECT_EQ(chain.GetEntryPointName(5), "");
    // Program entries count only PGENTRY points, so program 2 is bp4 and there is no program 3.
    EXPECT_EQ(chain.GetProgramEntryName(2), "bp4");
    EXPECT_EQ(chain.GetProgramEntryName(3), "");
    EXPECT_FALSE(chain.GetProgramEntry(0, entry).IsValid());
    // GetEntryPointAt is zero-based and strict: index 4 of four entries throws.
    EXPECT_EQ(chain.GetEntryPointAt(2, entry).GetName(), "bp3");
    EXPECT_EQ(ThrownText([&] { chain.GetEntryPointAt(4, entry); }), "index out of range");

    EXPECT_EQ(chain.FindEntryPoint("bp3", entry).GetName(), "bp3");
    EXPECT_FALSE(chain.FindEntryPoint("bp9", entry).IsValid());
    // An empty name finds nothing instead of throwing.
    EXPECT_FALSE(chain.FindEntryPoint("", entry).IsValid());
    // A JUMPPT point is numbered by its position among all entry points: bp3 is the third. A
    // PGENTRY point is numbered among programs: bp4 is the second. An unknown key gives 0.
    EXPECT_EQ(chain.GetEntryPointNumberByKey("bp3"), 3);  // cell 3
    EXPECT_EQ(chain.GetEntryPointNumberByKey("bp4"), 2);  // program 2
    EXPECT_EQ(chain.GetEntryPointNumberByKey("bp9"), 0);
}

// Asks about track edges at time 5 for several track layouts, checking the mixed and uniform
// answers for each.
TEST(PGCEditor, VideoTrackEdgesAfterTheFirstTrack) {
    struct Case {
        const char* what;
        std::function<void(PGCEditor)> build;
        bool mixed;
        bool uniform;
    } cases[] = {
        {"one video track",
         [](PGCEditor c) {
             AddVideoTrack(c, {{0, 5}, {5, 9}});
         },
         false, false},
        {"one ends, one starts",
         [](PGCEditor c) {
             AddVideoTrack(c, {{0, 9}});
             AddVideoTrack(c, {{0, 5.0001}});
             AddVideoTrack(c, {{4.9999, 9}});
         },
         true, false},
        {"both end",
         [](PGCEditor c) {
             AddVideoTrack(c, {{0, 9}});
             AddVideoTrack(c, {{0, 5}});
             AddVideoTrack(c, {{1, 5}});
         },
         false, true},
        {"one continues, one starts",
         [](PGCEditor c) {
             AddVideoTrack(c, {{0, 9}});
             AddVideoTrack(c, {{0, 9}});
             AddVideoTrack(c, {{5, 9}});
         },
         true, false},
        {"all continue",
         [](PGCEditor c) {
             AddVideoTrack(c, {{0, 9}});
             AddVideoTrack(c, {{0, 9}});
         },
         false, false},
    };
    for (const Case& c : cases) {
        Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
        PGCEditor chain = FirstChain(script.Editor());
        c.build(chain);
        // Across these cases, a track ending beside one starting, or one running through beside
        // one starting, counts as mixed. Two tracks both ending at 5 count as uniform. One video
        // track, or tracks that all run through, gives neither. Edges within 0.0001 of 5 still
        // count.
        EXPECT_EQ(chain.HasMixedVideoTrackEdgesAt(5), c.mixed) << c.what;
        EXPECT_EQ(chain.HasUniformVideoTrackEdgesAt(5), c.uniform) << c.what;
    }
}

// Each entry point here has the seamless flag except bp5.
TEST(PGCEditor, SeamlessEntryPointsNeedAPlainPredecessorAndUniformEdges) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { domain = \"VTS\"; entryPoint = [ "
        "bp1 = { userSeamlessFlag = 1; pgcRelativeTime = 0.0; }, "
        "bp2 = { userSeamlessFlag = 1; pgcRelativeTime = 2.0; }, "
        "bp3 = { userSeamlessFlag = 1; pgcRelativeTime = 5.0; stillTime = 3; }, "
        "bp4 = { userSeamlessFlag = 1; pgcRelativeTime = 7.0; }, "
        "bp5 = { userSeamlessFlag = 0; pgcRelativeTime = 8.0; } ]; } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    EntryPointEditor entry;
    // bp1 has no predecessor, and bp4 follows bp3, which has a still time. bp5 is not flagged.
    // Only bp2 and bp3 come out seamless.
    const bool expected[] = {false, true, true, false, false};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(chain.IsEntryPointSeamless(chain.GetEntryPointAt(i, entry)), expected[i]) << i;
    }
    // A cell command on the predecessor breaks seamless playback too.
    CommandArray commands;
    // One cell command inserted on bp1 makes its successor bp2 non-seamless.
    chain.GetEntryPointAt(0, entry).GetCellCommands(commands).Insert(0);
    EXPECT_FALSE(chain.IsEntryPointSeamless(chain.GetEntryPointAt(1, entry)));
    // So do video tracks that end and start at the entry point's time.
    AddVideoTrack(chain, {{0, 9}});
    AddVideoTrack(chain, {{0, 5}});
    AddVideoTrack(chain, {{5, 9}});
    EXPECT_FALSE(chain.IsEntryPointSeamless(chain.GetEntryPointAt(2, entry)));

    double time = -1;
    // The range holds bp3 at 5.0, now non-seamless, and its time is written to the pointer.
    EXPECT_TRUE(chain.FindNonSeamlessEntryPointBetween(4.9999, 6, &time));
    EXPECT_EQ(time, 5.0);
    // The range 0 to 0 holds bp1, which is not seamless, and a null time pointer is accepted.
    EXPECT_TRUE(chain.FindNonSeamlessEntryPointBetween(0, 0, nullptr));
    // Between 8.5 and 20 there is no entry point, so the search fails.
    EXPECT_FALSE(chain.FindNonSeamlessEntryPointBetween(8.5, 20, &time));
}

// The chain's still time of 4 sits in PGC_NV_CTL and counts only for a VTS chain whose programs
// are not played in sequence. It is then charged to the last entry point.
TEST(PGCEditor, TheStillOfANonSequentialTitleBelongsToTheLastEntryPoint) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { domain = \"VTS\"; "
        "PGC_NV_CTL = { stillTime = 4; }; "
        "entryPoint = [ bp1 = { }, bp2 = { } ]; } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    EntryPointEditor first, last;
    chain.GetEntryPointAt(0, first);
    chain.GetEntryPointAt(1, last);
    EXPECT_EQ(chain.GetNonSequentialStillTime(), 0u);  // played in sequence
    EXPECT_TRUE(chain.LastEntryPointIsPlain());
    chain.SetPGPlaybackMode(1);
    // PGPlaybackMode 1 makes the chain non-sequential, so the chain's still time now applies.
    EXPECT_EQ(chain.GetNonSequentialStillTime(), 4u);
    EXPECT_TRUE(chain.IsEntryPointFreeOfPGCStill(first));
    EXPECT_FALSE(chain.IsEntryPointFreeOfPGCStill(last));
    EXPECT_FALSE(chain.LastEntryPointIsPlain());
    // In a menu domain the chain's still time no longer counts, yet the last point's own still
    // time of 2 still makes it not plain.
    chain.SetDomain("VTSM");
    EXPECT_EQ(chain.GetNonSequentialStillTime(), 0u);
    last.SetStillTime(2);
    EXPECT_FALSE(chain.LastEntryPointIsPlain());

    Script empty("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    // A chain with no entry points has no last point, so it is not plain.
    EXPECT_FALSE(FirstChain(empty.Editor()).LastEntryPointIsPlain());
}

TEST(PGCEditor, StreamControlsOfUnavailableStreamsHoldZeros) {
    Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    AudioStreamControlEditor audio;
    SPStreamControlEditor subpicture;
    chain.InsertAudioStreamControl(0, audio);
    chain.InsertSubpictureStreamControl(0, subpicture);

    bool available = true;
    uint32_t number = 9;
    // Writing an unavailable control stores zero as the stream number, whatever number was passed.
    chain.SetAudioStreamControl(0, false, 5);
    EXPECT_EQ(audio.GetDecodingAudioStreamNumber(), 0u);
    chain.SetAudioStreamControl(0, true, 5);
    chain.GetAudioStreamControl(0, available, number);
    EXPECT_TRUE(available);
    EXPECT_EQ(number, 5u);

    uint32_t values[4] = {};
    chain.SetSubpictureStreamControl(0, true, 1, 2, 3, 4);
    chain.GetSubpictureStreamControl(0, available, values[0], values[1], values[2], values[3]);
    EXPECT_EQ(values[3], 4u);
    // Once the availability flag is off, the getter reports all four numbers as zero while the
    // stored values stay.
    subpicture.SetAvailabilityFlag(false);
    chain.GetSubpictureStreamControl(0, available, values[0], values[1], values[2], values[3]);
    EXPECT_FALSE(available);
    EXPECT_EQ(values[0] + values[1] + values[2] + values[3], 0u);
    EXPECT_EQ(subpicture.GetDecodingSPStreamWide(), 2u);  // read as zero, still stored
    // With one control in the table, index 1 throws.
    EXPECT_EQ(ThrownText([&] { chain.SetAudioStreamControl(1, true, 1); }), "index out of range");
}

// A palette write needs an index below 16 and below the entry count. Index 16 of 17 fails on the
// first rule; index 3 of 3 and any index of an empty palette fail on the second.
TEST(PGCEditor, PaletteEntriesAreWrittenOnlyWithinSixteenAndThePalette) {
    const struct {
        const char* what;
        uint32_t entries;
        uint32_t index;
        bool fails;
    } cases[] = {{"index 16 of 17", 17, 16, true},
                 {"index 3 of 3", 3, 3, true},
                 {"index 0 of no palette", 0, 0, true},
                 {"index 2 of 3", 3, 2, false},
                 {"index 15 of 16", 16, 15, false}};
    for (const auto& c : cases) {
        Script script(c.entries == 0 ? "DVDTitle = { PGC = [ pgc1 = { } ]; }"
                                     : "DVDTitle = { PGC = [ pgc1 = { PGC_PLT = [ ]; } ]; }");
        PGCEditor chain = FirstChain(script.Editor());
        ColorPaletteEditor entry;
        for (uint32_t i = 0; i < c.entries; ++i) chain.InsertColorPaletteEntry(i, entry);
        const std::string before = script.Text();
        try {
            chain.SetPaletteEntry(c.index, 16, 128, 129);
            EXPECT_FALSE(c.fails) << c.what;
            uint32_t y = 0, cr = 0, cb = 0;
            chain.GetPaletteEntry(c.index, y, cr, cb);
            EXPECT_EQ(y + cr + cb, 16u + 128u + 129u) << c.what;
        } catch (const BR_X& error) {
            EXPECT_TRUE(c.fails) << c.what;
            EXPECT_EQ(error.GetDomain(), kDomainED);
            EXPECT_EQ(error.GetCode(), -53000);
            EXPECT_STREQ(error.what(), "SetPaletteEntry() - Illegal index value");
            EXPECT_EQ(script.Text(), before) << c.what;
        }
    }
}

// Writes to the unnamed entries of the palette and the stream-control tables, two entries in
// one action: undo gives back the script as it was, redo the written one, each entry apart.
TEST(PGCEditor, PaletteAndStreamControlWritesAreUndoneAndRedoneEntryByEntry) {
    const std::function<void(PGCEditor&)> writes[] = {
        [](PGCEditor& chain) {
            chain.SetPaletteEntry(2, 100, 120, 130);
            chain.SetPaletteEntry(1, 16, 128, 129);
        },
        [](PGCEditor& chain) {
            chain.SetAudioStreamControl(0, true, 3);
            chain.SetAudioStreamControl(1, true, 5);
        },
        [](PGCEditor& chain) {
            chain.SetSubpictureStreamControl(1, true, 1, 2, 3, 4);
            chain.SetSubpictureStreamControl(0, true, 5, 6, 7, 8);
        }};
    for (size_t w = 0; w < std::size(writes); ++w) {
        SCOPED_TRACE("write " + std::to_string(w));
        Script script(
            "DVDTitle = { PGC = [ pgc1 = { PGC_PLT = [ {}, {}, {} ]; "
            "PGC_AST_CTLT = [ {}, {} ]; PGC_SPST_CTLT = [ {}, {} ]; } ]; }");
        PGCEditor chain = FirstChain(script.Editor());
        const std::string before = script.Text();
        AVUndo::AVUndoAccessor undo = script.Undo();
        // Both writes fall in one action, so one undo must restore both entries and one redo
        // reapply both. A second undo checks that redo left the history intact.
        const uint32_t action = undo.BeginAction(1, false);
        writes[w](chain);
        undo.EndAction(action);
        const std::string after = script.Text();
        ASSERT_NE(after, before);

        undo.UndoLastAction(script.Root(), true);
        EXPECT_EQ(script.Text(), before);
        undo.RedoLastAction(script.Root());
        EXPECT_EQ(script.Text(), after);
        undo.UndoLastAction(script.Root(), true);
        EXPECT_EQ(script.Text(), before);
    }
}

TEST(PGCEditor, PreAndPostCommandsAreArraysOfTheChainMadeWhenAbsent) {
    Script script("DVDTitle = { PGC = [ pgc1 = { PreCommand = [ c = { } ]; } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    CommandArray pre;
    CommandArray post;
    // Reading the existing PreCommand array records no change.
    EXPECT_EQ(chain.GetPreCommands(pre).GetCount(), 1u);
    EXPECT_EQ(pre.GetNode(), script.Root()->FindPath("PGC/pgc1/PreCommand"));
    EXPECT_EQ(script.Changes(), 0u);

    // The name counters live outside the history: the chain is what the undo restores.
    const auto chainText = [&] {
        std::ostringstream out;
        WriteAVTree(out, *script.Root()->Get("PGC"));
        return out.str();
    };
    AVUndo::AVUndoAccessor undo = script.Undo();
    const std::string before = chainText();
    const uint32_t action = undo.BeginAction(1, false);
    // PostCommand is absent, so asking for it creates the array. The inserted command is named
    // postCommand1 from the name counter.
    chain.GetPostCommands(post).Insert(0);
    undo.EndAction(action);
    EXPECT_EQ(post.GetNode(), script.Root()->FindPath("PGC/pgc1/PostCommand"));
    EXPECT_EQ(post.GetCount(), 1u);
    EXPECT_EQ(post.At(0).GetNode()->Name(), "postCommand1");
    // Undoing the action removes the created array, leaving the PGC subtree as before.
    undo.UndoLastAction(script.Root(), false);
    EXPECT_EQ(chainText(), before);
}

TEST(PGCEditor, LinksStillTimeAndOverviewKeysReadBack) {
    Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    PGCEditor chain = FirstChain(script.Editor());
    // A chain without an overview reads 23130 as its country code, the same default as kZZ.
    EXPECT_EQ(chain.GetPtlCountryCode(), 23130u);
    chain.SetNextPGCReference("srp2");
    chain.SetPreviousPGCReference("srp1");
    chain.SetGoUpPGCReference("srp9");
    chain.SetStillTime(255);
    chain.SetUserName("Intro");
    chain.SetFiltered(true);
    chain.SetMarked(true);
    chain.SetOverviewPosition(10, 20);
    AVUndo::AVUndoAccessor undo = script.Undo();
    const uint32_t action = undo.BeginAction(1, false);
    // Only the size write falls inside the action, so the undo below reverts just that write.
    chain.SetOverviewSize(30, 40);
    undo.EndAction(action);
    EXPECT_EQ(
        chain.GetNextPGCReference() + chain.GetPreviousPGCReference() + chain.GetGoUpPGCReference(),
        "srp2srp1srp9");
    EXPECT_EQ(chain.GetStillTime(), 255u);
    EXPECT_EQ(chain.GetUserName(), "Intro");
    EXPECT_TRUE(chain.GetFiltered());
    EXPECT_TRUE(chain.GetMarked());
    EXPECT_FALSE(chain.GetSelected());
    uint32_t a = 0, b = 0;
    chain.GetOverviewPosition(a, b);
    // Packs both values into one number: 10 and 20 give 1020.
    EXPECT_EQ(a * 100 + b, 1020u);
    chain.GetOverviewSize(a, b);
    EXPECT_EQ(a * 100 + b, 3040u);
    OverviewEditor overview;
    // The overview's width is the second value given to SetOverviewSize, 40.
    EXPECT_EQ(chain.GetOverview(overview).GetWidth(), 40u);
    // Every write is undoable.
    undo.UndoLastAction(script.Root(), false);
    EXPECT_EQ(chain.GetOverview(overview).GetWidth(), 0u);
}

// A cursor over a plain array of trees.
class TreeCursor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    // Does nothing, so the cursor only positions on an element without preparing it.
    void InitElement() override {}
};

// An editor built from a plain cursor at index 1 edits pgc2 directly. Its writes show through the
// script's own editor, yet no change is recorded.
TEST(PGCEditor, AnEditorFromACursorRecordsNothing) {
    Script script("DVDTitle = { PGC = [ pgc1 = { }, pgc2 = { } ]; }");
    auto* array = AsArray(script.Root()->FindByPath("PGC"));
    TreeCursor cursor(array, 1, script.Root());
    PGCEditor chain(cursor);
    EXPECT_EQ(chain.GetName(), "pgc2");
    chain.SetDomain("VTS");
    TrackEditor track;
    chain.InsertTrack(0, track).SetTrackTypeCode(kTrackAudio);
    EXPECT_EQ(chain.GetLMEditor().GetNode(), script.Root());
    EXPECT_EQ(script.Changes(), 0u);
    EXPECT_EQ(FirstChain(script.Editor()).GetName(), "pgc1");
    PGCEditor same;
    EXPECT_EQ(script.Editor().FindPGC("pgc2", same).GetDomainCode(), kDomainTitle);
}

TEST(PGCArray, ParentalBlocksShareTheLevelsOfTheMask) {
    Script script(
        "DVDTitle = { PGC = [ "
        "pgc1 = { parentalGroupIDReference = \"g\"; PTL_ID_FLD = 3; }, "
        "pgc2 = { parentalGroupIDReference = \"h\"; PTL_ID_FLD = 255; }, "
        "pgc3 = { parentalGroupIDReference = \"g\"; PTL_ID_FLD = 48; } ]; }");
    LMEditor root = script.Editor();
    PGCArray chains;
    root.GetPGCArray(chains);
    // Group g holds pgc1 (3) and pgc3 (48), so its levels are 0x03 | 0x30 = 0x33. An unknown group
    // has none.
    EXPECT_EQ(chains.GetGroupParentalLevels("g"), 0x33u);
    EXPECT_EQ(chains.GetGroupParentalLevels("none"), 0u);

    // The block's first member gets the mask and the other member gets 0. Only the members receive
    // the country, the block-op flag and the refresh flag; pgc2 in group h is untouched.
    chains.AssignGroupParentalLevels("g", 0x0F, 0x4445, true);
    EXPECT_EQ(chains.At(0).GetPTL_ID_FLD(), 0x0Fu);
    EXPECT_EQ(chains.At(2).GetPTL_ID_FLD(), 0x00u);
    EXPECT_EQ(chains.At(1).GetPTL_ID_FLD(), 0xFFu);
    EXPECT_EQ(chains.At(2).GetPtlCountryCode(), 0x4445u);
    EXPECT_TRUE(chains.At(2).GetPTLBlockOpDone());
    EXPECT_TRUE(chains.At(2).GetNeedsRefresh());
    EXPECT_FALSE(chains.At(1).GetNeedsRefresh());

    chains.At(2).SetPTL_ID_FLD(0x0C);
    // The chain name matches without regard to case, since PGC3 finds pgc3. The other members lose
    // that chain's levels: pgc1 becomes 0x0F & ~0x0C = 0x03.
    chains.MakeGroupLevelsExclusive("g", "PGC3");  // the chain keeps its own levels
    EXPECT_EQ(chains.At(0).GetPTL_ID_FLD(), 0x03u);
    EXPECT_EQ(chains.At(2).GetPTL_ID_FLD(), 0x0Cu);
    const std::string before = script.Text();
    // An unknown chain throws before any member changes, so the text stays as before.
    EXPECT_EQ(ThrownText([&] { chains.MakeGroupLevelsExclusive("g", "pgc9"); }),
              "Named item (pgc9) not found in container");
    EXPECT_EQ(script.Text(), before);

    // Resetting zeroes every mask and sets every country back to 23130.
    chains.ResetParentalFields();
    for (PGCEditor chain : chains) {
        EXPECT_EQ(chain.GetPTL_ID_FLD(), 0u);
        EXPECT_EQ(chain.GetPtlCountryCode(), 23130u);
    }
}

TEST(PGCArray, CountsAndWalksByDomain) {
    Script script(testing::kTwoTitleSets);
    PGCArray chains;
    script.Editor().GetPGCArray(chains);
    // One chain, pgc2, is a VMG menu; the other seven are walked in array order with pgc2 skipped.
    EXPECT_EQ(chains.CountVMGMenuPGCs(), 1u);
    EXPECT_EQ(chains.CountOtherPGCs(), 7u);
    std::string walked;
    for (auto i = chains.BeginOtherPGCs(), e = chains.EndOtherPGCs(); !(i == e); ++i) {
        walked += (*i).GetName() + " ";
    }
    EXPECT_EQ(walked, "pgc1 pgc3 pgc4 pgc5 pgc6 pgc7 pgc8 ");
    EXPECT_EQ((*chains.BeginVMGMenuPGCs()).GetName(), "pgc2");
    auto after = chains.BeginVMGMenuPGCs();
    EXPECT_TRUE(++after == chains.EndVMGMenuPGCs());

    PGCEditor chain;
    AddVideoTrack(chains.Find("pgc4"), {{0, 1}});
    AddVideoTrack(chains.Find("pgc4"), {{0, 1}});
    AddVideoTrack(chains.Find("pgc5"), {{0, 1}});
    AddVideoTrack(chains.Find("pgc7"), {{0, 1}});
    // The largest per-chain count of that track type among chains of the given domain and title
    // set. pgc4's two video tracks give 2; a domain or type with no such tracks gives 0.
    EXPECT_EQ(chains.GetMaxTrackCount(kDomainTitle, "vts1", kTrackVideo), 2u);
    EXPECT_EQ(chains.GetMaxTrackCount(kDomainTitle, "vts2", kTrackVideo), 1u);
    EXPECT_EQ(chains.GetMaxTrackCount(kDomainTitle, "vts1", kTrackAudio), 0u);
    EXPECT_EQ(chains.GetMaxTrackCount(kDomainVTSMenu, "vts2", kTrackVideo), 0u);

    // Array iterators step back as well as forward.
    auto last = chains.End() - 1;
    EXPECT_EQ((*last).GetName(), "pgc8");
    last -= 7;
    EXPECT_TRUE(last == chains.Begin());
}

}  // namespace
}  // namespace lumora
