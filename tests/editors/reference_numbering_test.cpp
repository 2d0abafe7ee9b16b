// Numbers of title sets, titles, parts of title and search pointers, computed from the present
// order of the script; domains without search pointers report a failed check and answer 0.
#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "runtime/assertion.h"
#include "script_fixture.h"
#include "tree/editor_base.h"

namespace lumora {
namespace {

using testing::kEnglish;
using testing::kFrench;
using testing::Script;
using testing::ThrownText;

TEST(ReferenceNumbering, TitlesAreNumberedSetBySet) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    // Titles are numbered in set order. tt5 is the second title of vts2 and number 5, so vts1
    // holds three.
    EXPECT_EQ(root.GetTitleCount(), 5u);
    EXPECT_EQ(root.GetTitleNumber("tt5"), 5u);
    EXPECT_EQ(root.GetTitleNumber("tt1"), 1u);
    // An unknown title answers 0, while the per-set index lookups below throw.
    EXPECT_EQ(root.GetTitleNumber("nope"), 0u);
    EXPECT_EQ(root.GetTitleNumberOfPGC("pgc7"), 5u);
    EXPECT_EQ(root.GetVTSIndex("vts2"), 2u);
    EXPECT_EQ(root.GetVTSTitleCount("vts2"), 2u);
    EXPECT_EQ(root.GetVTSTitleIndex("vts2", "tt5"), 2u);
    // pgc5 belongs to vts1's second title.
    EXPECT_EQ(root.GetVTSTitleIndexOfPGC("vts1", "pgc5"), 2u);
    EXPECT_EQ(ThrownText([&] { root.GetVTSTitleIndex("vts1", "nope"); }),
              "Named item (nope) not found in container");
    EXPECT_EQ(ThrownText([&] { root.GetVTSIndex("vts9"); }),
              "Named item (vts9) not found in container");

    // The tree finds names without regard to case; the title number compares them exactly.
    VTSEditor set;
    TTEditor title;
    EXPECT_EQ(root.FindVTS("vts2", set).FindTitle("TT5", title).GetName(), "tt5");
    EXPECT_EQ(root.GetTitleNumber("TT5"), 0u);
    // None of these lookups writes to the script.
    EXPECT_EQ(script.Changes(), 0u);

    // A title set without titles counts none and is left without a title array.
    Script empty("DVDTitle = { VTS = [ vts1 = { }, vts2 = { VTSTT = [ tt1 = { } ]; } ]; }");
    LMEditor emptyRoot = empty.Editor();
    // vts1 counts no titles, so tt1 of vts2 is number 1.
    EXPECT_EQ(emptyRoot.GetTitleCount(), 1u);
    EXPECT_EQ(emptyRoot.GetTitleNumber("tt1"), 1u);
    EXPECT_EQ(empty.Changes(), 0u);
}

TEST(ReferenceNumbering, MovingATitleSetRenumbersWithoutTouchingReferences) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    VTSEditorArray sets;
    // Moves vts2 in front of vts1.
    root.GetVTSArray(sets).MoveElement(1, 0);
    EXPECT_EQ(root.GetVTSIndex("vts2"), 1u);
    EXPECT_EQ(root.GetVTSIndex("vts1"), 2u);
    // vts2's two titles now come first, so tt5 is 2 and vts1's tt1 follows at 3.
    EXPECT_EQ(root.GetTitleNumber("tt5"), 2u);
    EXPECT_EQ(root.GetTitleNumber("tt1"), 3u);
    EXPECT_EQ(root.GetTitleNumberOfPGC("pgc7"), 2u);
    PGCEditor chain;
    // Chains still name their title and set by key, so the move leaves them unchanged.
    EXPECT_EQ(root.FindPGC("pgc7", chain).GetTtIDReference(), "tt5");
    EXPECT_EQ(chain.GetVtsIDReference(), "vts2");
    EXPECT_EQ(script.Changes(), 1u);  // the move only
}

TEST(ReferenceNumbering, PartsOfTitleAfterTheTitleTablesAreUpdated) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    // The part-of-title queries below are asked after the tables are rebuilt.
    root.UpdateTitleTables();
    EXPECT_EQ(root.GetPTTCount("vts1", "tt1"), 3u);
    // Parts are counted across the title's chains: of tt1's three, bp3 in pgc3 is part 2 and bp4
    // in pgc4 is part 3.
    EXPECT_EQ(root.GetPTTIndexOfEntryPoint("vts1", "pgc3", "bp3"), 2u);
    EXPECT_EQ(root.GetPTTIndexOfEntryPoint("vts1", "pgc4", "bp4"), 3u);
    EXPECT_EQ(root.GetPTTIndexOfEntryPoint("vts2", "pgc7", "bp6"), 1u);
    VTSEditor set;
    TTEditor title;
    TT_PB_TYEditor type;
    root.GetVTS(0, set).GetTitle(0, title).GetPlaybackType(type);
    EXPECT_EQ(type.GetTT_TY(), 1u);  // tt1 has two linked chains
    root.GetVTS(1, set).GetTitle(1, title).GetPlaybackType(type);
    EXPECT_EQ(type.GetTT_TY(), 0u);
}

TEST(ReferenceNumbering, ParentalFieldsAreResetOnlyWithoutInitialParentalLevels) {
    for (const bool hasLevels : {false, true}) {
        std::string text = testing::kTwoTitleSets;
        // Each replacement swaps the searched text, 9 and 8 characters long, for itself plus a new
        // key, so the rest of the script stays as it was.
        text.replace(text.find("pgc1 = { "), 9, "pgc1 = { PTL_ID_FLD = 5; ");
        text.replace(text.find("VMG = { "), 8,
                     std::string("VMG = { overview = { initialHasPTL = ") +
                         (hasLevels ? "1" : "0") + "; }; ");
        Script script(text);
        LMEditor root = script.Editor();
        root.UpdateTitleTables();
        PGCEditor chain;
        // Without initial parental levels, the update clears the chain's field to 0; with them,
        // the 5 stays.
        EXPECT_EQ(root.FindPGC("pgc1", chain).GetPTL_ID_FLD(), hasLevels ? 5u : 0u) << hasLevels;
    }
}

TEST(ReferenceNumbering, TitleSetsWithUnfilteredChainsAreCounted) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    // Both sets have a chain that is not filtered.
    EXPECT_EQ(root.CountVTSWithUnfilteredPGC(pgcs), 2u);
    PGCEditor chain;
    root.FindPGC("pgc7", chain).SetFiltered(true);  // vts2's only chain
    // The count reads the filter flags at call time, so the array filled earlier now finds only
    // vts1.
    EXPECT_EQ(root.CountVTSWithUnfilteredPGC(pgcs), 1u);
}

TEST(ReferenceNumbering, SearchPointersArePositionsInTheirDomain) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    // Indexes are 1-based positions of the pointer within the domain's unit for the language. The
    // title domain is asked with language 0.
    const struct {
        int32_t domain;
        const char* vts;
        uint16_t language;
        const char* srp;
        uint32_t index;
    } cases[] = {
        {kDomainVMGMenu, "", kEnglish, "srp10", 1},
        {kDomainVTSMenu, "vts1", kEnglish, "srp4", 1},
        {kDomainTitle, "vts1", 0, "srp2", 2},
        {kDomainTitle, "vts2", kFrench, "srp5", 1},
        {kDomainAMGMenu, "", kEnglish, "srp12", 2},
        // No unit of the language: 0, even where a pointer of the key exists in another unit.
        {kDomainVMGMenu, "", kFrench, "srp10", 0},
        {kDomainVTSMenu, "vts1", kFrench, "srp4", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(root.GetSRPIndex(c.domain, c.vts, c.language, c.srp), c.index)
            << c.domain << " " << c.srp;
    }
    // pgc5 is reached through the third search pointer of vts1's title domain.
    EXPECT_EQ(root.GetSRPIndexOfPGC(kDomainTitle, "vts1", 0, "pgc5"), 3u);
    // A pointer key missing from the domain throws instead of answering 0.
    EXPECT_EQ(ThrownText([&] { root.GetSRPIndex(kDomainTitle, "vts1", 0, "srp10"); }),
              "Named item (srp10) not found in container");

    EXPECT_EQ(root.GetDomainSRPCount(kDomainTitle, 0, "vts1"), 3u);
    EXPECT_EQ(root.GetDomainSRPCount(kDomainAMGMenu, kEnglish, ""), 2u);
    // The counts choose the unit the same way, so a language without a unit counts 0.
    EXPECT_EQ(root.GetDomainSRPCount(kDomainVMGMenu, kFrench, ""), 0u);

    // These are counts for the chain that srp1 points to, two programs and three entry points;
    // srp4's menu chain has no entry points.
    EXPECT_EQ(root.GetDomainPGCProgramCount(kDomainTitle, 0, "srp1", "vts1"), 2u);
    EXPECT_EQ(root.GetDomainPGCEntryPointCount(kDomainTitle, 0, "srp1", "vts1"), 3u);
    EXPECT_EQ(root.GetDomainPGCEntryPointCount(kDomainVTSMenu, kEnglish, "srp4", "vts1"), 0u);
    // Here a missing unit is the invalid unit editor's error.
    EXPECT_THROW(root.GetDomainPGCProgramCount(kDomainVMGMenu, kFrench, "srp10", ""),
                 BadEditorExcept);
}

// Counts the failed checks reported while it lives; reports go to it alone.
class ReportCounter {
  public:
    // Replaces the modes outright, so callback, throw and abort are the only modes while the
    // counter lives. count_ restarts at 0 for each counter.
    ReportCounter() : modes_(SetAssertionModes(kAssertCallback | kAssertThrow | kAssertAbort)) {
        count_ = 0;
        previous_ = SetAssertionHandler(&Count);
    }
    ~ReportCounter() {
        SetAssertionHandler(previous_);
        SetAssertionModes(modes_);
    }
    int Reports() const { return count_; }

  private:
    // Counts only reports of the expression false at kAssertLevel.
    static void Count(const char* expression, const char*, int32_t, int32_t level) {
        if (std::string(expression) == "false" && level == kAssertLevel) ++count_;
    }

    // Static, because the handler is a plain function with no object to hold the count.
    static inline int count_ = 0;
    uint32_t modes_;
    AssertionHandler previous_;
};

TEST(ReferenceNumbering, OtherDomainsReportTheCheckAndAnswerZero) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    ReportCounter reports;  // throwing and ending the process are both asked for, and skipped
    ::testing::internal::CaptureStderr();
    for (const int32_t domain : {int32_t{kDomainFirstPlay}, int32_t{kDomainOther}, 0, 7}) {
        EXPECT_EQ(root.GetSRPIndex(domain, "vts1", kEnglish, "srp1"), 0u) << domain;
        EXPECT_EQ(root.GetDomainSRPCount(domain, kEnglish, "vts1"), 0u) << domain;
        EXPECT_EQ(root.GetDomainPGCProgramCount(domain, kEnglish, "srp1", "vts1"), 0u) << domain;
        EXPECT_EQ(root.GetDomainPGCEntryPointCount(domain, kEnglish, "srp1", "vts1"), 0u) << domain;
    }
    // Four domains without search pointers, times four calls that each report once, gives 16.
    EXPECT_EQ(reports.Reports(), 16);
    // A link command of the first-play chain asks with that chain's domain.
    PGCEditor firstPlay;
    EXPECT_EQ(root.GetSRPIndexOfPGC(root.FindPGC("pgc1", firstPlay).GetDomainCode(), "", 0, "pgc1"),
              0u);
    // Asking with the first-play chain's own domain code reports once more.
    EXPECT_EQ(reports.Reports(), 17);
    ::testing::internal::GetCapturedStderr();
}

TEST(ReferenceNumbering, TheDefaultModesLogTheCheckWithoutThrowing) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    ::testing::internal::CaptureStderr();
    // Under the default modes the report is only logged to stderr, and the call still answers 0.
    const uint32_t index = root.GetSRPIndex(kDomainFirstPlay, "", kEnglish, "srp10");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(index, 0u);
    EXPECT_NE(log.find("Assertion failed: false"), std::string::npos) << log;
}

}  // namespace
}  // namespace lumora
