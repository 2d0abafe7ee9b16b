// The video manager filler on small scripts: the management table's script fields and their
// limits, the title search pointers and the parental table; libdvdread reads the laid-out file.
#include "navigation/vmg_filler.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "accessors/manager_accessors.h"
#include "dvdread_volume.h"
#include "editor_test_support.h"
#include "editors/element_editors.h"
#include "planning/domain_nodes.h"
#include "planning/nav_plan.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"
#include "schema/region_flags.h"

namespace lumora {
namespace {

// vts1 holds tt1, whose lone chain links back to another; vts2 holds tt2 (a chain with a time
// map) and tt3 (of type 1); vts3 has no titles.
constexpr char kScript[] = R"(DVDTitle = {
  VTS = [
    vts1 = { VTS_PGCI_SRP = [ s1 = { bpIDReference = "p1"; } ];
             VTSTT = [ tt1 = { } ]; },
    vts2 = { VTS_PGCI_SRP = [ s2 = { bpIDReference = "p2"; }, s3 = { bpIDReference = "p3"; } ];
             VTSTT = [ tt2 = { TT_PB_TY = { UOP0 = 0; }; }, tt3 = { TT_PB_TY = { TT_TY = 1; }; } ]; },
    vts3 = { }
  ];
  PGC = [
    p1 = { domain = "VTS"; ttIDReference = "tt1"; entryType = 1; timeInterval = 0;
           PGC_NV_CTL = { srpIDReferencePreviousPGCN = "s1"; }; },
    p2 = { domain = "VTS"; ttIDReference = "tt2"; entryType = 1; timeInterval = 10; },
    p3 = { domain = "VTS"; ttIDReference = "tt3"; entryType = 1; timeInterval = 10; }
  ];
  VMG = { };
})";

// Builds the plan over kScript with one title set per VTS entry and binds editors to the manager,
// so each test can change the script and run a fresh CVMGFiller over the same plan.
class VideoManagerFiller : public ::testing::Test {
  protected:
    // script is declared before plan, so it is built first and plan can take its root; reordering
    // the members would hand plan an unbuilt tree.
    VideoManagerFiller() : script(kScript), plan(script.Root()) {
        AVTree* root = script.Root();
        CVMGAccessor(root->GetOrAddTree("VMG"), root).InitDefaults();
        // Three sets for vts1 to vts3; the region test reads this back as a VTS_Ns count of 3.
        for (int v = 0; v < 3; ++v) plan.AppendVTS();
        plan.Editor().GetVMG(vmg);
        vmg.GetVMGI(vmgi);
    }

    // The record the filler writes into; since it lives on the plan's node, a second pass refills
    // the same object.
    VMGI& Record() { return plan.VMGNode().GetVMGI(); }
    // Runs one first pass on a new filler and returns the text of what it threw, so a test can
    // search it for the field and limit it names.
    std::string FirstPassError() {
        return testing::ThrownText([this] { CVMGFiller(plan).FirstPass(); });
    }
    // Adds a country table to "PTL_MAI" (named low letter first) with a field per title set.
    void AddCountry(const char* name, int sets) {
        // Looks up the PTL_MAI array already under VMG instead of creating it, and adds the
        // country to it.
        AVTreeArray* levels = AsArray(script.Root()->Get("VMG/PTL_MAI"))->AddArray(name);
        // Eight levels, each numbering its manager field by its level from 1 to 8.
        for (int level = 1; level <= 8; ++level) {
            AVTree* entry = levels->AppendTree();
            entry->SetInt("PTL_ID_FLD_VMG", level);
            AVTreeArray* fields = entry->AddArray("PTL_ID_FLD_VTS");
            // Field N is named vtsN and holds N, so with three sets the third field of every level
            // is 3; with fewer sets than the plan has, later sets get no field.
            for (int v = 1; v <= sets; ++v) fields->AddIntC(("vts" + std::to_string(v)).c_str(), v);
        }
    }

    testing::Script script;
    CVolumePlan plan;
    // Editor for the VMG tree, bound in the constructor.
    VMGEditor vmg;
    // Editor for the manager's VMGI settings, bound through vmg.
    VMGIEditor vmgi;
};

// mat is a reference into the record, so after the second pass it shows the refilled values.
TEST_F(VideoManagerFiller, RegionByteFollowsTheScriptsFlags) {
    CVMGFiller(plan).FirstPass();
    const VMGI_MAT& mat = Record().VMGI_MAT;
    uint32_t regions = 0;
    // Packs regionFlags[k] into bit k, so flags set only at 6 and 7 give 0x40 | 0x80 = 0xC0.
    for (size_t k = 0; k < 8; ++k) regions |= mat.VMG_CAT.regionFlags[k].Get() << k;
    EXPECT_EQ(regions, 0xC0u) << "a fresh script excludes regions 7 and 8";
    EXPECT_EQ(mat.VMG_ID[0].Get(), uint32_t{'D'});
    EXPECT_EQ(mat.VTS_Ns.count.Get(), 3u);

    // 0xC1 adds bit 0 to the default mask, and the second pass has to carry it into
    // regionFlags[0].
    AuthorCore::SetRegionExclusionMask(vmgi, 0xC1);
    CVMGFiller(plan).FirstPass();
    regions = 0;
    for (size_t k = 0; k < 8; ++k) regions |= mat.VMG_CAT.regionFlags[k].Get() << k;
    EXPECT_EQ(regions, 0xC1u);
}

// Each bad value is set, its error checked and the value put back, so every pass fails on just one
// field; the closing checks show the refused passes filled no table.
TEST_F(VideoManagerFiller, ValuesPastTheirFieldsAreRefusedBeforeAnythingIsFilled) {
    // 0xFF excludes all eight regions, and the error names RMA1.
    AuthorCore::SetRegionExclusionMask(vmgi, 0xFF);
    EXPECT_NE(FirstPassError().find("RMA1"), std::string::npos);
    AuthorCore::SetRegionExclusionMask(vmgi, 0xC0);

    // 33 characters against a 32-character limit; the error names the field and the limit, and 32
    // characters are then accepted.
    vmgi.SetPVR_ID(std::string(33, 'p'));
    const std::string provider = FirstPassError();
    EXPECT_NE(provider.find("\"PVR_ID\""), std::string::npos) << provider;
    EXPECT_NE(provider.find("32"), std::string::npos) << provider;
    vmgi.SetPVR_ID(std::string(32, 'p'));

    // The id is checked with the text data manager switched on; 13 characters exceed the 12 the
    // error names.
    vmg.SetHasTextDataManager(true);
    vmg.SetId(std::string(13, 'i'));
    const std::string id = FirstPassError();
    EXPECT_NE(id.find("\"id\""), std::string::npos) << id;
    EXPECT_NE(id.find("12"), std::string::npos) << id;

    // An empty id stops the id check from failing while the angle counts are tried.
    vmg.SetId("");
    TTEditor title;
    VTSEditor set;
    // Set index 1 is vts2, the set holding tt3.
    plan.Editor().GetVTS(1, set).FindTitle("tt3", title);
    // Both 0 and 10 are refused, and the message quotes the value and the title's reference.
    for (uint32_t angles : {0u, 10u}) {
        title.SetAGL_Ns(angles);
        const std::string error = FirstPassError();
        EXPECT_NE(error.find("\"AGL_Ns\" " + std::to_string(angles) + " of title \"tt3\""),
                  std::string::npos)
            << error;
    }

    // Nothing was filled by any of the refused passes, so validation runs before the title,
    // attribute and text tables are built.
    EXPECT_TRUE(Record().TT_SRPT.TT_SRP.empty());
    EXPECT_TRUE(Record().VTS_ATRT.VTS_ATR.empty());
    EXPECT_TRUE(Record().TXTDT_MG.empty());
}

// Titles are numbered from 1 inside each set: tt1 is title 1 of set 1, and tt2 and tt3 are titles
// 1 and 2 of set 2.
TEST_F(VideoManagerFiller, TitlesAreNumberedWithinTheirSet) {
    CVMGFiller(plan).FirstPass();
    const auto& titles = Record().TT_SRPT.TT_SRP;
    ASSERT_EQ(titles.size(), 3u);
    // titleType is 1 only for tt1, the title whose chain has a previous-chain link; tt3's TT_TY =
    // 1 still leaves titleType at 0.
    const uint32_t sets[] = {1, 2, 2}, numbers[] = {1, 1, 2}, types[] = {1, 0, 0};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(titles[k].VTSN.Get(), sets[k]) << k;
        EXPECT_EQ(titles[k].VTS_TTN.Get(), numbers[k]) << k;
        EXPECT_EQ(titles[k].TT_PB_TY.titleType.Get(), types[k]) << k;
    }
}

TEST_F(VideoManagerFiller, CountriesOfTheOverviewGetTheirTables) {
    // Table names have their letters swapped, so "SU" serves US and "ED" serves DE.
    AddCountry("SU", 3);
    AddCountry("ED", 3);
    AVTree* overview = script.Root()->GetOrAddTree("VMG")->GetOrAddTree("overview");
    AVTreeArray* countries = overview->GetOrAddArray("parentalCountries");
    countries->AppendString("US");
    countries->AppendString("DE");
    CVMGFiller(plan).FirstPass();
    // Both countries go into one parental table.
    ASSERT_EQ(Record().PTL_MAIT.size(), 1u);
    const PTL_MAIT& table = Record().PTL_MAIT[0];
    ASSERT_EQ(table.PTL_MAI_SRP.size(), 2u);
    // 24 is the 8-byte header plus two 8-byte search pointers; 88 - 24 = 64 matches 8 levels of 4
    // two-byte fields (manager plus three sets).
    EXPECT_EQ(table.PTL_MAI_SRP[0].PTL_MAI_SA.Get(), 24u);
    EXPECT_EQ(table.PTL_MAI_SRP[1].PTL_MAI_SA.Get(), 88u);
    EXPECT_EQ(table.PTL_MAI[0].PTL_LVLI[0].PTL_ID_FLD_VMG.Get(), 8u) << "level 8 first";
    // Levels are stored in descending order, so index 7 is level 1, and its third set field is the
    // 3 that AddCountry wrote.
    EXPECT_EQ(table.PTL_MAI[0].PTL_LVLI[7].PTL_ID_FLD_VTS[2].field.Get(), 3u);

    // The replacement DE table has only two set fields for a three-set plan, and the error names
    // the country as listed in the overview.
    AsArray(script.Root()->Get("VMG/PTL_MAI"))->Remove("ED");
    AddCountry("ED", 2);
    const std::string error = FirstPassError();
    EXPECT_NE(error.find("parental table of country DE"), std::string::npos) << error;
}

// Menu units: en holds a root menu and a run of three chains of one parental group, fr none.
constexpr char kMenus[] = R"(DVDTitle = {
  VMG = { VMGM_LU = [
    en = { LCD = 25966; LU_PGCI_SRP = [ { bpIDReference = "m1"; MenuID = 3; },
                                        { bpIDReference = "m2"; MenuID = 3; },
                                        { bpIDReference = "m3"; }, { bpIDReference = "m4"; } ]; },
    fr = { LCD = 26226; }
  ];
  overview = { parentalCountries = [ "US" ]; }; };
  PGC = [ m1 = { domain = "VMGM"; entryType = 1; },
          m2 = { domain = "VMGM"; entryType = 1; parentalGroupIDReference = "g"; PTL_ID_FLD = 5; },
          m3 = { domain = "VMGM"; parentalGroupIDReference = "g"; },
          m4 = { domain = "VMGM"; parentalGroupIDReference = "g"; } ];
})";

// Runs both passes, since the unit and chain start addresses are only checked after SecondPass.
TEST(VideoManagerMenus, UnitsCategoriesAndParentalBlocks) {
    testing::Script script(kMenus);
    CVolumePlan plan(script.Root());
    // This script has no title sets, so each level carries only its manager field.
    AVTreeArray* levels = script.Root()->GetOrAddTree("VMG")->AddArray("PTL_MAI")->AddArray("SU");
    for (int level = 1; level <= 8; ++level) levels->AppendTree()->SetInt("PTL_ID_FLD_VMG", level);
    CVMGFiller filler(plan);
    filler.FirstPass();
    filler.SecondPass();
    const VMGI& vmgi = plan.VMGNode().GetVMGI();
    ASSERT_EQ(vmgi.VMGM_PGCI_UT.size(), 1u);
    const VMGM_PGCI_UT& table = vmgi.VMGM_PGCI_UT[0];
    // fr has no chains but still gets a language unit and a pointer.
    ASSERT_EQ(table.VMGM_LU.size(), 2u) << "the empty unit too";
    EXPECT_EQ(table.VMGM_LU_SRP[1].LCD.Get(), 26226u);
    // en holds a chain with MenuID 3 and so has its title menu flag set; fr does not.
    EXPECT_EQ(table.VMGM_LU_SRP[0].VMGM_EXST.titleMenu.Get(), 1u);
    EXPECT_EQ(table.VMGM_LU_SRP[1].VMGM_EXST.titleMenu.Get(), 0u);
    // The unit table header is 8 bytes, plus 8 bytes per unit pointer for 2 units, so en's unit
    // starts at byte 24.
    EXPECT_EQ(table.VMGM_LU_SRP[0].VMGM_LU_SA.Get(), 8u + 8 * 2);
    const auto& pointers = table.VMGM_LU[0].VMGM_PGCI_SRP;
    ASSERT_EQ(pointers.size(), 4u);
    // m2, m3 and m4 share parental group g and form one block with modes 1, 2 and 3 (first,
    // middle, last); m1 is outside any block, with mode and type 0.
    const uint32_t entry[] = {1, 1, 0, 0}, menu[] = {3, 3, 0, 0}, mode[] = {0, 1, 2, 3};
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(pointers[j].VMGM_PGC_CAT.entry.Get(), entry[j]) << j;
        EXPECT_EQ(pointers[j].VMGM_PGC_CAT.menuId.Get(), menu[j]) << j;
        EXPECT_EQ(pointers[j].VMGM_PGC_CAT.blockMode.Get(), mode[j]) << j;
        EXPECT_EQ(pointers[j].VMGM_PGC_CAT.blockType.Get(), j == 0 ? 0u : 1u) << j;
    }
    // m2's PTL_ID_FLD of 5 becomes its parental mask.
    EXPECT_EQ(pointers[1].VMGM_PGC_CAT.parentalMask.Get(), 5u);
    // The unit header is 8 bytes, plus 8 bytes per chain pointer for 4 pointers, so the first
    // chain starts at byte 40.
    EXPECT_EQ(pointers[0].VMGM_PGCI_SA.Get(), 8u + 8 * 4);
    EXPECT_TRUE(vmgi.VMGI_MAT.FP_PGCI.empty()) << "no first-play reference";

    VMGEditor manager;
    LUEditor unit;
    SRPEditor pointer;
    // MenuID 16 on en's first pointer is refused; the message counts menus from 1 and names the
    // unit by its reference.
    plan.Editor().GetVMG(manager).GetLanguageUnit(0, unit).GetSRP(0, pointer).SetMenuID(16);
    const std::string error = testing::ThrownText([&plan] { CVMGFiller(plan).FirstPass(); });
    EXPECT_NE(error.find("\"MenuID\" 16 of menu 1 in language unit \"en\""), std::string::npos)
        << error;
}

// The callback stands in for the chain filler and records the node, video standard and domain it
// was given.
TEST_F(VideoManagerFiller, FirstPlayChainIsHandedToTheChainFillerAndLosesItsPalette) {
    vmg.SetBpIDFirstPlayReference("p1");
    CVMGFiller filler(plan);
    std::string seen;
    filler.SetProgramChainFiller([&seen](PGCI& record, PGCNode& node, bool ntsc,
                                         PGCDomainKind domain) {
        seen = node.Ref() + (ntsc ? " NTSC " : " PAL ") + std::to_string(static_cast<int>(domain));
        // Writes into palette entry 3 so the test can show the filler clears the palette once the
        // callback returns.
        record.PGC_GI.PGC_SP_PLT[3].Y.Set(0x80);
    });
    filler.FirstPass();
    EXPECT_EQ(seen, "p1 NTSC 1");
    ASSERT_EQ(Record().VMGI_MAT.FP_PGCI.size(), 1u);
    // The 0x80 written by the callback is gone from the first-play chain's palette.
    EXPECT_EQ(Record().VMGI_MAT.FP_PGCI[0].PGC_GI.PGC_SP_PLT[3].Y.Get(), 0u);
    filler.SecondPass();
    // Only SecondPass sets the start address: the first-play chain begins at byte 1024, and the
    // management table's end reaches past it.
    EXPECT_EQ(Record().VMGI_MAT.FP_PGCI_SA.Get(), 1024u);
    EXPECT_GT(Record().VMGI_MAT.VMGI_MAT_EA.Get(), 1023u);
}

TEST_F(VideoManagerFiller, LibdvdreadReadsTheLaidOutManager) {
    // A new directory for this test to write the VIDEO_TS information file into.
    const std::filesystem::path volume = testing::FreshVolume("navigation_vmg_filler_dvdread");
    CVMGFiller filler(plan);
    filler.FirstPass();
    filler.SecondPass();
    const VMGI_MAT& mat = Record().VMGI_MAT;
    // No menu video, so the menu VOBS start address stays 0.
    EXPECT_EQ(mat.VMGM_VOBS_SA.Get(), 0u) << "no menu material";
    EXPECT_EQ(mat.VMG_EA.Get(), 2 * mat.VMGI_EA.Get() + 17);
    const auto& titles = Record().TT_SRPT.TT_SRP;
    ASSERT_EQ(titles.size(), 3u);
    // Set 1 starts on the sector after the manager ends, and set 2 starts past set 1's sector
    // count.
    EXPECT_EQ(titles[0].VTS_SA.Get(), mat.VMG_EA.Get() + 1);
    EXPECT_EQ(titles[1].VTS_SA.Get(), mat.VMG_EA.Get() + 1 + plan.VTSNodes()[0].SectorCount());
    const uint32_t uop0[] = {1, 0, 1};  // interval 0; kept interval with UOP0 0; type 1
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(titles[k].TT_PB_TY.uop0Prohibited.Get(), uop0[k]) << k;

    MemorySink sink;
    Record().Write(sink, false);
    testing::WriteInformationFile(volume, "VIDEO_TS", sink);
    std::string complaints;
    // Collects libdvdread's messages into complaints, which must stay empty for the file to pass.
    dvd_logger_cb logger{testing::CollectComplaint};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* ifo = ifoOpenVMGI(dvd);
    ASSERT_NE(ifo, nullptr);
    // libdvdread's table readers return 1 on success.
    EXPECT_EQ(ifoRead_TT_SRPT(ifo), 1);
    EXPECT_EQ(ifoRead_VTS_ATRT(ifo), 1);
    EXPECT_EQ(complaints, "");
    ASSERT_NE(ifo->tt_srpt, nullptr);
    // The unary plus promotes the narrow libdvdread fields to int, so gtest compares and prints
    // them as numbers and not as characters.
    EXPECT_EQ(+ifo->tt_srpt->nr_of_srpts, 3);
    EXPECT_EQ(+ifo->tt_srpt->title[2].title_set_nr, 2);
    EXPECT_EQ(+ifo->tt_srpt->title[2].vts_ttn, 2);
    EXPECT_EQ(ifo->tt_srpt->title[1].title_set_sector, titles[1].VTS_SA.Get());
    // Bits 16 to 23 of vmg_category carry the region byte; here it is the 0xC0 default from the
    // fresh script.
    EXPECT_EQ(+ifo->vmgi_mat->vmg_category >> 16 & 0xFF, 0xC0);
    // The IFO handle was opened from dvd, so it is closed first.
    ifoClose(ifo);
    DVDClose(dvd);
}

}  // namespace
}  // namespace lumora
