// Finding the title group of an audio program: the first audio title set holding the program
// decides, the group is numbered from 1, and a failed look-up changes nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "accessors/lumora_accessor.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

// Two audio title sets both hold a program "pg2"; the second set's chain is the only one that
// group 2 names. "apgc3" holds "pg4" but no group names it.
constexpr char kAudioZone[] = R"(DVDTitle = {
  AudioZone = { ATSS = [
    ats1 = { PGCS = [ apgc1 = { PGS = [ pg1 = { } ]; },
                      apgc2 = { PGS = [ pg2 = { }, pg3 = { } ]; } ]; },
    ats2 = { PGCS = [ apgc3 = { PGS = [ pg4 = { }, pg2 = { } ]; } ]; } ]; };
  AMG = { ATTG = [ g1 = { ATT = [ t1 = { pgcReference = "apgc1"; } ]; },
                   g2 = { ATT = [ t2 = { pgcReference = "apgc9"; },
                                  t3 = { pgcReference = "apgc2"; } ]; } ]; };
})";

AVTreeNodeRef Parse(const char* text) {
    std::istringstream in(text);
    return AVTreeNodeRef(ParseAVTree(in));
}

std::string Text(const AVTreeNodeRef& root) {
    std::ostringstream out;
    WriteAVTree(out, *root);
    return out.str();
}

std::string Thrown(const CLumoraAccessor& script, const char* reference) {
    try {
        CLumoraAccessor::FindPG(script, reference);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(FindPG, AnswersTheGroupOfTheFirstSetHoldingTheProgram) {
    AVTreeNodeRef root = Parse(kAudioZone);
    const CLumoraAccessor script(root.AsTree());
    EXPECT_EQ(CLumoraAccessor::FindPG(script, "pg1"), 1);
    EXPECT_EQ(CLumoraAccessor::FindPG(script, "pg3"), 2);
    // Both sets hold "pg2": the first set's chain apgc2 is in group 2.
    EXPECT_EQ(CLumoraAccessor::FindPG(script, "pg2"), 2);
}

TEST(FindPG, FailuresNameWhatWasMissingAndChangeNothing) {
    AVTreeNodeRef root = Parse(kAudioZone);
    const std::string before = Text(root);
    const CLumoraAccessor script(root.AsTree());
    EXPECT_EQ(Thrown(script, "pg9"), "Failed to find PG pg9");
    EXPECT_EQ(Thrown(script, ""), "Failed to find PG ");
    EXPECT_EQ(Thrown(script, "pg4"), "PGC apgc3 not found in AMG.");
    EXPECT_EQ(Text(root), before);

    // Without an audio manager no group names the chain, and none is added.
    AVTreeNodeRef withoutManager = Parse(R"(DVDTitle = {
  AudioZone = { ATSS = [ ats1 = { PGCS = [ apgc1 = { PGS = [ pg1 = { } ]; } ]; } ]; };
})");
    const CLumoraAccessor bare(withoutManager.AsTree());
    EXPECT_EQ(Thrown(bare, "pg1"), "PGC apgc1 not found in AMG.");
    EXPECT_EQ(withoutManager.AsTree()->FindChild("AMG"), nullptr);

    // A script without an audio zone holds no program.
    AVTreeNodeRef empty = Parse("DVDTitle = { }");
    EXPECT_EQ(Thrown(CLumoraAccessor(empty.AsTree()), "pg1"), "Failed to find PG pg1");
}

}  // namespace
}  // namespace lumora
