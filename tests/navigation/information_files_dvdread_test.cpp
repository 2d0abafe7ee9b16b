// libdvdread judges the information files the real filler steps make from a small planned
// volume: every table of the video manager and the title set reads without a complaint and gives
// back the planned values.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvdread_volume.h"
#include "navigation/filler_steps.h"
#include "planning/domain_nodes.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "small_volume.h"

namespace lumora {
namespace {

// SetUp fills the manager and title set 1 of the small volume and writes both information files
// into a fresh folder. It then opens that folder with libdvdread, sending every complaint through
// logger_ into complaints_. TearDown closes the reader and deletes the folder.
class InformationFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The title set is filled between BeginVMG and FinishVMG, and the manager is written only
        // after FinishVMG.
        DVDNavigationFillerSteps steps;
        steps.BeginVMG(volume_.plan);
        steps.FillVTS(volume_.plan, 1);
        steps.FinishVMG();
        MemorySink manager;
        volume_.plan.VMGNode().GetVMGI().Write(manager, false);
        testing::WriteInformationFile(folder_, "VIDEO_TS", manager);
        MemorySink titleSet;
        volume_.plan.VTSNodes()[0].GetVTSI().Write(titleSet, false);
        testing::WriteInformationFile(folder_, "VTS_01_0", titleSet);
        dvd_ = DVDOpen2(&complaints_, &logger_, folder_.c_str());
        // If this assertion fails, TearDown still runs, so it checks dvd_ for null before closing.
        ASSERT_NE(dvd_, nullptr);
    }
    void TearDown() override {
        if (dvd_ != nullptr) DVDClose(dvd_);
        std::filesystem::remove_all(folder_);
    }

    testing::SmallVolume volume_;
    std::filesystem::path folder_ = testing::FreshVolume("navigation_information_files");
    std::string complaints_;
    dvd_logger_cb logger_{testing::CollectComplaint};
    dvd_reader_t* dvd_ = nullptr;
};

TEST_F(InformationFiles, TheVideoManagerReadsAsPlanned) {
    ifo_handle_t* ifo = ifoOpenVMGI(dvd_);
    ASSERT_NE(ifo, nullptr);
    testing::ExpectManagerTablesRead(ifo);
    // An empty string means libdvdread logged nothing while reading the tables.
    EXPECT_EQ(complaints_, "");

    ASSERT_NE(ifo->first_play_pgc, nullptr);
    // The unary + promotes the small integer fields so gtest prints numbers rather than
    // characters.
    EXPECT_EQ(+ifo->first_play_pgc->command_tbl->nr_of_pre, 1);
    EXPECT_EQ(+ifo->first_play_pgc->nr_of_cells, 0);
    ASSERT_NE(ifo->tt_srpt, nullptr);
    ASSERT_EQ(+ifo->tt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(+ifo->tt_srpt->title[1].nr_of_angles, 2);
    EXPECT_EQ(+ifo->tt_srpt->title[0].pb_ty.multi_or_random_pgc_title, 1) << "p1 links on";
    ASSERT_NE(ifo->pgci_ut, nullptr);
    ASSERT_EQ(+ifo->pgci_ut->nr_of_lus, 1);
    const pgcit_t& menus = *ifo->pgci_ut->lu[0].pgcit;
    ASSERT_EQ(+menus.nr_of_pgci_srp, 1);
    EXPECT_EQ(menus.pgci_srp[0].entry_id, 0x82) << "entry chain of the title menu";
    EXPECT_EQ(+menus.pgci_srp[0].pgc->goup_pgc_nr, 1);
    EXPECT_EQ(+menus.pgci_srp[0].pgc->next_pgc_nr, 0);
    ASSERT_NE(ifo->menu_c_adt, nullptr);
    EXPECT_EQ(+ifo->menu_c_adt->nr_of_vobs, 1);
    // The menu VOB's cell ends at sector 4, and its first VOBU starts at sector 0.
    EXPECT_EQ(ifo->menu_c_adt->cell_adr_table[0].last_sector, 4u);
    ASSERT_NE(ifo->menu_vobu_admap, nullptr);
    EXPECT_EQ(ifo->menu_vobu_admap->vobu_start_sectors[0], 0u);
    ifoClose(ifo);
}

TEST_F(InformationFiles, TheTitleSetReadsAsPlanned) {
    ifo_handle_t* ifo = ifoOpenVTSI(dvd_, 1);
    ASSERT_NE(ifo, nullptr);
    testing::ExpectTitleSetTablesRead(ifo);
    EXPECT_EQ(complaints_, "");

    ASSERT_NE(ifo->vts_ptt_srpt, nullptr);
    ASSERT_EQ(+ifo->vts_ptt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(+ifo->vts_ptt_srpt->title[0].nr_of_ptts, 2);
    EXPECT_EQ(+ifo->vts_ptt_srpt->title[0].ptt[1].pgn, 2);
    EXPECT_EQ(+ifo->vts_ptt_srpt->title[1].ptt[0].pgcn, 2);

    ASSERT_NE(ifo->vts_pgcit, nullptr);
    ASSERT_EQ(+ifo->vts_pgcit->nr_of_pgci_srp, 2);
    const pgc_t& first = *ifo->vts_pgcit->pgci_srp[0].pgc;
    EXPECT_EQ(+first.nr_of_programs, 2);
    EXPECT_EQ(+first.nr_of_cells, 2);
    EXPECT_EQ(+first.next_pgc_nr, 2);
    EXPECT_EQ(+first.command_tbl->nr_of_cell, 2);
    // The second cell of the first chain covers sectors 20 to 39.
    EXPECT_EQ(first.cell_playback[1].first_sector, 20u);
    EXPECT_EQ(first.cell_playback[1].last_sector, 39u);
    EXPECT_EQ(+first.cell_position[1].cell_nr, 2);
    EXPECT_EQ(first.palette[0], 0x00EB8080u);
    EXPECT_EQ(first.subp_control[0], 0x82000000u) << "available, 4:3 stream 2";
    EXPECT_EQ(first.audio_control[0], 0x8000);
    const pgc_t& angles = *ifo->vts_pgcit->pgci_srp[1].pgc;
    EXPECT_EQ(+angles.cell_playback[0].block_mode, 1);
    EXPECT_EQ(+angles.cell_playback[1].block_mode, 3);
    EXPECT_EQ(+angles.cell_playback[1].block_type, 1);

    ASSERT_NE(ifo->vts_tmapt, nullptr);
    ASSERT_EQ(+ifo->vts_tmapt->nr_of_tmaps, 2);
    ASSERT_EQ(+ifo->vts_tmapt->tmap[0].nr_of_entries, 1) << "2 s at 1 s units (NTSC 1.001 s)";
    EXPECT_EQ(+ifo->vts_tmapt->tmap[0].tmu, 1);
    // Dropping the top bit compares only the sector number of the map entry.
    EXPECT_EQ(ifo->vts_tmapt->tmap[0].map_ent[0] & 0x7FFFFFFF, 20u);
    EXPECT_EQ(+ifo->vts_tmapt->tmap[1].nr_of_entries, 0);

    ASSERT_NE(ifo->vts_c_adt, nullptr);
    EXPECT_EQ(+ifo->vts_c_adt->nr_of_vobs, 3);
    ASSERT_NE(ifo->vts_vobu_admap, nullptr);
    const uint32_t sectors[] = {0, 10, 20, 30, 40, 50, 60, 70};
    // The bytes after the map's header hold one 4-byte start sector per VOBU: eight of them,
    // matching sizeof sectors (32).
    ASSERT_EQ(ifo->vts_vobu_admap->last_byte + 1 - VOBU_ADMAP_SIZE, sizeof sectors);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ifo->vts_vobu_admap->vobu_start_sectors[i], sectors[i]) << i;
    ASSERT_NE(ifo->pgci_ut, nullptr);
    EXPECT_EQ(+ifo->pgci_ut->lu[0].pgcit->pgci_srp[0].entry_id, 0x83) << "root menu";
    ifoClose(ifo);
}

}  // namespace
}  // namespace lumora
