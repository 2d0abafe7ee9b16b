// Writes the four DVD-Audio information files as the navigation builder fills them and has an
// independent reader, written from the DVD-Audio tables alone, check them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "dvd_audio_test_tools.h"
#include "record_builders.h"
#include "records/amgi.h"
#include "records/asvsi.h"
#include "records/atsi.h"
#include "records/sappt.h"

namespace lumora {
namespace {

using testing::Add;
using testing::AddMany;

// Copies one character per field until the text ends or all K fields are used; no terminator is
// written, and fields past the text keep their value.
template <std::size_t K>
void StoreText(std::array<BSPAtom, K>& fields, const char* text) {
    for (std::size_t i = 0; i < K && text[i] != '\0'; ++i)
        fields[i].Set(static_cast<unsigned char>(text[i]));
}

// The last sector of a file of n bytes.
std::uint32_t LastSector(std::uint32_t n) {
    // Exact multiples of 2048 end one sector earlier: 4096 gives 1, 4097 gives 2, and 0 gives 0.
    return n / 2048 - (n != 0 && n % 2048 == 0 ? 1 : 0);
}

void Save(const std::filesystem::path& path, const std::vector<Byte>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A fatal assertion here returns only from Save; the calling test keeps running.
    ASSERT_TRUE(out.good()) << path;
}

// Builds the audio manager information. Both title search tables get three titles with 2, 3 and 4
// tracks. There is one menu language unit coded 0x656E with two program chains: the first has a
// cell and the second has two pre-commands. One text language holds two item pointers and five
// items. It then lays the tree out, fills in the addresses and writes it.
std::vector<Byte> AudioManagerFile() {
    AMGI amgi;
    amgi.Attach();
    amgi.Clear();
    AMGI_MAT& mat = amgi.AMGI_MAT;
    for (std::uint32_t t = 0; t < 3; ++t) {
        ATT_SRP& title = Add(amgi.ATT_SRPT.ATT_SRP, &amgi.ATT_SRPT);
        title.trackCount.Set(2 + t);
        title.titleSetNumber.Set(1);
        title.titleNumber.Set(t + 1);
        AOTT_SRP& audio = Add(amgi.AOTT_SRPT.AOTT_SRP, &amgi.AOTT_SRPT);
        audio.trackCount.Set(2 + t);
        audio.titleSetNumber.Set(1);
        audio.titleNumber.Set(t + 1);
    }
    AMGM_PGCI_UT& menus = Add(amgi.AMGM_PGCI_UT, &amgi);
    Add(menus.AMGM_LU_SRP, &menus).LCD.Set(0x656E);
    AMGM_LU& unit = Add(menus.AMGM_LU, &menus);
    AddMany(unit.AMGM_PGCI_SRP, 2, &unit);
    AddMany(unit.PGCI, 2, &unit);
    PGCI& first_menu = unit.PGCI[0];
    PGC_PGMAP& program_map = Add(first_menu.PGC_PGMAP, &first_menu);
    Add(program_map.EN_CN, &program_map).cell.Set(1);
    C_PBIT& playback = Add(first_menu.C_PBIT, &first_menu);
    Add(playback.C_PBI, &playback);
    C_POSIT& positions = Add(first_menu.C_POSIT, &first_menu);
    Add(positions.C_POSI, &positions);
    PGC_CMDT& commands = Add(unit.PGCI[1].PGC_CMDT, &unit.PGCI[1]);
    AddMany(commands.PRE_CMD, 2, &commands);
    ATXTDT_MG& text = Add(amgi.ATXTDT_MG, &amgi);
    Add(text.ATXTDT_LU_SRP, &text);
    ATXTDT_LU& language = Add(text.ATXTDT_LU, &text);
    AddMany(language.IT_ATXT_SRP, 2, &language);
    AddMany(language.IT_ATXT, 5, &language);

    // Layout runs before any address is filled in, because the addresses below come from the sizes
    // and offsets it settles.
    const std::uint32_t size = amgi.Layout(0, nullptr);
    // What the navigation builder stores after the layout: identifiers, end addresses, sector
    // numbers and the start offsets within the tables.
    StoreText(mat.AMG_ID, "DVDAUDIO-AMG");
    mat.AMGI_EA.Set(LastSector(size));
    mat.AMG_EA.Set(2 * LastSector(size) + 17);
    mat.AMGI_MAT_EA.Set(2047);
    mat.VERN.version.Set(0x11);
    mat.ATT_SRPT_SA.Set(1);
    // The second search table starts in the sector after the first one ends; the first starts at
    // sector 1, so a first table of 2048 bytes or less puts the second at sector 2.
    mat.AOTT_SRPT_SA.Set(1 + LastSector(amgi.ATT_SRPT.Size(0)) + 1);
    // Dividing by 2048 turns the byte offset the layout left in these fields into a sector number,
    // so 6144 becomes 3.
    mat.AMGM_PGCI_UT_SA.Set(mat.AMGM_PGCI_UT_SA.Get() / 2048);
    mat.ATXTDT_MG_SA.Set(mat.ATXTDT_MG_SA.Get() / 2048);
    // End addresses name the table's last byte counted from its own start, hence Size(0) - 1.
    amgi.ATT_SRPT.ATT_SRPTI.endAddress.Set(amgi.ATT_SRPT.Size(0) - 1);
    amgi.AOTT_SRPT.AOTT_SRPTI.endAddress.Set(amgi.AOTT_SRPT.Size(0) - 1);
    commands.PGC_CMDTI.PGC_CMDT_EA.Set(commands.Size(0) - 1);
    menus.AMGM_PGCI_UTI.AMGM_PGCI_UT_EA.Set(menus.Size(0) - 1);
    menus.AMGM_LU_SRP[0].AMGM_LU_SA.Set(8 + 8);
    unit.AMGM_LUI.AMGM_LU_EA.Set(unit.Size(0) - 1);
    // Program chains begin 24 bytes into the unit; Size(start) returns the offset just past a
    // chain, which becomes the next chain's start.
    std::uint32_t chain = 8 + 8 * 2;
    for (std::size_t i = 0; i < 2; ++i) {
        unit.AMGM_PGCI_SRP[i].AMGM_PGCI_SA.Set(chain);
        chain = unit.PGCI[i].Size(chain);
    }
    StoreText(text.ATXTDT_MGI.identifier, "DVDATXTDT-MG");
    text.ATXTDT_MGI.ATXTDT_MG_EA.Set(text.Size(0) - 1);
    text.ATXTDT_LU_SRP[0].ATXTDT_LU_SA.Set(20 + 8);
    language.searchPointerStart.Set(46);
    // The two item pointer offsets come out as 12 and 15.
    for (std::size_t i = 0; i < 2; ++i) language.IT_ATXT_SRP[i].IT_ATXT_SA.Set(4 + 8 + 3 * i);
    MemorySink sink;
    amgi.Write(sink, false);
    return sink.Bytes();
}

// Builds the play pointer table: three tracks of group 1 covering sectors 100 to 149, 150 to 199
// and 200 to 249, with the first and second sector equal.
std::vector<Byte> PlayPointerFile() {
    SAPPT table;
    table.Attach();
    table.Clear();
    StoreText(table.SAPPTI.identifier, "DVDAUDIOSAPP");
    for (std::uint32_t t = 0; t < 3; ++t) {
        SAPP& entry = Add(table.SAPP, &table);
        entry.groupNumber.Set(1);
        entry.trackNumber.Set(t + 1);
        entry.firstSector.Set(100 + 50 * t);
        entry.secondSector.Set(100 + 50 * t);
        entry.lastSector.Set(149 + 50 * t);
    }
    MemorySink sink;
    // The table is written eight times in a row; the damage test alters one byte well past the
    // first copy and expects the reader to notice that the copies differ.
    for (int copy = 0; copy < 8; ++copy) table.Write(sink, true);
    return sink.Bytes();
}

// Builds the title set information with three program chains shaped by their program, cell and
// still counts; only the first, with three stills, gets a still table.
std::vector<Byte> TitleSetFile() {
    ATSI atsi;
    atsi.Attach();
    atsi.Clear();
    ATS_PGCIT& chains = atsi.ATS_PGCIT;
    const struct {
        std::size_t programs, cells, stills;
    } shapes[] = {{2, 2, 3}, {1, 1, 0}, {3, 4, 0}};
    for (const auto& shape : shapes) {
        Add(chains.ATS_PGCI_SRP, &chains);
        ATS_PGC& pgc = Add(chains.ATS_PGC, &chains);
        AddMany(pgc.ATS_PGIT.ATS_PGI, shape.programs, &pgc.ATS_PGIT);
        AddMany(pgc.ATS_C_PBIT.ATS_C_PBI, shape.cells, &pgc.ATS_C_PBIT);
        if (shape.stills == 0) continue;
        ATS_ASV_PBIT& table = Add(pgc.ATS_ASV_PBIT, &pgc);
        AddMany(table.ATS_PG_ASV_PBI_SRP, shape.programs, &table);
        AddMany(table.ATS_ASV_PBI, shape.stills, &table);
    }
    const std::uint32_t size = atsi.Layout(0, nullptr);
    ATSI_MAT& mat = atsi.ATSI_MAT;
    StoreText(mat.ATS_ID, "DVDAUDIO-ATS");
    mat.ATSI_EA.Set(LastSector(size));
    mat.ATS_EA.Set(2 * LastSector(size) + 17 + 1000);
    mat.ATSI_MAT_EA.Set(2047);
    // The audio objects begin in the sector after the information file's last sector.
    mat.ATST_AOBS_SA.Set(LastSector(size) + 1);
    mat.ATS_PGCIT_SA.Set(1);
    chains.ATS_PGCITI.ATS_PGCIT_EA.Set(chains.Size(0) - 1);
    // The first chain starts past 8 bytes plus one 8-byte pointer per chain: 32 bytes for three
    // chains.
    std::uint32_t at = 8 + 8 * static_cast<std::uint32_t>(chains.ATS_PGC.size());
    for (std::size_t i = 0; i < chains.ATS_PGC.size(); ++i) {
        ATS_PGC& pgc = chains.ATS_PGC[i];
        chains.ATS_PGCI_SRP[i].ATS_PGC_SA.Set(at);
        chains.ATS_PGCI_SRP[i].ATS_PGC_CAT.entry.Set(1);
        chains.ATS_PGCI_SRP[i].ATS_PGC_CAT.titleNumber.Set(static_cast<std::uint32_t>(i + 1));
        at = pgc.Size(at);
        const auto programs = static_cast<std::uint32_t>(pgc.ATS_PGIT.ATS_PGI.size());
        pgc.ATS_PGC_GI.programsStart.Set(16);
        // Cell data follows 20 bytes per program after byte 16: 56 for two programs and 76 for
        // three.
        pgc.ATS_PGC_GI.cellsStart.Set(16 + 20 * programs);
        std::uint32_t cell = 1;
        // Entry cells count up from 1, so the third chain's three programs enter at cells 1 to 3,
        // and cell 4 is no program's entry.
        for (ATS_PGI& program : pgc.ATS_PGIT.ATS_PGI) program.entryCell.Set(cell++);
        for (ATS_ASV_PBIT& table : pgc.ATS_ASV_PBIT) {
            // The first program shows every still; the others show none.
            const auto stills = static_cast<std::uint32_t>(table.ATS_ASV_PBI.size());
            for (std::size_t p = 0; p < table.ATS_PG_ASV_PBI_SRP.size(); ++p) {
                ATS_PG_ASV_PBI_SRP& pointer = table.ATS_PG_ASV_PBI_SRP[p];
                // For two programs and three stills, the first pointer covers 12 to 41, and the
                // second starts and ends at 42, just past the stills.
                const std::uint32_t first = 6 * programs + (p == 0 ? 0 : 10 * stills);
                pointer.firstStill.Set(first);
                pointer.lastStillEnd.Set(p == 0 ? first + 10 * stills - 1 : first);
            }
        }
    }
    MemorySink sink;
    atsi.Write(sink, false);
    return sink.Bytes();
}

// Builds the still set information: three units of 2, 5 and 1 stills numbered from 1, 3 and 8,
// with map offsets that restart at 0 and rise by 40 within each unit.
std::vector<Byte> StillSetFile() {
    ASVSI set;
    set.Attach();
    set.Clear();
    ASVUI& info = set.ASVUI;
    StoreText(info.identifier, "DVDAUDIOASVS");
    const std::uint32_t counts[] = {2, 5, 1};
    std::uint32_t first = 1;
    for (std::size_t u = 0; u < 3; ++u) {
        info.ASVU_GI[u].stillCount.Set(counts[u]);
        info.ASVU_GI[u].firstStill.Set(first);
        for (std::uint32_t s = 0; s < counts[u]; ++s) Add(set.ASV_ADMAP, &set).SetOffset(40 * s);
        first += counts[u];
    }
    info.ASVU_Ns.SetCount(3);
    const std::uint32_t size = set.Layout(0, nullptr);
    // The still objects start in the sector after the information file.
    info.vobStartSector.Set(LastSector(size) + 1);
    MemorySink sink;
    set.Write(sink, false);
    return sink.Bytes();
}

class DvdAudioFiles : public ::testing::Test {
  protected:
    // Writes all four files anew; the damage test calls it before each change, so only one damaged
    // byte is on disk at a time.
    void WriteAll() {
        Save(folder.Path() / "AUDIO_TS.IFO", AudioManagerFile());
        Save(folder.Path() / "AUDIO_PP.IFO", PlayPointerFile());
        Save(folder.Path() / "ATS_01_0.IFO", TitleSetFile());
        Save(folder.Path() / "AUDIO_SV.IFO", StillSetFile());
    }

    // Runs the Python reader on the folder with stderr merged into stdout, returning the report
    // and setting status from the command.
    std::string Check(int& status) {
        return testing::RunCommand(std::string("python3 '") + LUMORA_DVD_AUDIO_READER + "' '" +
                                       folder.Path().string() + "' 2>&1",
                                   status);
    }

    testing::TempFolder folder;
};

TEST_F(DvdAudioFiles, IndependentReaderAcceptsEveryWrittenFile) {
    WriteAll();
    int status = 0;
    const std::string report = Check(status);
    EXPECT_EQ(status, 0) << report;
    // The reader must print a line of the form name: ok for each of the four files.
    for (const char* file : {"AUDIO_TS.IFO", "AUDIO_PP.IFO", "ATS_01_0.IFO", "AUDIO_SV.IFO"})
        EXPECT_NE(report.find(std::string(file) + ": ok"), std::string::npos) << report;
}

// The reader is a judge only if it notices damage: each fault below must make it fail.
TEST_F(DvdAudioFiles, IndependentReaderNoticesDamagedFiles) {
    const struct {
        const char* file;
        std::size_t at;
        Byte value;
    } faults[] = {
        {"AUDIO_TS.IFO", 2048 + 1, 4},          // title count without its pointer
        {"AUDIO_TS.IFO", 2048 + 100, 1},        // a byte in the padding
        {"AUDIO_TS.IFO", 6144 + 16 + 7, 0},     // menu language unit end address
        {"AUDIO_TS.IFO", 8192 + 28 + 3, 0x30},  // text language unit end address
        {"AUDIO_PP.IFO", 16384 * 5 + 13, 2},    // one copy differs
        {"ATS_01_0.IFO", 2048 + 8 + 7, 9},      // a program chain start moved
        {"AUDIO_SV.IFO", 96, 3},                // unit still counts no longer match the map
    };
    for (const auto& fault : faults) {
        WriteAll();
        const std::filesystem::path path = folder.Path() / fault.file;
        std::vector<Byte> bytes = testing::ReadFile(path);
        // ASSERT_LT stops the test if a file is shorter than the damage offset, before any byte is
        // written there.
        ASSERT_LT(fault.at, bytes.size());
        bytes[fault.at] = fault.value;
        Save(path, bytes);
        int status = 0;
        const std::string report = Check(status);
        // Any nonzero status counts as the reader noticing the damage.
        EXPECT_NE(status, 0) << fault.file << " byte " << fault.at << "\n" << report;
    }
}

}  // namespace
}  // namespace lumora
