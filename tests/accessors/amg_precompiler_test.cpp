/*
 * Tests AMGPrecompiler::Run, which turns the audio program chains of the title sets into title
 * groups and titles, fills a PrecompiledTitleList and marks which chains are titles. It either
 * generates the groups itself or matches groups that the author wrote. The fixture builds an
 * AudioZone with an ATSS array and reads results back as text: Groups() renders the groups,
 * IsATT() renders the per-chain flags, and Text() renders the whole tree so a test can check that
 * nothing changed.
 */
#include "accessors/amg_precompiler.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/vts_accessors.h"
#include "script_fixture.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

class PrecompilerFixture : public ScriptFixture {
  protected:
    // Each fixture starts with an empty AudioZone whose title set array the titleSets cursor
    // walks.
    PrecompilerFixture() {
        AVTree* zone = root->AddTree("AudioZone");
        titleSets = CATSArrayAccessor(zone->AddArray("ATSS"), 0, zone);
    }

    // Names title sets ats1, ats2 and so on from the current count.
    void AddTitleSet() { titleSets.AppendNamed("ats" + std::to_string(titleSets.GetCount() + 1)); }

    /// An audio program chain of the last title set.
    CAPGCArrayAccessor AddChain(const std::string& name, int32_t group, int32_t title) {
        CAPGCArrayAccessor chains = titleSets.GetAPGCAt(0);
        // AppendNamed moves the cursor to the new chain, so the setters below act on it.
        chains.AppendNamed(name);
        chains.SetTitleGroup(group);
        chains.SetTitleNumber(title);
        return chains;
    }

    std::string Text() const {
        std::ostringstream out;
        WriteAVTree(out, *root);
        return out.str();
    }

    /// "pgcReference:ATTType" of each title, groups separated by "|", "!" after a group that
    /// returns to the menu.
    std::string Groups() {
        CAMGAccessor amg = script.GetAMG();
        std::string out;
        for (int g = 0; g < amg.GetATTGroupCount(); ++g) {
            const CATTGroupArrayAccessor group = amg.GetATTGroupAt(g);
            if (g > 0) out += "|";
            for (int t = 0; t < group.GetATTCount(); ++t) {
                const CATTArrayAccessor title = group.GetATTAt(t);
                out += (t > 0 ? " " : "") + title.GetPgcReference() + ":" +
                       std::to_string(title.GetATTType());
            }
            if (group.GetRTNmenu()) out += "!";
        }
        return out;
    }

    std::vector<bool> IsATT(int set) const {
        std::vector<bool> out;
        // A separate cursor on set index `set`, so titleSets keeps its own position.
        CATSArrayAccessor titleSet(titleSets.GetArray(), set, titleSets.GetOwner());
        for (int c = 0; c < titleSet.GetAPGCCount(); ++c)
            out.push_back(titleSet.GetAPGCAt(c).IsATT());
        return out;
    }

    /// Makes an author's group of titles playing the named elements.
    void AddAuthoredGroup(std::initializer_list<const char*> names, bool returnToMenu) {
        CATTGroupArrayAccessor group = script.GetAMG().AddATTGroup();
        for (const char* name : names) group.AddATT().SetPgcReference(name);
        group.SetRTNmenu(returnToMenu);
    }

    CATSArrayAccessor titleSets;
};

// apgc1 and apgc2 share group 1, title 1, so only the first becomes a title and apgc2 is marked as
// not one. apgc3, with title 2, makes the second record.
TEST_F(PrecompilerFixture, ChainsOfOneTitleMakeOneRecord) {
    AddTitleSet();
    AddChain("apgc1", 1, 1);
    AddChain("apgc2", 1, 1);
    AddChain("apgc3", 1, 2);
    // A stale flag on the first chain must be overwritten by the run.
    titleSets.GetAPGCAt(0).SetIsATT(false);
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0].titleNumber, 1);
    EXPECT_EQ(list[0].atsTitleIndex, 1);
    EXPECT_EQ(list[0].name, "apgc1");
    EXPECT_EQ(list[1].titleNumber, 2);
    EXPECT_EQ(list[1].atsTitleIndex, 2);
    EXPECT_EQ(list[1].atsNumber, 1);
    EXPECT_EQ(list[1].titleType, 1);
    EXPECT_EQ(IsATT(0), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Groups(), "apgc1:1 apgc3:1");
    EXPECT_TRUE(script.GetAMG().IsATTGenerated());
}

// Group numbers 3 and 1 become two consecutive groups ordered by number, and a second run over
// generated groups gives the same groups again.
TEST_F(PrecompilerFixture, GroupNumbersCloseUpAndRunsRepeat) {
    AddTitleSet();
    AddChain("apgc1", 3, 1);
    AddChain("apgc2", 1, 1);
    AMGPrecompiler::Run(script, nullptr);
    EXPECT_EQ(Groups(), "apgc2:1|apgc1:1");
    const std::string first = Groups();
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    EXPECT_EQ(Groups(), first);
    EXPECT_EQ(script.GetAMG().GetATTGroupCount(), 2);
    EXPECT_TRUE(script.GetAMG().IsATTGenerated());
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(PrecompilerFixture, EqualKeysKeepTheirInsertionOrder) {
    AddTitleSet();
    AddChain("apgc1", 1, 1);
    AddTitleSet();
    CAPGCArrayAccessor chains(titleSets.GetCurrent()->GetOrAddArray("PGCS"), 0,
                              titleSets.GetOwner());
    // apgc9 gets only what AppendNamed gives it, so its key ties with apgc1's and set order
    // decides.
    chains.AppendNamed("apgc9");
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0].name, "apgc1");
    EXPECT_EQ(list[1].name, "apgc9");
    // atsNumber counts from 1, so the second title set is 2.
    EXPECT_EQ(list[1].atsNumber, 2);
}

// A zone with no chains creates no AMG and leaves the tree untouched. Once groups have been
// generated, emptying the chains clears them but keeps the generated mark.
TEST_F(PrecompilerFixture, ZoneWithoutChainsRemovesGeneratedGroups) {
    AddTitleSet();
    const std::string before = Text();
    AMGPrecompiler::Run(script, nullptr);
    EXPECT_FALSE(script.HasAMG());
    EXPECT_EQ(Text(), before);

    AddChain("apgc1", 1, 1);
    AMGPrecompiler::Run(script, nullptr);
    EXPECT_EQ(script.GetAMG().GetATTGroupCount(), 1);
    titleSets.GetCurrent()->Remove("PGCS");
    titleSets.GetCurrent()->AddArray("PGCS");
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(script.GetAMG().GetATTGroupCount(), 0);
    EXPECT_TRUE(script.GetAMG().IsATTGenerated());
}

// Authored groups stay as written, and each reference is matched to a chain or to a video title.
TEST_F(PrecompilerFixture, AuthoredGroupsAreReadAndMatched) {
    AddTitleSet();
    AddChain("apgc1", 1, 1);
    AddChain("apgc2", 1, 1);
    AddTitleSet();
    CAPGCArrayAccessor second(titleSets.GetCurrent()->GetOrAddArray("PGCS"), 0,
                              titleSets.GetOwner());
    second.AppendNamed("apgc3");
    second.AppendNamed("apgc4");
    CVTSArrayAccessor videoSet = script.AddVTS();
    videoSet.GetCurrent()->SetBool("IsATS", true);
    videoSet.GetTitleAt(0).AppendNamed("tt1");
    videoSet.GetTitleAt(0).AppendNamed("tt2");

    AddAuthoredGroup({"apgc2", "apgc4"}, true);
    AddAuthoredGroup({"tt2"}, false);
    const std::string groupsBefore = Groups();
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    ASSERT_EQ(list.Size(), 3u);
    const struct {
        int32_t group, title, ats, index, vts, vtsTitle, type;
        uint8_t flag;
    } expected[] = {
        {1, 1, 1, 1, 0, 0, 1, 0},
        {1, 2, 2, 1, 0, 0, 1, 1},
        {2, 1, 3, 2, 1, 2, 3, 0},
    };
    for (size_t i = 0; i < list.Size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = expected[i];
        EXPECT_EQ(list[i].titleGroup, e.group);
        EXPECT_EQ(list[i].titleNumber, e.title);
        EXPECT_EQ(list[i].atsNumber, e.ats);
        EXPECT_EQ(list[i].atsTitleIndex, e.index);
        EXPECT_EQ(list[i].vtsNumber, e.vts);
        EXPECT_EQ(list[i].vtsTitleNumber, e.vtsTitle);
        EXPECT_EQ(list[i].titleType, e.type);
        EXPECT_EQ(list[i].GetFlag(), e.flag);
    }
    // Only the referenced chains, apgc2 and apgc4, the second chain in each set, become titles.
    EXPECT_EQ(IsATT(0), (std::vector<bool>{false, true}));
    EXPECT_EQ(IsATT(1), (std::vector<bool>{false, true}));
    EXPECT_EQ(Groups(), groupsBefore);
    // Authored groups are not marked as generated.
    EXPECT_FALSE(script.GetAMG().IsATTGenerated());
}

// A title of a video set without IsATS gets type 2 and ats 0, while an unmatched reference still
// gets a record with type 0 and no set.
TEST_F(PrecompilerFixture, VideoTitleOfAPlainVideoSetIsAudioWithVideo) {
    AddTitleSet();
    CVTSArrayAccessor videoSet = script.AddVTS();
    videoSet.GetTitleAt(0).AppendNamed("tt1");
    AddAuthoredGroup({"tt1", "nothing"}, false);
    PrecompiledTitleList list;
    AMGPrecompiler::Run(script, &list);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[0].titleType, 2);
    EXPECT_EQ(list[0].atsNumber, 0);
    EXPECT_EQ(list[0].vtsNumber, 1);
    EXPECT_EQ(list[1].titleType, 0);
    EXPECT_EQ(list[1].vtsNumber, 0);
}

// A failing run must leave both the tree text and the caller's list unchanged, including the
// record already in the list.
TEST_F(PrecompilerFixture, AMissingKeyChangesNeitherScriptNorList) {
    AddTitleSet();
    AddChain("apgc1", 1, 1);
    AddChain("apgc2", 1, 1);
    CAPGCArrayAccessor broken = AddChain("apgc3", 2, 1);
    broken.GetCurrent()->Remove("TitleGroup");
    PrecompiledTitleList list;
    PrecompiledGroupInfo kept;
    kept.SetName("earlier");
    list.Insert(kept);
    const std::string before = Text();
    EXPECT_THROW(AMGPrecompiler::Run(script, &list), std::runtime_error);
    EXPECT_EQ(Text(), before);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0].name, "earlier");

    broken.SetTitleGroup(2);
    AddAuthoredGroup({"apgc1"}, false);
    // The second failure comes from an authored title with no pgcReference, after the broken chain
    // has been repaired.
    script.GetAMG().GetATTGroupAt(0).GetATTAt(0).GetCurrent()->Remove("pgcReference");
    const std::string authored = Text();
    EXPECT_THROW(AMGPrecompiler::Run(script, &list), std::runtime_error);
    EXPECT_EQ(Text(), authored);
    EXPECT_EQ(list.Size(), 1u);
}

// A null list is refused by a check, and Init resets a record's group and flag to 0.
TEST(PrecompiledTitleList, NullListIsACheck) {
    EXPECT_THROW(AMGPrecompiler::CollectAudioTitles(nullptr, CAOSAccessor(nullptr)),
                 AssertionException);
    PrecompiledGroupInfo record;
    record.titleGroup = 3;
    record.SetFlag(1);
    record.Init();
    EXPECT_EQ(record.titleGroup, 0);
    EXPECT_EQ(record.GetFlag(), 0);
}

}  // namespace
}  // namespace lumora
