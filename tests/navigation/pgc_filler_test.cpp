// The program chain filler over a small planned volume: general information, command table,
// program map and cell tables of title, menu and first-play chains, and the script values it
// refuses.
#include "navigation/pgc_filler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "build/build_log.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "navigation/pgc_field_rules.h"
#include "navigation/vmg_filler.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/nav_plan.h"
#include "planning/volume_plan.h"
#include "records/pgci.h"
#include "records/vmgi.h"
#include "small_volume.h"

namespace lumora {
namespace {

// The command word that the script's command of type 3 and specific command 1 fills in; p1's
// pre-command, post-command and first cell command all hold it.
constexpr uint64_t kExitWord = 0x3001000000000000;

class ProgramChainFiller : public ::testing::Test {
  protected:
    // Each record starts attached and cleared, so table sizes count only what Fill adds.
    ProgramChainFiller() {
        record_.Attach();
        record_.Clear();
    }

    // k indexes the title chains in planned order: 0 is p1 and 1 is p2.
    PGCNode& TitleChain(size_t k) {
        return volume_.plan.VTSNodes()[0].TitleDomain().NavPlan().PGCNodes()[k];
    }
    void FillTitle(size_t k) {
        CPGCFiller(volume_.plan, record_, TitleChain(k), true, kPGCKindVTS).Fill();
    }
    // Reads back the script chain by key, because the filler also writes values such as the time
    // interval into the script.
    PGCEditor Script(const char* key) {
        PGCEditor pgc;
        volume_.plan.Editor().FindPGC(key, pgc);
        return pgc;
    }

    testing::SmallVolume volume_;
    PGCI record_;
};

TEST_F(ProgramChainFiller, TitleChainGeneralInformation) {
    FillTitle(0);
    const PGC_GI& info = record_.PGC_GI;
    PGC_PB_TM expected;
    expected.Attach();
    // p1 plays two cells of two 0.5 s VOBUs each, 4 x 13 500 000 ticks, so the expected fields
    // come from the same rule at NTSC.
    SetPlaybackTime(expected, 4 * 13500000, true);
    EXPECT_EQ(info.PGC_PB_TM.seconds.Get(), expected.seconds.Get());
    EXPECT_EQ(info.PGC_PB_TM.frames.Get(), expected.frames.Get());
    EXPECT_EQ(info.PGC_PB_TM.frameRate.Get(), 3u);

    EXPECT_EQ(info.PGC_UOP_CTL.prohibited[0].Get(), 0u) << "plays 2 s: keeps its 1 s time map";
    // The script prohibits operations 1 and 4, but only 1 survives. Operation 0 stays allowed
    // because the time map is kept.
    EXPECT_EQ(info.PGC_UOP_CTL.prohibited[1].Get(), 1u);
    EXPECT_EQ(info.PGC_UOP_CTL.prohibited[4].Get(), 0u) << "never prohibited";
    EXPECT_EQ(Script("p1").GetTimeInterval(), 1u);

    // Only the first listed audio entry is available, and the second is zero.
    EXPECT_EQ(info.PGC_AST_CTLT[0].available.Get(), 1u);
    EXPECT_EQ(info.PGC_AST_CTLT[1].available.Get(), 0u);
    EXPECT_EQ(info.PGC_SPST_CTLT[0].available.Get(), 1u);
    EXPECT_EQ(info.PGC_SPST_CTLT[0].streamFor4x3.Get(), 2u);
    EXPECT_EQ(info.PGC_SPST_CTLT[0].streamForWide.Get(), 0u) << "4:3 video";
    EXPECT_EQ(info.PGC_SPST_CTLT[1].available.Get(), 0u);
    EXPECT_EQ(info.PGC_SPST_CTLT[1].streamFor4x3.Get(), 0u) << "an unavailable entry is zero";

    EXPECT_EQ(info.PGC_NV_CTL.NEXT_PGCN.Get(), 2u) << "s2 is the second title search pointer";
    EXPECT_EQ(info.PGC_NV_CTL.PREV_PGCN.Get(), 0u);
    EXPECT_EQ(info.PGC_NV_CTL.PGC_STILL_TM.Get(), 0u) << "stillTime 5 in sequential mode";

    // The script's palette colours are copied: entry 0 gets luminance 235 and entry 1 gets Cr 120
    // and Cb 130. Entry 2 is not set and stays 0.
    EXPECT_EQ(info.PGC_SP_PLT[0].Y.Get(), 235u);
    EXPECT_EQ(info.PGC_SP_PLT[1].Cr.Get(), 120u);
    EXPECT_EQ(info.PGC_SP_PLT[1].Cb.Get(), 130u);
    EXPECT_EQ(info.PGC_SP_PLT[2].Y.Get(), 0u);
}

TEST_F(ProgramChainFiller, OneCellCommandSlotPerEntryPointTheRestLogged) {
    // A folder per process id keeps concurrent test runs from sharing one log.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pgcfill_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The folder is passed with a trailing slash, and the log is written to build.log inside it.
    BuildLog::Open(folder.string() + "/");
    FillTitle(0);
    // The log is closed before its file is read back.
    BuildLog::Close();
    std::ifstream file(folder / "build.log");
    std::stringstream log;
    log << file.rdbuf();
    std::filesystem::remove_all(folder);

    ASSERT_EQ(record_.PGC_CMDT.size(), 1u);
    const PGC_CMDT& table = record_.PGC_CMDT[0];
    ASSERT_EQ(table.PRE_CMD.size(), 1u);
    ASSERT_EQ(table.POST_CMD.size(), 1u);
    ASSERT_EQ(table.C_CMD.size(), 2u) << "entry points with 3 and 1 cell commands";
    // Four 8-byte commands (one pre, one post, two cell) give an end address of 8 x 4 + 7 = 39.
    EXPECT_EQ(table.PGC_CMDTI.PGC_CMDT_EA.Get(), 8u * 4 + 7);
    EXPECT_EQ(table.PRE_CMD[0].command.Get64(), kExitWord);
    EXPECT_EQ(table.C_CMD[0].command.Get64(), kExitWord) << "the first command of entry a";
    // Entry b's single empty command fills the second slot with 0.
    EXPECT_EQ(table.C_CMD[1].command.Get64(), 0u);
    EXPECT_NE(log.str().find("Entry point \"a\" of program chain \"p1\" has 3 cell commands; "
                             "only the first is used."),
              std::string::npos)
        << log.str();
    // Entry point b has just one cell command, so nothing is logged for it.
    EXPECT_EQ(log.str().find("Entry point \"b\""), std::string::npos);
}

TEST_F(ProgramChainFiller, ProgramMapAndCellTables) {
    FillTitle(0);
    ASSERT_EQ(record_.PGC_PGMAP.size(), 1u);
    ASSERT_EQ(record_.PGC_PGMAP[0].EN_CN.size(), 2u);
    // Program 2 starts at cell 2 because program 1 holds one cell.
    EXPECT_EQ(record_.PGC_PGMAP[0].EN_CN[1].cell.Get(), 2u);
    ASSERT_EQ(record_.C_PBIT.size(), 1u);
    const auto& cells = record_.C_PBIT[0].C_PBI;
    ASSERT_EQ(cells.size(), 2u);
    // Cell 1 covers the 10-pack VOBUs at 0 and 10, so its first start is 0, its last start 10 and
    // its last end 19; cell 2 begins at 20.
    EXPECT_EQ(cells[0].C_FVOBU_SA.Get(), 0u);
    EXPECT_EQ(cells[0].C_LVOBU_SA.Get(), 10u);
    EXPECT_EQ(cells[0].C_LVOBU_EA.Get(), 19u);
    EXPECT_EQ(cells[1].C_FVOBU_SA.Get(), 20u);
    // Entry b's seamless flag and cell command 2 reach the second cell, and the contiguous block
    // gives block type 0.
    EXPECT_EQ(cells[1].C_CAT.seamlessPlayback.Get(), 1u);
    EXPECT_EQ(cells[1].C_CAT.C_CMD_NR.Get(), 2u);
    EXPECT_EQ(cells[1].C_CAT.C_BLK_TY.Get(), 0u);
    const auto& positions = record_.C_POSIT[0].C_POSI;
    ASSERT_EQ(positions.size(), 2u);
    // The second cell is cell 2 of VOB 1.
    EXPECT_EQ(positions[1].C_VOB_IDN.Get(), 1u);
    EXPECT_EQ(positions[1].C_IDN.Get(), 2u);
}

TEST_F(ProgramChainFiller, TwoAngleCellsFormOneAngleBlock) {
    FillTitle(1);
    const auto& cells = record_.C_PBIT[0].C_PBI;
    ASSERT_EQ(cells.size(), 2u);
    // The cells come from VOBs 2 and 3 of the angle block, so they are the first and last cells of
    // a two-angle block.
    const uint32_t modes[] = {1, 3};
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(cells[n].C_CAT.C_BLK_MODE.Get(), modes[n]) << n;
        EXPECT_EQ(cells[n].C_CAT.C_BLK_TY.Get(), 1u) << n;
        EXPECT_EQ(cells[n].C_CAT.interleaved.Get(), 1u) << n;
    }
    // VOB 2's cell has VOBUs at 40 and 60 in units 0 and 1, so the first unit is the 10 packs from
    // 40 and ends at 49.
    EXPECT_EQ(cells[0].C_FILVU_EA.Get(), 49u) << "end of the first interleaved unit";
    EXPECT_EQ(cells[1].C_FVOBU_SA.Get(), 50u);
    // The second cell is the cell of VOB 3.
    EXPECT_EQ(record_.C_POSIT[0].C_POSI[1].C_VOB_IDN.Get(), 3u);
    // p2 asks for no time interval, so time play is prohibited.
    EXPECT_EQ(record_.PGC_GI.PGC_UOP_CTL.prohibited[0].Get(), 1u) << "no time interval";
    // p2 has no commands, so no command table is made.
    EXPECT_TRUE(record_.PGC_CMDT.empty());
}

TEST_F(ProgramChainFiller, AChainWithoutCellsHasNoTablesAndNoColours) {
    // This chain has p2's key but no programs, even though p2's script has a palette.
    PGCNode bare;
    bare.SetRef("p2");
    CPGCFiller(volume_.plan, record_, bare, false, kPGCKindVTS).Fill();
    EXPECT_TRUE(record_.PGC_PGMAP.empty());
    EXPECT_TRUE(record_.C_PBIT.empty());
    EXPECT_TRUE(record_.C_POSIT.empty());
    EXPECT_EQ(record_.PGC_GI.PGC_SP_PLT[0].Y.Get(), 0u) << "the script's colour is dropped";
}

TEST_F(ProgramChainFiller, ManagerChainsLoseTimeSearchAndMenusLinkOnlyUp) {
    CVMGFiller filler(volume_.plan);
    // The manager filler's first pass fills the first-play and menu chains through the program
    // chain filler given here.
    filler.SetProgramChainFiller(MakeProgramChainFiller(volume_.plan));
    filler.FirstPass();
    const VMGI& vmgi = volume_.plan.VMGNode().GetVMGI();
    ASSERT_EQ(vmgi.VMGI_MAT.FP_PGCI.size(), 1u);
    ASSERT_EQ(vmgi.VMGM_PGCI_UT.size(), 1u);
    const PGCI& firstPlay = vmgi.VMGI_MAT.FP_PGCI[0];
    const PGCI& menu = vmgi.VMGM_PGCI_UT[0].VMGM_LU[0].PGCI[0];
    // The script intervals of 3 and 5 are cleared and operation 0 is set for both manager chains.
    for (const char* key : {"fp", "vm"}) {
        EXPECT_EQ(Script(key).GetTimeInterval(), 0u) << key;
        EXPECT_TRUE(Script(key).GetUOP(0)) << key;
    }
    EXPECT_EQ(firstPlay.PGC_GI.PGC_UOP_CTL.prohibited[0].Get(), 1u);
    EXPECT_EQ(menu.PGC_GI.PGC_UOP_CTL.prohibited[0].Get(), 1u);
    ASSERT_EQ(firstPlay.PGC_CMDT.size(), 1u);
    EXPECT_EQ(firstPlay.PGC_CMDT[0].PRE_CMD[0].command.Get64(), kExitWord);
    // The script names s10 for both links, yet only the go-up link is kept; s10 is unit en's only
    // search pointer, number 1.
    EXPECT_EQ(menu.PGC_GI.PGC_NV_CTL.NEXT_PGCN.Get(), 0u) << "a menu gets no next link";
    EXPECT_EQ(menu.PGC_GI.PGC_NV_CTL.GoUp_PGCN.Get(), 1u);
    EXPECT_EQ(menu.PGC_GI.PGC_SP_PLT[0].Y.Get(), 0u);
    ASSERT_EQ(menu.C_PBIT.size(), 1u);
    // The menu cell sits in a contiguous block and still gets the seamless angle change flag.
    EXPECT_EQ(menu.C_PBIT[0].C_PBI[0].C_CAT.seamlessAngleChange.Get(), 1u);
}

TEST_F(ProgramChainFiller, ScriptValuesPastTheirFieldsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(testing::SmallVolume&)> change;
        size_t chain;
        const char* expected;
    };
    const Case cases[] = {
        {"still time",
         [](testing::SmallVolume& volume) {
             LMEditor& root = volume.plan.Editor();
             PGCEditor pgc;
             // In playback mode 1 the still time is written, so 256 exceeds its field; in
             // sequential mode the field would be 0.
             root.FindPGC("p1", pgc).SetPGPlaybackMode(1);
             pgc.SetStillTime(256);
         },
         0, "\"stillTime\": 256"},
        {"angles",
         [](testing::SmallVolume& volume) {
             LMEditor& root = volume.plan.Editor();
             VTSEditor set;
             TTEditor title;
             // tt2 is p2's title, so its angle count reaches the two-angle cells.
             root.GetVTS(0, set).FindTitle("tt2", title).SetAGL_Ns(10);
         },
         1, "\"AGL_Ns\": 10"},
        {"subpicture number",
         [](testing::SmallVolume& volume) {
             LMEditor& root = volume.plan.Editor();
             PGCEditor pgc;
             SPStreamControlEditor entry;
             root.FindPGC("p1", pgc).InsertSubpictureStreamControl(0, entry);
             entry.SetAvailabilityFlag(true);
             // 40 exceeds the limit of 31 for subpicture numbers.
             entry.SetDecodingSPStream4To3(40);
         },
         0, "at most 31"},
        {"cell command past the table",
         [](testing::SmallVolume& volume) {
             PGCNode& chain = volume.plan.VTSNodes()[0].TitleDomain().NavPlan().PGCNodes()[1];
             // p2 has no cell commands, so command 1 has no table entry.
             chain.PGs()[0].CellRefs()[1].SetCellCommand(1);
         },
         1, "Internal error: cell 2 of program chain \"p2\" names cell command 1 of 0."},
        {"unknown link",
         [](testing::SmallVolume& volume) {
             LMEditor& root = volume.plan.Editor();
             PGCEditor pgc;
             // A next link to a search pointer the script does not declare is refused, and the
             // message names it.
             root.FindPGC("p1", pgc).SetNextPGCReference("nope");
         },
         0, "\"nope\""},
    };
    // Each case changes a fresh volume, so one case's change cannot reach the next; chain 0 is p1
    // and chain 1 is p2.
    for (const Case& c : cases) {
        testing::SmallVolume volume;
        c.change(volume);
        PGCI record;
        record.Attach();
        record.Clear();
        PGCNode& chain = volume.plan.VTSNodes()[0].TitleDomain().NavPlan().PGCNodes()[c.chain];
        const std::string error = testing::ThrownText(
            [&] { CPGCFiller(volume.plan, record, chain, true, kPGCKindVTS).Fill(); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace lumora
