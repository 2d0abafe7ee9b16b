// An independent reader judges a written "VTS_01_0.IFO": libdvdread opens the title set,
// reads each table without a failed check and agrees on the values written.

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvdread_volume.h"
#include "records/vtsi.h"

namespace lumora {
namespace {

constexpr std::uint32_t kSector = 2048;

// The returned reference is valid only until the same vector grows again.
template <class T>
T& Add(std::vector<T>& elements, BSPMolecule* holder) {
    elements.emplace_back();
    elements.back().Attach(nullptr, holder);
    elements.back().Clear();
    return elements.back();
}

// A program chain of `cells` cells, one program per cell, cell n covering sectors 10n..10n+9.
void FillProgramChain(PGCI& pgc, std::uint32_t cells) {
    pgc.PGC_GI.PGC_PB_TM.seconds.SetBCD(30);
    PGC_PGMAP& map = Add(pgc.PGC_PGMAP, &pgc);
    C_PBIT& playback = Add(pgc.C_PBIT, &pgc);
    C_POSIT& positions = Add(pgc.C_POSIT, &pgc);
    for (std::uint32_t n = 1; n <= cells; ++n) {
        // One program per cell, so chain 1 reports three programs and chain 2 reports two.
        Add(map.EN_CN, &map).cell.Set(n);
        C_PBI& cell = Add(playback.C_PBI, &playback);
        cell.C_PBTM.seconds.SetBCD(10);
        cell.C_FVOBU_SA.Set(10 * (n - 1));
        cell.C_LVOBU_SA.Set(10 * (n - 1) + 5);
        // For n = 2 the cell ends at sector 19, as the reader reports for chain 2's second cell.
        cell.C_LVOBU_EA.Set(10 * (n - 1) + 9);
        C_POSI& position = Add(positions.C_POSI, &positions);
        position.C_VOB_IDN.Set(1);
        position.C_IDN.Set(n);
    }
}

// Fills a title set as the navigation builder does: size and fill the tables, lay the root
// out, then store the end addresses, search pointers and sectors that follow.
void FillTitleSet(VTSI& vtsi) {
    vtsi.Attach();
    vtsi.Clear();
    VTSI_MAT& mat = vtsi.VTSI_MAT;
    testing::Stamp(mat.VTS_ID, "DVDVIDEO-VTS");
    mat.VTS_ATRI.VTS_V_ATR.compressionMode.Set(1);
    mat.VTS_ATRI.VTSM_V_ATR.compressionMode.Set(1);

    // Two titles: chapters at programs 1, 2, 3 of chain 1 and 1, 2 of chain 2.
    VTS_PTT_SRPT& ptt = vtsi.VTS_PTT_SRPT;
    for (std::uint32_t title = 1; title <= 2; ++title) {
        Add(ptt.TTU_SRP, &ptt);
        TTU& unit = Add(ptt.TTU, &ptt);
        // Title t gets 4 - t chapters: three for title 1 and two for title 2. The table's last
        // byte is then 8 + 8 + 4 * 5 - 1 = 35.
        for (std::uint32_t chapter = 1; chapter <= 4 - title; ++chapter) {
            PTT_SRP& part = Add(unit.PTT_SRP, &unit);
            part.PGCN.Set(title);
            part.PGN.Set(chapter);
        }
    }

    VTS_PGCIT& titles = vtsi.VTS_PGCIT;
    for (std::uint32_t title = 1; title <= 2; ++title) {
        VTS_PGCI_SRP& pointer = Add(titles.VTS_PGCI_SRP, &titles);
        pointer.VTS_PGC_CAT.entry.Set(1);
        // The reader combines the entry flag with title number 2 into entry_id 0x82.
        pointer.VTS_PGC_CAT.titleNumber.Set(title);
        FillProgramChain(Add(titles.PGCI, &titles), 4 - title);
    }

    VTSM_PGCI_UT& menus = Add(vtsi.VTSM_PGCI_UT, &vtsi);
    VTSM_LU_SRP& language = Add(menus.VTSM_LU_SRP, &menus);
    language.LCD.Set(0x656E);
    // Read back as exists 0x80. With menu id 3 the menu's entry_id becomes 0x83.
    language.VTSM_EXST.rootMenu.Set(1);
    VTSM_LU& unit = Add(menus.VTSM_LU, &menus);
    VTSM_PGCI_SRP& root = Add(unit.VTSM_PGCI_SRP, &unit);
    root.VTSM_PGC_CAT.entry.Set(1);
    root.VTSM_PGC_CAT.menuId.Set(3);
    FillProgramChain(Add(unit.PGCI, &unit), 1);

    VTS_TMAPT& maps = Add(vtsi.VTS_TMAPT, &vtsi);
    for (std::uint32_t title = 1; title <= 2; ++title) {
        Add(maps.VTS_TMAP_SRP, &maps);
        VTS_TMAP& map = Add(maps.VTS_TMAP, &maps);
        map.TMU.Set(10);
        // Title 1 gets five entries and title 2 gets none. Entry 3 starts at sector 21 and carries
        // the discontinuity bit, so it reads back as 0x80000000 | 21.
        for (std::uint32_t i = 0; i < 5 * (2 - title); ++i) {
            MAP_EN& entry = Add(map.MAP_ENT.MAP_EN, &map);
            entry.VOBU_SA.Set(7 * i);
            entry.discontinuity.Set(i == 3);
        }
    }

    VTSM_C_ADT& menuCells = Add(vtsi.VTSM_C_ADT, &vtsi);
    menuCells.C_ADTI.VOB_Ns.Set(1);
    CPI& menuCell = Add(menuCells.CPI, &menuCells);
    menuCell.C_VOB_IDN.Set(1);
    menuCell.C_IDN.Set(1);
    menuCell.C_EA.Set(9);
    VTSM_VOBU_ADMAP& menuVobus = Add(vtsi.VTSM_VOBU_ADMAP, &vtsi);
    Add(menuVobus.VOBU_AD, &menuVobus).VOBU_SA.Set(0);

    vtsi.VTS_C_ADT.C_ADTI.VOB_Ns.Set(1);
    // Three title cells of ten sectors each, covering 0..29. The reader reports the table's last
    // byte as 8 + 3 * 12 - 1 = 43 and the third start sector as 20.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        CPI& cell = Add(vtsi.VTS_C_ADT.CPI, &vtsi.VTS_C_ADT);
        cell.C_VOB_IDN.Set(1);
        cell.C_IDN.Set(n);
        cell.C_SA.Set(10 * (n - 1));
        cell.C_EA.Set(10 * (n - 1) + 9);
    }
    for (std::uint32_t i = 0; i < 6; ++i)
        Add(vtsi.VTS_VOBU_ADMAP.VOBU_AD, &vtsi.VTS_VOBU_ADMAP).VOBU_SA.Set(5 * i);

    const std::uint32_t file_bytes = vtsi.Layout(0, nullptr);

    // Chain 1 follows the table header and two 8-byte search pointers. Size(at) returns the offset
    // just past a chain laid at at, which becomes the next chain's start.
    std::uint32_t at = VTS_PGCIT::kSize + 8 * 2;
    for (std::size_t i = 0; i < 2; ++i) {
        titles.VTS_PGCI_SRP[i].VTS_PGCI_SA.Set(at);
        at = titles.PGCI[i].Size(at);
    }
    // Each end address is measured from its own table's start, so Size(0) - 1 is used.
    titles.VTS_PGCITI.VTS_PGCIT_EA.Set(titles.Size(0) - 1);
    root.VTSM_PGCI_SA.Set(VTSM_LU::kSize + 8);
    unit.VTSM_LUI.VTSM_LU_EA.Set(unit.Size(0) - 1);
    language.VTSM_LU_SA.Set(VTSM_PGCI_UT::kSize + 8);
    menus.VTSM_PGCI_UTI.VTSM_PGCI_UT_EA.Set(menus.Size(0) - 1);
    maps.VTS_TMAPTI.VTS_TMAPT_EA.Set(maps.Size(0) - 1);
    // Time maps follow the table header and two 4-byte search pointers, and are chained in the
    // same way as the program chains.
    at = VTS_TMAPT::kSize + 4 * 2;
    for (std::size_t i = 0; i < 2; ++i) {
        maps.VTS_TMAP_SRP[i].VTS_TMAP_SA.Set(at);
        at = maps.VTS_TMAP[i].Size(at);
    }

    // All eight start fields are converted to sectors only after every byte-based value above has
    // been computed from them.
    for (BSPAtom* start :
         {&mat.VTS_PTT_SRPT_SA, &mat.VTS_PGCIT_SA, &mat.VTSM_PGCI_UT_SA, &mat.VTS_TMAPT_SA,
          &mat.VTSM_C_ADT_SA, &mat.VTSM_VOBU_ADMAP_SA, &mat.VTS_C_ADT_SA, &mat.VTS_VOBU_ADMAP_SA})
        start->Set(start->Get() / kSector);
    const std::uint32_t ifo_sectors = file_bytes / kSector;
    // The reader reports this value as vtsi_last_byte 2047.
    mat.VTSI_MAT_EA.Set(VTSI_MAT::kSize - 1);
    mat.VTSI_EA.Set(ifo_sectors - 1);
    mat.VTSM_VOBS_SA.Set(ifo_sectors);
    mat.VTSTT_VOBS_SA.Set(ifo_sectors + 10);
    // The information file is counted twice, with 10 menu sectors and the 30 title sectors covered
    // by the three cells.
    mat.VTS_EA.Set(2 * ifo_sectors + 10 + 30 - 1);
}

TEST(TitleSetFile, LibdvdreadReadsBackWhatWasWritten) {
    const std::filesystem::path volume = testing::FreshVolume("records_vtsi_dvdread");

    VTSI vtsi;
    FillTitleSet(vtsi);
    MemorySink sink;
    vtsi.Write(sink, false);
    ASSERT_EQ(sink.Position() % kSector, 0u);
    testing::WriteInformationFile(volume, "VTS_01_0", sink);

    std::string complaints;
    dvd_logger_cb logger{testing::CollectComplaint};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
    ASSERT_NE(dvd, nullptr);
    // Title set 1 is the "VTS_01_0" file written above.
    ifo_handle_t* ifo = ifoOpenVTSI(dvd, 1);
    ASSERT_NE(ifo, nullptr);
    testing::ExpectTitleSetTablesRead(ifo);
    EXPECT_EQ(complaints, "");

    ASSERT_NE(ifo->vtsi_mat, nullptr);
    // The identifier is compared over its 12 bytes with no terminator, the length Stamp wrote.
    EXPECT_EQ(std::string(ifo->vtsi_mat->vts_identifier, 12), "DVDVIDEO-VTS");
    EXPECT_EQ(ifo->vtsi_mat->specification_version, 0x10);
    EXPECT_EQ(ifo->vtsi_mat->vtsi_last_byte, 2047u);
    EXPECT_EQ(ifo->vtsi_mat->vts_video_attr.mpeg_version, 1);

    ASSERT_NE(ifo->vts_ptt_srpt, nullptr);
    ASSERT_EQ(ifo->vts_ptt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(ifo->vts_ptt_srpt->last_byte, 8u + 8 + 4 * 5 - 1);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[0].nr_of_ptts, 3);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[1].nr_of_ptts, 2);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[0].ptt[2].pgn, 3);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[1].ptt[1].pgcn, 2);

    ASSERT_NE(ifo->vts_pgcit, nullptr);
    ASSERT_EQ(ifo->vts_pgcit->nr_of_pgci_srp, 2);
    EXPECT_EQ(ifo->vts_pgcit->pgci_srp[1].entry_id, 0x82);
    EXPECT_EQ(ifo->vts_pgcit->pgci_srp[0].pgc->nr_of_programs, 3);
    EXPECT_EQ(ifo->vts_pgcit->pgci_srp[1].pgc->nr_of_cells, 2);
    EXPECT_EQ(ifo->vts_pgcit->pgci_srp[1].pgc->cell_playback[1].last_sector, 19u);

    ASSERT_NE(ifo->pgci_ut, nullptr);
    ASSERT_EQ(ifo->pgci_ut->nr_of_lus, 1);
    EXPECT_EQ(ifo->pgci_ut->lu[0].lang_code, 0x656E);
    EXPECT_EQ(ifo->pgci_ut->lu[0].exists, 0x80);
    EXPECT_EQ(ifo->pgci_ut->lu[0].pgcit->pgci_srp[0].entry_id, 0x83);

    ASSERT_NE(ifo->vts_tmapt, nullptr);
    ASSERT_EQ(ifo->vts_tmapt->nr_of_tmaps, 2);
    EXPECT_EQ(ifo->vts_tmapt->tmap[0].tmu, 10);
    ASSERT_EQ(ifo->vts_tmapt->tmap[0].nr_of_entries, 5);
    EXPECT_EQ(ifo->vts_tmapt->tmap[0].map_ent[3], 0x80000000u | 21);
    EXPECT_EQ(ifo->vts_tmapt->tmap[1].nr_of_entries, 0);

    ASSERT_NE(ifo->menu_c_adt, nullptr);
    EXPECT_EQ(ifo->menu_c_adt->cell_adr_table[0].last_sector, 9u);
    ASSERT_NE(ifo->menu_vobu_admap, nullptr);
    EXPECT_EQ(ifo->menu_vobu_admap->last_byte, 7u);
    ASSERT_NE(ifo->vts_c_adt, nullptr);
    EXPECT_EQ(ifo->vts_c_adt->last_byte, 12u * 3 + 7);
    EXPECT_EQ(ifo->vts_c_adt->cell_adr_table[2].start_sector, 20u);
    ASSERT_NE(ifo->vts_vobu_admap, nullptr);
    EXPECT_EQ(ifo->vts_vobu_admap->last_byte, 4u * 6 + 3);
    EXPECT_EQ(ifo->vts_vobu_admap->vobu_start_sectors[5], 25u);

    ifoClose(ifo);
    DVDClose(dvd);
    // Reached only when every ASSERT passed. An earlier failure returns with the volume left in
    // place.
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace lumora
