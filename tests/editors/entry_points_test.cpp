// Entry points: cell and program numbers, display names, the cells of a program, time-ordered
// inserts and moves, cell commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"

namespace lumora {
namespace {

using testing::Script;

// A chain whose entry points have the given types ("J" jump point, "P" program entry), times
// and user names.
struct Entry {
    // Only the first letter is read: J writes JUMPPT and any other letter writes PGENTRY.
    const char* type;
    double time;
    // A user name whose first character is '\0' writes no userName field.
    const char* user;
};

// The keys bp1, bp2 and so on follow the given order, and times go through std::to_string, so 5 is
// written as 5.000000.
std::string ChainWith(const std::vector<Entry>& entries) {
    std::string text = "DVDTitle = { PGC = [ pgc1 = { entryPoint = [ ";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != 0) text += ", ";
        text += "bp" + std::to_string(i + 1) + " = { bPointType = \"";
        text += entries[i].type[0] == 'J' ? "JUMPPT" : "PGENTRY";
        text += "\"; pgcRelativeTime = " + std::to_string(entries[i].time) + ";";
        if (entries[i].user[0] != '\0')
            text += std::string(" userName = \"") + entries[i].user + "\";";
        text += " }";
    }
    return text + " ]; } ]; }";
}

EntryPointEditorArray EntriesOf(LMEditor root) {
    PGCEditor chain;
    EntryPointEditorArray entries;
    // The entry point array of the script's first chain.
    root.GetPGC(0, chain).GetEntryPointArray(entries);
    return entries;
}

std::vector<std::string> NamesInOrder(const EntryPointEditorArray& entries) {
    std::vector<std::string> names;
    // The array can be walked with a range-for, which yields editors by value.
    for (EntryPointEditor entry : entries) names.push_back(entry.GetName());
    return names;
}

TEST(EntryPoints, CellsAndProgramsAreNumberedAndNamed) {
    // A jump point is shown as Cell n, with n its position from 1 among all entries; a program
    // entry is shown as PG n, with n counting program entries only, or as its user name followed
    // by (n).
    Script script(ChainWith({{"J", 0, ""}, {"P", 1, "Intro"}, {"J", 2, ""}, {"P", 3, ""}}));
    EntryPointEditorArray entries = EntriesOf(script.Editor());
    const char* expected[] = {"Cell 1", "Intro (1)", "Cell 3", "PG 2"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(entries.At(i).GetDisplayName(), expected[i]);
    EXPECT_TRUE(entries.At(0).IsJumpPoint());
    EXPECT_TRUE(entries.At(1).IsProgramEntry());
    EXPECT_EQ(entries.GetProgramCount(), 2u);
    EXPECT_EQ(script.Changes(), 0u);  // numbering and naming record nothing

    Script second(ChainWith({{"P", 0, ""}, {"P", 1, "Intro"}, {"J", 2, ""}}));
    // Intro is the second program entry here, so its number is 2.
    EXPECT_EQ(EntriesOf(second.Editor()).At(1).GetDisplayName(), "Intro (2)");
    Script plain(ChainWith({{"J", 0, ""}, {"P", 1, ""}, {"J", 2, ""}, {"P", 3, ""}}));
    entries = EntriesOf(plain.Editor());
    const char* plainNames[] = {"Cell 1", "PG 1", "Cell 3", "PG 2"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(entries.At(i).GetDisplayName(), plainNames[i]);

    // The planner declares iterators before it has an array to walk.
    const EditorIterator<EntryPointEditor> unset;
    // A default iterator stands at index 0.
    EXPECT_EQ(unset.Index(), 0u);
}

TEST(EntryPoints, ProgramCellsSpanToTheNextProgram) {
    // A program's cells run from its program entry's position to the entry before the next program
    // entry, or to the last entry: program 1 spans cells 1..3 and program 2 spans cells 4..5.
    Script script(
        ChainWith({{"P", 0, ""}, {"J", 1, ""}, {"J", 2, ""}, {"P", 3, ""}, {"J", 4, ""}}));
    EntryPointEditorArray entries = EntriesOf(script.Editor());
    const struct {
        uint32_t program;
        bool found;
        uint32_t first, last;
    } cases[] = {{1, true, 1, 3}, {2, true, 4, 5}, {3, false, 0, 0}};
    // A program past the last one returns false and writes 0 into both outputs, so 99 becomes 0.
    for (const auto& c : cases) {
        uint32_t first = 99, last = 99;
        EXPECT_EQ(entries.GetProgramCells(c.program, first, last), c.found) << c.program;
        EXPECT_EQ(first, c.first) << c.program;
        EXPECT_EQ(last, c.last) << c.program;
    }
    uint32_t first = 7, last = 8;
    // Program 0 returns false but leaves both outputs untouched.
    EXPECT_FALSE(entries.GetProgramCells(0, first, last));
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(last, 8u);

    // Entries before the first program entry belong to no program.
    Script leading(ChainWith({{"J", 0, ""}, {"P", 1, ""}, {"J", 2, ""}}));
    // The program entry at position 2 starts program 1, which spans cells 2..3.
    EXPECT_TRUE(EntriesOf(leading.Editor()).GetProgramCells(1, first, last));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 3u);
}

TEST(EntryPoints, InsertAtTimeGoesAfterEqualTimes) {
    Script script(ChainWith({{"J", 0, ""}, {"J", 5, ""}, {"J", 7, ""}}));
    EntryPointEditorArray entries = EntriesOf(script.Editor());
    // The new entry goes after every entry with an equal time: at time 5 it lands after bp2, at
    // index 2.
    EntryPointEditor added = entries.InsertAtTime(5.0);
    EXPECT_EQ(added.GetIndexInParent(), 2u);
    EXPECT_EQ(added.GetPgcRelativeTime(), 5.0);
    // A time later than all the others goes to the end, at index 4 of five.
    EXPECT_EQ(entries.InsertAtTime(9.0).GetIndexInParent(), 4u);
}

TEST(EntryPoints, RepositionMovesBeforeTheFirstNotEarlier) {
    // Reposition moves the entry to just before the first other entry with a later time, or to the
    // end when there is none; an entry already in place stays, and nothing is recorded.
    Script still(ChainWith({{"J", 1, ""}, {"J", 3, ""}, {"J", 5, ""}}));
    EntryPointEditorArray entries = EntriesOf(still.Editor());
    EXPECT_TRUE(entries.Reposition(entries.At(1)));
    EXPECT_EQ(NamesInOrder(entries), (std::vector<std::string>{"bp1", "bp2", "bp3"}));
    EXPECT_EQ(still.Changes(), 0u);

    Script moved(ChainWith({{"J", 4, ""}, {"J", 1, ""}, {"J", 6, ""}}));
    entries = EntriesOf(moved.Editor());
    // bp1 at time 4 moves to just before bp3 at time 6.
    EXPECT_TRUE(entries.Reposition(entries.At(0)));
    EXPECT_EQ(NamesInOrder(entries), (std::vector<std::string>{"bp2", "bp1", "bp3"}));

    Script last(ChainWith({{"J", 9, ""}, {"J", 1, ""}, {"J", 2, ""}}));
    entries = EntriesOf(last.Editor());
    // No entry is later than time 9, so bp1 moves to the end.
    EXPECT_TRUE(entries.Reposition(entries.At(0)));
    EXPECT_EQ(NamesInOrder(entries), (std::vector<std::string>{"bp2", "bp3", "bp1"}));
}

TEST(EntryPoints, TimeMarkersFollowTheSameOrder) {
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { NetdiscTimeMarker = [ tm1 = { pgcRelativeTime = 2.0; }, "
        "tm2 = { pgcRelativeTime = 4.0; } ]; } ]; }");
    PGCEditor chain;
    script.Editor().GetPGC(0, chain);
    // The handle from the getter builds a typed array over the marker node.
    const EditorArrayHandle handle = chain.GetNetdiscTimeMarker();
    TimeMarkerEditorArray markers(handle);
    // Time 2.0 equals tm1's time, so the new marker goes after it, at index 1.
    EXPECT_EQ(markers.InsertAtTime(2.0).GetIndexInParent(), 1u);
    TimeMarkerEditor first = markers.At(0);
    first.SetPgcRelativeTime(3.0);
    // The order is now tm1, new, tm2; at time 3.0, tm1 moves before tm2 at 4.0, which leaves it at
    // index 1.
    EXPECT_TRUE(markers.Reposition(first));
    EXPECT_EQ(markers.At(1).GetName(), "tm1");
}

TEST(EntryPoints, CellCommandsAreCountedWithoutCreatingTheArray) {
    Script script(R"(DVDTitle = { PGC = [ pgc1 = { entryPoint = [ bp1 = { },
        bp2 = { CellCommand = [ cmd1 = { }, cmd2 = { } ]; } ]; } ]; })");
    EntryPointEditorArray entries = EntriesOf(script.Editor());
    EntryPointEditor bare = entries.At(0);
    // The text snapshot shows that the count and the check below add no node.
    const std::string before = script.Text();
    EXPECT_EQ(bare.GetCellCommandCount(), 0u);
    EXPECT_FALSE(bare.HasCellCommands());
    EXPECT_EQ(script.Text(), before);
    EXPECT_EQ(entries.At(1).GetCellCommandCount(), 2u);
    EXPECT_TRUE(entries.At(1).HasCellCommands());

    CommandArray commands;
    // Only this getter creates the empty CellCommand array, which records one change.
    bare.GetCellCommands(commands);
    EXPECT_EQ(commands.GetCount(), 0u);
    EXPECT_TRUE(bare.HasChild("CellCommand"));
    EXPECT_EQ(script.Changes(), 1u);
}

}  // namespace
}  // namespace lumora
