// The script check before planning: protection settings and closed-caption switches copied into
// the plan, the navigation skeleton with title numbers, and the refusal of title search pointers
// that interleave titles.
#include "planning/script_checker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build/build_log_session.h"
#include "planning/domain_nodes.h"
#include "planning/nav_plan.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"
#include "script_text.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// One title set whose four title pointers name pgc1..pgc4 with the given titles and entry flags.
std::string TitleSetScript(const std::vector<std::pair<std::string, bool>>& chains) {
    // Pointer srpN always references pgcN, so the i-th chain given here is the i-th entry of the
    // title set's search pointer table.
    std::string pointers;
    std::string pgcs;
    for (size_t i = 0; i < chains.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        pointers +=
            (i ? ", " : "") + std::string("srp") + n + " = { bpIDReference = \"pgc" + n + "\"; }";
        // Every chain belongs to vts1 and names the given title; entryType is 1 for an entry chain
        // and 0 otherwise, and an empty title gives ttIDReference = "".
        pgcs += (i ? ", " : "") + std::string("pgc") + n +
                " = { domain = \"VTS\"; vtsIDReference = \"vts1\"; ttIDReference = \"" +
                chains[i].first + "\"; entryType = " + (chains[i].second ? "1" : "0") + "; }";
    }
    // The set always declares both T1 and T2, whichever titles the chains use.
    return "DVDTitle = { VTS = [ vts1 = { VTSTT = [ T1 = { }, T2 = { } ]; VTS_PGCI_SRP = [ " +
           pointers + " ]; } ]; PGC = [ " + pgcs + " ]; }";
}

// Reads back, in pointer order, the title number the checker gave each chain of the first title
// set's title domain.
std::vector<uint16_t> TitleNumbers(CVolumePlan& plan) {
    std::vector<uint16_t> numbers;
    for (const PGCNode& node : plan.VTSNodes().front().TitleDomain().NavPlan().PGCNodes()) {
        numbers.push_back(node.TitleNum());
    }
    return numbers;
}

// Each entry chain starts a group and the non-entry chain after it shares the group's number, so
// T1, T1, T2, T2 become 1, 1, 2, 2.
TEST(ScriptCheckTest, TitlePointersInGroupsGetTheNumberOfTheirEntryChain) {
    testing::ScriptText script(
        TitleSetScript({{"T1", true}, {"T1", false}, {"T2", true}, {"T2", false}}));
    CVolumePlan plan(script.Tree());
    AuthoringScriptChecker(plan, false).Run();
    ASSERT_EQ(plan.VTSCount(), 1u);
    EXPECT_EQ(TitleNumbers(plan), (std::vector<uint16_t>{1, 1, 2, 2}));
    // The nodes stay in pointer order: the third one refers to pgc3.
    EXPECT_EQ(plan.VTSNodes().front().TitleDomain().NavPlan().PGCNodes()[2].Ref(), "pgc3");
}

// A leading chain with no title gets 0 and the following T1 entry chain gets 1, while a lone
// non-entry chain that names T1 has no entry chain before it and is refused.
TEST(ScriptCheckTest, AFirstPointerOutsideAnyTitleTakesNumberZeroOnlyWithoutATitle) {
    testing::ScriptText loose(TitleSetScript({{"", false}, {"T1", true}}));
    CVolumePlan plan(loose.Tree());
    AuthoringScriptChecker(plan, false).Run();
    EXPECT_EQ(TitleNumbers(plan), (std::vector<uint16_t>{0, 1}));

    testing::ScriptText named(TitleSetScript({{"T1", false}}));
    CVolumePlan refused(named.Tree());
    EXPECT_THROW(AuthoringScriptChecker(refused, false).Run(), BR_X);
}

TEST(ScriptCheckTest, InterleavedTitlesFailAndExplainInTheBuildLog) {
    // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so folder names the
    // created directory afterwards.
    std::string folder = (fs::temp_directory_path() / "lumora-srpcheck-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    testing::ScriptText script(TitleSetScript({{"T1", true}, {"T2", false}}));
    CVolumePlan plan(script.Tree());
    std::string message;
    int32_t code = 0;
    {
        // The session ends at the closing brace, before build.log is read below.
        BuildLogSession session(folder);
        try {
            AuthoringScriptChecker(plan, false).Run();
        } catch (const BR_X& error) {
            message = error.what();
            code = error.GetCode();
        }
    }
    // The ordering failure reports code -1 and points the reader to the build log.
    EXPECT_EQ(code, -1);
    EXPECT_NE(message.find("SRP ordering error.  See build log."), std::string::npos) << message;
    std::ifstream in(folder + "/build.log");
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    // pgc2 follows T1's entry chain without being an entry chain itself, so it is expected in T1;
    // the log names the set, the chain, its pointer and both titles.
    EXPECT_NE(log.find("Error!  Authoring script inconsistency.  The SRP ordering is wrong, should "
                       "be correct.\nVTS: vts1\nWe expected PGC: pgc2 (SRP: srp2) \n  to be in TT: "
                       "T1 but was instead in TT: T2\n"),
              std::string::npos)
        << log;
    // Only the first chain was numbered before the check stopped.
    EXPECT_EQ(TitleNumbers(plan), (std::vector<uint16_t>{1}));
    fs::remove_all(folder);
}

// Protection settings are copied from the stream attributes into the VMG and VTS nodes; values the
// script leaves out read as 0, and the AMG node receives none.
TEST(ScriptCheckTest, CopiesProtectionAndBuildsMenuUnits) {
    testing::ScriptText script(R"(DVDTitle = {
      AssetCompliance = 2;
      VMG = { MenuStreamAttributes = { Video = { isCopyrighted = 1; css = 1; copyrights = 2;
                                                 apsLevel = 3; }; };
              VMGM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
                  s1 = { bpIDReference = "m1"; }, s2 = { bpIDReference = "m2"; } ]; },
                          lu2 = { LCD = 26226; LU_PGCI_SRP = [ s3 = { bpIDReference = "m1"; } ]; } ]; };
      VTS = [ vts1 = { TitleStreamAttributes = { Video = { css = 1; apsLevel = 1; }; }; } ];
      PGC = [ m1 = { domain = "VMGM"; entryType = 1; },
              m2 = { domain = "VMGM"; entryType = 1;
                     track = [ trk1 = { trackType = "VIDEO"; } ]; } ];
    })");
    CVolumePlan plan(script.Tree());
    AuthoringScriptChecker(plan, false).Run();
    const CVMGNode& vmg = plan.VMGNode();
    EXPECT_EQ(vmg.IsCopyrighted(), 1);
    EXPECT_EQ(vmg.CSS(), 1);
    EXPECT_EQ(vmg.Copyrights(), 2);
    EXPECT_EQ(vmg.APSLevel(), 3);
    const CVTSNode& vts = plan.VTSNodes().front();
    EXPECT_EQ(vts.CSS(), 1);
    EXPECT_EQ(vts.APSLevel(), 1);
    EXPECT_EQ(vts.IsCopyrighted(), 0);
    EXPECT_EQ(vts.TitleDomain().VOBS().AssetCompliance(), 2);
    EXPECT_EQ(plan.AMGNode().CSS(), 0);

    // Menu language units keep script order, and a chain referenced from two units appears in
    // each.
    const auto& units = vmg.MenuDomain().NavPlan().LUs();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].LangCode(), 25966);
    ASSERT_EQ(units[0].PGCs().size(), 2u);
    // Numbers count from 1 within each unit: m2 is second in lu1 and gets 2, while m1 is first in
    // lu2 and gets 1.
    EXPECT_EQ(units[0].PGCs()[1].TitleNum(), 2);
    ASSERT_EQ(units[1].PGCs().size(), 1u);
    EXPECT_EQ(units[1].PGCs()[0].TitleNum(), 1);

    // Video only: the chains without a video stream are skipped.
    CVolumePlan videoOnly(script.Tree());
    // A second plan is built from the same tree because Run writes its results into the plan it
    // checks.
    AuthoringScriptChecker(videoOnly, true).Run();
    EXPECT_TRUE(videoOnly.VMGNode().MenuDomain().NavPlan().LUs()[0].PGCs().empty());
}

}  // namespace
}  // namespace lumora
