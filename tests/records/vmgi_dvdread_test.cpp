// An independent reader judges a written "VIDEO_TS.IFO": the file is opened with libdvdread,
// which must accept it without a failed check and read back the values written.

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvdread_volume.h"
#include "records/vmgi.h"

namespace lumora {
namespace {

// Layout works in byte offsets. FillVideoManager divides them by this sector size before they are
// stored, and the test asserts that the written file ends on a multiple of it.
constexpr std::uint32_t kSector = 2048;

// A menu program chain of one program and one cell.
void FillMenuProgramChain(PGCI& pgc) {
    // SetBCD(12) stores the decimal 12 as BCD. The reader therefore reports playback_time.second
    // as 0x12.
    pgc.PGC_GI.PGC_PB_TM.seconds.SetBCD(12);
    // Read back unchanged as still_time 255.
    pgc.PGC_GI.PGC_NV_CTL.PGC_STILL_TM.Set(255);
    pgc.PGC_PGMAP.resize(1);
    // Each new element is attached to the chain that holds it before its fields are set. The same
    // order is used for the map, playback and position tables below.
    pgc.PGC_PGMAP[0].Attach(nullptr, &pgc);
    pgc.PGC_PGMAP[0].EN_CN.resize(1);
    pgc.PGC_PGMAP[0].EN_CN[0].Attach();
    // Program 1 begins at cell 1, read back as program_map[0] == 1.
    pgc.PGC_PGMAP[0].EN_CN[0].cell.Set(1);
    pgc.C_PBIT.resize(1);
    pgc.C_PBIT[0].Attach(nullptr, &pgc);
    pgc.C_PBIT[0].C_PBI.resize(1);
    C_PBI& cell = pgc.C_PBIT[0].C_PBI[0];
    cell.Attach();
    cell.Clear();
    cell.C_PBTM.seconds.SetBCD(12);
    // The last VOBU starts at sector 3 and the cell ends at sector 9. These match the second
    // VOBU_AD entry (3) and the cell address table's C_EA (9), so every table describes the same
    // ten menu sectors.
    cell.C_LVOBU_SA.Set(3);
    cell.C_LVOBU_EA.Set(9);
    pgc.C_POSIT.resize(1);
    pgc.C_POSIT[0].Attach(nullptr, &pgc);
    pgc.C_POSIT[0].C_POSI.resize(1);
    pgc.C_POSIT[0].C_POSI[0].Attach();
    // VOB 1, cell 1 matches the single CPI entry of the menu cell address table.
    pgc.C_POSIT[0].C_POSI[0].C_VOB_IDN.Set(1);
    pgc.C_POSIT[0].C_POSI[0].C_IDN.Set(1);
}

// Fills a video manager as the navigation builder does: size the vectors, attach and clear each
// new element, set its fields, lay the root out, then turn table offsets into sectors.
void FillVideoManager(VMGI& vmgi) {
    vmgi.Attach();
    vmgi.Clear();
    VMGI_MAT& mat = vmgi.VMGI_MAT;
    testing::Stamp(mat.VMG_ID, "DVDVIDEO-VMG");
    mat.VLMS_ID.VLMS_Ns.Set(1);
    mat.VLMS_ID.VLM_NO.Set(1);
    // Read back as vmg_nr_of_title_sets 1.
    mat.VTS_Ns.SetCount(1);
    mat.VMGM_V_ATR.compressionMode.Set(1);

    mat.FP_PGCI.resize(1);
    PGCI& first_play = mat.FP_PGCI[0];
    first_play.Attach(nullptr, &mat);
    first_play.Clear();
    first_play.PGC_CMDT.resize(1);
    PGC_CMDT& commands = first_play.PGC_CMDT[0];
    commands.Attach(nullptr, &first_play);
    commands.PRE_CMD.resize(1);
    commands.PRE_CMD[0].Attach();
    // The command is eight bytes, stored high byte first. The test reads back byte 0 as 0x30 and
    // byte 5 as 0x01.
    commands.PRE_CMD[0].command.Set64(0x3002000000010000ull);  // jump to title 1
    // An end address is the offset of the table's last byte. An 8-byte header plus one 8-byte
    // pre-command gives 8 + 8 - 1 = 15.
    commands.PGC_CMDTI.PGC_CMDT_EA.Set(8 * 1 + 7);

    vmgi.TT_SRPT.TT_SRP.resize(1);
    TT_SRP& title = vmgi.TT_SRPT.TT_SRP[0];
    title.Attach(nullptr, &vmgi.TT_SRPT);
    title.Clear();
    title.PTT_Ns.Set(3);
    title.VTS_TTN.Set(1);
    // The reader reports this value as title_set_sector 40.
    title.VTS_SA.Set(40);
    // An 8-byte table header plus one 12-byte search pointer gives an end address of 8 + 12 - 1 =
    // 19.
    vmgi.TT_SRPT.TT_SRPTI.TT_SRPT_EA.Set(8 + 12 - 1);

    vmgi.VMGM_PGCI_UT.resize(1);
    VMGM_PGCI_UT& menus = vmgi.VMGM_PGCI_UT[0];
    menus.Attach();
    menus.VMGM_LU_SRP.resize(1);
    menus.VMGM_LU.resize(1);
    menus.VMGM_LU_SRP[0].Attach(nullptr, &menus);
    menus.VMGM_LU_SRP[0].LCD.Set(0x656E);
    menus.VMGM_LU_SRP[0].VMGM_EXST.titleMenu.Set(1);
    VMGM_LU& unit = menus.VMGM_LU[0];
    unit.Attach(nullptr, &menus);
    unit.VMGM_PGCI_SRP.resize(1);
    unit.VMGM_PGCI_SRP[0].Attach(nullptr, &unit);
    unit.VMGM_PGCI_SRP[0].VMGM_PGC_CAT.entry.Set(1);
    // The reader combines the entry flag (0x80) with menu id 2 into entry_id 0x82.
    unit.VMGM_PGCI_SRP[0].VMGM_PGC_CAT.menuId.Set(2);
    unit.PGCI.resize(1);
    unit.PGCI[0].Attach(nullptr, &unit);
    unit.PGCI[0].Clear();
    FillMenuProgramChain(unit.PGCI[0]);

    vmgi.VTS_ATRT.VTS_ATR_SRP.resize(1);
    vmgi.VTS_ATRT.VTS_ATR.resize(1);
    vmgi.VTS_ATRT.VTS_ATR_SRP[0].Attach(nullptr, &vmgi.VTS_ATRT);
    VTS_ATR& attributes = vmgi.VTS_ATRT.VTS_ATR[0];
    attributes.Attach(nullptr, &vmgi.VTS_ATRT);
    attributes.Clear();
    // The attribute record's end address is relative to its own start, so it is its size minus
    // one.
    attributes.VTS_ATR_EA.Set(VTS_ATR::kSize - 1);
    attributes.VTS_ATRI.VTS_V_ATR.compressionMode.Set(1);
    attributes.VTS_ATRI.VTS_AST_Ns.SetCount(1);
    // Read back as audio_format 4, with the language code and the single channel also checked
    // below.
    attributes.VTS_ATRI.VTS_AST_ATRT.streams[0].codingMode.Set(4);
    attributes.VTS_ATRI.VTS_AST_ATRT.streams[0].languageType.Set(1);
    attributes.VTS_ATRI.VTS_AST_ATRT.streams[0].languageCode.Set(0x656E);
    attributes.VTS_ATRI.VTS_AST_ATRT.streams[0].channels.Set(1);

    vmgi.VMGM_C_ADT.resize(1);
    VMGM_C_ADT& cells = vmgi.VMGM_C_ADT[0];
    cells.Attach();
    cells.C_ADTI.VOB_Ns.Set(1);
    cells.CPI.resize(1);
    cells.CPI[0].Attach(nullptr, &cells);
    cells.CPI[0].C_VOB_IDN.Set(1);
    cells.CPI[0].C_IDN.Set(1);
    cells.CPI[0].C_EA.Set(9);

    vmgi.VMGM_VOBU_ADMAP.resize(1);
    VMGM_VOBU_ADMAP& vobus = vmgi.VMGM_VOBU_ADMAP[0];
    vobus.Attach();
    vobus.VOBU_AD.resize(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        vobus.VOBU_AD[i].Attach(nullptr, &vobus);
        // Sector starts 0 and 3 give a map of a 4-byte header plus two 4-byte entries. Its end
        // address is therefore 2 * 4 + 3 = 11.
        vobus.VOBU_AD[i].VOBU_SA.Set(3 * i);
    }

    // Layout returns the whole file's length in bytes and leaves each table's start field holding
    // a byte offset from the file start. Everything below depends on those offsets, so it must
    // come after this call.
    const std::uint32_t file_bytes = vmgi.Layout(0, nullptr);
    // End addresses and sectors are the navigation builder's; this is what it stores.
    menus.VMGM_LU_SRP[0].VMGM_LU_SA.Set(VMGM_PGCI_UT::kSize + 8);
    // The pointer lies past the language unit header and its single 8-byte search pointer.
    unit.VMGM_PGCI_SRP[0].VMGM_PGCI_SA.Set(VMGM_LU::kSize + 8);
    // Size(0) measures the unit from its own start, so Size(0) - 1 is the unit-relative end
    // address.
    unit.VMGM_LUI.VMGM_LU_EA.Set(unit.Size(0) - 1);
    menus.VMGM_PGCI_UTI.VMGM_PGCI_UT_EA.Set(menus.Size(0) - 1);
    // The attribute table header is followed by one 4-byte search pointer.
    vmgi.VTS_ATRT.VTS_ATR_SRP[0].VTS_ATR_SA.Set(VTS_ATRT::kSize + 4);
    vmgi.VTS_ATRT.VTS_ATRTI.VTS_ATRT_EA.Set(vmgi.VTS_ATRT.Size(0) - 1);
    // These starts are turned from byte offsets into sectors. FP_PGCI_SA is left out and keeps the
    // byte offset Layout gave it inside the management block. Running Layout again would undo the
    // conversion.
    for (BSPAtom* start : {&mat.TT_SRPT_SA, &mat.VMGM_PGCI_UT_SA, &mat.VTS_ATRT_SA,
                           &mat.VMGM_C_ADT_SA, &mat.VMGM_VOBU_ADMAP_SA})
        start->Set(start->Get() / kSector);
    mat.VMGI_MAT_EA.Set(mat.Size(0) - 1);
    // Counted in sectors. For a 6-sector file, VMGI_EA is 5 and the menu objects start at sector
    // 6.
    mat.VMGI_EA.Set(file_bytes / kSector - 1);
    // The information file's sectors are counted twice, plus 10 menu object sectors. A 6-sector
    // file gives 2 * 6 + 10 - 1 = 21.
    mat.VMG_EA.Set(2 * (file_bytes / kSector) + 10 - 1);
    mat.VMGM_VOBS_SA.Set(file_bytes / kSector);
}

TEST(VideoManagerFile, LibdvdreadReadsBackWhatWasWritten) {
    const std::filesystem::path volume = testing::FreshVolume("records_vmgi_dvdread");

    VMGI vmgi;
    FillVideoManager(vmgi);
    MemorySink sink;
    // False writes the stored fields as they are. True would lay the root out again and turn the
    // sector values back into byte offsets.
    vmgi.Write(sink, false);
    ASSERT_EQ(sink.Position() % kSector, 0u);
    testing::WriteInformationFile(volume, "VIDEO_TS", sink);

    std::string complaints;
    dvd_logger_cb logger{testing::CollectComplaint};
    // The logger appends each message it receives to complaints. That string is the private
    // pointer here, and the check after the tables are read requires it to stay empty.
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
    ASSERT_NE(dvd, nullptr);
    // ifoOpen reads every table of the manager and refuses the file when a mandatory one fails;
    // the tables are then read one by one on a handle that holds only the management table.
    ifo_handle_t* whole = ifoOpen(dvd, 0);
    // EXPECT rather than ASSERT, so the per-table checks below still run when the whole-file open
    // is refused.
    EXPECT_NE(whole, nullptr);
    if (whole != nullptr) ifoClose(whole);
    ifo_handle_t* ifo = ifoOpenVMGI(dvd);
    ASSERT_NE(ifo, nullptr);
    testing::ExpectManagerTablesRead(ifo);
    EXPECT_EQ(complaints, "");

    // The records are packed: fields are compared as values (+), never bound to a reference at
    // an address their type may not have.
    EXPECT_EQ(+ifo->vmgi_mat->vmg_nr_of_title_sets, 1);
    EXPECT_EQ(+ifo->vmgi_mat->disc_side, 1);
    // FillVideoManager sets neither the version nor the disc side. Clear leaves 0x10 and 0x01
    // there, as the cleared management table test shows.
    EXPECT_EQ(+ifo->vmgi_mat->specification_version, 0x10);
    ASSERT_NE(+ifo->first_play_pgc, nullptr);
    ASSERT_NE(+ifo->first_play_pgc->command_tbl, nullptr);
    ASSERT_EQ(+ifo->first_play_pgc->command_tbl->nr_of_pre, 1);
    EXPECT_EQ(+ifo->first_play_pgc->command_tbl->pre_cmds[0].bytes[0], 0x30);
    EXPECT_EQ(+ifo->first_play_pgc->command_tbl->pre_cmds[0].bytes[5], 0x01);

    ASSERT_NE(+ifo->tt_srpt, nullptr);
    ASSERT_EQ(+ifo->tt_srpt->nr_of_srpts, 1);
    EXPECT_EQ(+ifo->tt_srpt->title[0].nr_of_angles, 1);
    EXPECT_EQ(+ifo->tt_srpt->title[0].nr_of_ptts, 3);
    EXPECT_EQ(+ifo->tt_srpt->title[0].title_set_nr, 1);
    EXPECT_EQ(+ifo->tt_srpt->title[0].title_set_sector, 40u);

    ASSERT_NE(+ifo->pgci_ut, nullptr);
    ASSERT_EQ(+ifo->pgci_ut->nr_of_lus, 1);
    EXPECT_EQ(+ifo->pgci_ut->lu[0].lang_code, 0x656E);
    const pgcit_t* menus = ifo->pgci_ut->lu[0].pgcit;
    ASSERT_EQ(menus->nr_of_pgci_srp, 1);
    // Entry flag 0x80 plus menu id 2.
    EXPECT_EQ(menus->pgci_srp[0].entry_id, 0x82);
    const pgc_t* menu = menus->pgci_srp[0].pgc;
    EXPECT_EQ(menu->nr_of_programs, 1);
    EXPECT_EQ(menu->nr_of_cells, 1);
    EXPECT_EQ(menu->playback_time.second, 0x12);
    EXPECT_EQ(menu->playback_time.frame_u, 0xC0);
    EXPECT_EQ(menu->still_time, 255);
    EXPECT_EQ(menu->program_map[0], 1);
    EXPECT_EQ(menu->cell_playback[0].last_sector, 9u);
    EXPECT_EQ(menu->cell_position[0].vob_id_nr, 1);

    ASSERT_NE(+ifo->vts_atrt, nullptr);
    ASSERT_EQ(+ifo->vts_atrt->nr_of_vtss, 1);
    const vts_attributes_t& set = ifo->vts_atrt->vts[0];
    EXPECT_EQ(+set.nr_of_vtstt_audio_streams, 1);
    EXPECT_EQ(+set.vtstt_audio_attr[0].audio_format, 4);
    EXPECT_EQ(+set.vtstt_audio_attr[0].lang_code, 0x656E);
    EXPECT_EQ(+set.vtstt_audio_attr[0].channels, 1);
    EXPECT_EQ(+set.vtstt_vobs_video_attr.mpeg_version, 1);

    ASSERT_NE(+ifo->menu_c_adt, nullptr);
    EXPECT_EQ(+ifo->menu_c_adt->cell_adr_table[0].last_sector, 9u);
    ASSERT_NE(+ifo->menu_vobu_admap, nullptr);
    // Two 4-byte sector entries after a 4-byte header end at byte 11.
    EXPECT_EQ(+ifo->menu_vobu_admap->last_byte, 2 * 4 + 3u);
    EXPECT_EQ(+ifo->menu_vobu_admap->vobu_start_sectors[1], 3u);

    ifoClose(ifo);
    DVDClose(dvd);
    // The volume is removed only when every ASSERT passed. An earlier failure returns before this
    // line.
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace lumora
