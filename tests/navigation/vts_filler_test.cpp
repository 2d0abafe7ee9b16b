// The title set filler on a small script: the management table copied from the video manager's
// attributes, parts of title naming program chains and programs, and the layout's sectors.
#include "navigation/vts_filler.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "navigation/pgc_filler.h"
#include "navigation/title_set_attributes.h"
#include "planning/domain_nodes.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "small_volume.h"

namespace lumora {
namespace {

// tt1's parts start at programs 1 and 3 of p2 (the second search pointer); tt2 has no parts;
// the part of tt3 names an entry point p1 does not have. The one menu unit holds a root menu
// and a part-of-title menu.
std::string Script(const std::string& lastPart) {
    // tt3's only part is spliced in as lastPart, so a test can swap in a part that names a missing
    // pointer or entry point.
    return R"(DVDTitle = {
  VTS = [ vts1 = {
    VTSM = { VTSM_LU = [ en = { LCD = 25966; LU_PGCI_SRP = [
      { bpIDReference = "m1"; MenuID = 3; }, { bpIDReference = "m2"; MenuID = 7; } ]; } ]; };
    VTS_PGCI_SRP = [ s1 = { bpIDReference = "p1"; }, s2 = { bpIDReference = "p2"; } ];
    VTSTT = [
      tt1 = { VTS_PTT = [ { srpIDReference = "s2"; pgIDReference = "a"; },
                          { srpIDReference = "s2"; pgIDReference = "c"; } ]; },
      tt2 = { },
      tt3 = { VTS_PTT = [ )" +
           lastPart + R"( ]; } ]; } ];
  PGC = [
    m1 = { domain = "VTSM"; entryType = 1; }, m2 = { domain = "VTSM"; entryType = 1; },
    p1 = { domain = "VTS"; ttIDReference = "tt3"; entryType = 1;
           entryPoint = [ x = { bPointType = "PGENTRY"; } ]; },
    p2 = { domain = "VTS"; ttIDReference = "tt1"; entryType = 1;
           entryPoint = [ a = { bPointType = "PGENTRY"; }, b = { bPointType = "PGENTRY"; },
                          c = { bPointType = "PGENTRY"; } ]; }
  ];
})";
}

// Fills the manager's title set attribute table before any title set filler runs, since the set's
// management table is copied from it.
struct Filled {
    // script is declared before plan, so plan is built over an existing root.
    explicit Filled(const std::string& lastPart) : script(Script(lastPart)), plan(script.Root()) {
        // One set, matching the script's single vts1.
        plan.AppendVTS();
        VMGI& vmgi = plan.VMGNode().GetVMGI();
        FillTitleSetAttributeTable(vmgi.VTS_ATRT, plan);
        // A value the defaults would not set, so a copy from the manager's attributes can be told
        // apart from a fresh fill.
        vmgi.VTS_ATRT.VTS_ATR[0].VTS_ATRI.VTS_V_ATR.letterboxed.Set(1);
    }
    // Set 1's record, the one CVTSFiller(plan, 1) writes into.
    VTSI& Record() { return plan.VTSNodes()[0].GetVTSI(); }

    testing::Script script;
    CVolumePlan plan;
};

TEST(TitleSetFiller, PartsOfTitleNameChainsAndPrograms) {
    Filled filled(R"({ srpIDReference = "s1"; pgIDReference = "x"; })");
    CVTSFiller(filled.plan, 1).Run();
    const VTS_PTT_SRPT& table = filled.Record().VTS_PTT_SRPT;
    ASSERT_EQ(table.TTU.size(), 3u);
    // The pointer table has an 8-byte header plus a 4-byte pointer per title; with 3 titles tt1's
    // unit starts at byte 20.
    EXPECT_EQ(table.TTU_SRP[0].TTU_SA.Get(), 8u + 4 * 3);
    // Each part takes 4 bytes, so tt1's two parts move tt2's unit to byte 28.
    EXPECT_EQ(table.TTU_SRP[1].TTU_SA.Get(), 20u + 8) << "after tt1's two parts";
    EXPECT_EQ(table.TTU_SRP[2].TTU_SA.Get(), 28u) << "tt2 has no parts";
    ASSERT_EQ(table.TTU[0].PTT_SRP.size(), 2u);
    // s2 is the second search pointer, so the chain number is 2.
    EXPECT_EQ(table.TTU[0].PTT_SRP[0].PGCN.Get(), 2u);
    EXPECT_EQ(table.TTU[0].PTT_SRP[0].PGN.Get(), 1u);
    // Entry points a and c are the first and third of p2's PGENTRY points, so they give programs 1
    // and 3.
    EXPECT_EQ(table.TTU[0].PTT_SRP[1].PGN.Get(), 3u);
    EXPECT_EQ(table.TTU[2].PTT_SRP[0].PGCN.Get(), 1u);
}

TEST(TitleSetFiller, ManagementTableAndSectorsWithoutMenus) {
    Filled filled(R"({ srpIDReference = "s1"; pgIDReference = "x"; })");
    CVTSFiller(filled.plan, 1).Run();
    const VTSI_MAT& mat = filled.Record().VTSI_MAT;
    EXPECT_EQ(mat.VTS_ID[11].Get(), uint32_t{'S'});
    EXPECT_EQ(mat.VTS_ATRI.VTS_V_ATR.letterboxed.Get(), 1u) << "copied from the video manager";
    // The management table fills exactly the first 2048-byte sector, bytes 0 to 2047.
    EXPECT_EQ(mat.VTSI_MAT_EA.Get(), 2047u);
    EXPECT_EQ(mat.VTSM_VOBS_SA.Get(), 0u);
    // The title video starts on the sector right after the information ends.
    EXPECT_EQ(mat.VTSTT_VOBS_SA.Get(), mat.VTSI_EA.Get() + 1);
    EXPECT_EQ(mat.VTS_EA.Get(), 2 * mat.VTSI_EA.Get() + 17);
    // The part-of-title table begins in sector 1, right after the management table.
    EXPECT_EQ(mat.VTS_PTT_SRPT_SA.Get(), 1u);
}

TEST(TitleSetFiller, MenuUnitsFlagTheirMenus) {
    Filled filled(R"({ srpIDReference = "s1"; pgIDReference = "x"; })");
    CVTSFiller(filled.plan, 1).Run();
    const VTSI& vtsi = filled.Record();
    ASSERT_EQ(vtsi.VTSM_PGCI_UT.size(), 1u);
    const VTSM_PGCI_UT& table = vtsi.VTSM_PGCI_UT[0];
    ASSERT_EQ(table.VTSM_LU.size(), 1u);
    const VTSM_EXST& present = table.VTSM_LU_SRP[0].VTSM_EXST;
    // Root and part-of-title menus are flagged from MenuID 3 on m1 and 7 on m2; no audio menu is
    // in the unit.
    EXPECT_EQ(present.rootMenu.Get(), 1u);
    EXPECT_EQ(present.partOfTitleMenu.Get(), 1u);
    EXPECT_EQ(present.audioMenu.Get(), 0u);
    EXPECT_EQ(table.VTSM_LU[0].VTSM_PGCI_SRP[1].VTSM_PGC_CAT.menuId.Get(), 7u);
    EXPECT_NE(vtsi.VTSI_MAT.VTSM_PGCI_UT_SA.Get(), 0u);
}

TEST(TitleSetFiller, APartNamingAMissingEntryPointIsRefused) {
    // Both an unknown entry point name and an unknown search pointer reference give the same
    // message.
    for (const char* part : {R"({ srpIDReference = "s1"; pgIDReference = "nope"; })",
                             R"({ srpIDReference = "s9"; pgIDReference = "x"; })"}) {
        Filled filled(part);
        const std::string error =
            testing::ThrownText([&filled] { CVTSFiller(filled.plan, 1).Run(); });
        EXPECT_NE(error.find("Counldn't find an EP described by a PTT."), std::string::npos)
            << part << ": " << error;
    }
    Filled filled(R"({ srpIDReference = "s1"; pgIDReference = "x"; })");
    // The plan has only one title set, so constructing a filler for set 2 throws before Run.
    EXPECT_NE(testing::ThrownText([&filled] { CVTSFiller(filled.plan, 2); }), "");
}

TEST(TitleSetFiller, AChainWhoseTimeMapEndsEmptyLosesTimeSearch) {
    // p1 is said to play 3 s, so it keeps a 2 s interval, but its cells play 2 s: no entry.
    testing::SmallVolume volume;
    // The editor is bound to p1 in the script, so after Run it shows what the filler wrote back
    // there.
    PGCEditor p1;
    volume.plan.Editor().FindPGC("p1", p1);
    p1.SetUserPlayTime(3.0);
    p1.SetTimeInterval(2);
    // Needed before Run, as in Filled.
    FillTitleSetAttributeTable(volume.plan.VMGNode().GetVMGI().VTS_ATRT, volume.plan);
    CVTSFiller filler(volume.plan, 1);
    // The real chain filler builds p1's cells, so the time map reflects its actual play time.
    filler.SetProgramChainFiller(MakeProgramChainFiller(volume.plan));
    filler.Run();
    const VTSI& vtsi = volume.plan.VTSNodes()[0].GetVTSI();
    ASSERT_EQ(vtsi.VTS_TMAPT.size(), 1u);
    EXPECT_EQ(vtsi.VTS_TMAPT[0].VTS_TMAP[0].TMU.Get(), 0u);
    EXPECT_TRUE(vtsi.VTS_TMAPT[0].VTS_TMAP[0].MAP_ENT.MAP_EN.empty());
    // The interval is cleared in the script itself, and user operation 0 becomes prohibited in
    // both the script and the filled chain.
    EXPECT_EQ(p1.GetTimeInterval(), 0u);
    EXPECT_TRUE(p1.GetUOP(0));
    EXPECT_EQ(vtsi.VTS_PGCIT.PGCI[0].PGC_GI.PGC_UOP_CTL.prohibited[0].Get(), 1u);
}

}  // namespace
}  // namespace lumora
