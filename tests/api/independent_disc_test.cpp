// Discs built from ffmpeg-made media in NTSC 4:3 and PAL 16:9 ("lumora author", then "lumora
// build" on the script it wrote), judged by readers that share no code with ours: libdvdread's
// IFO and NAV readers, ffmpeg, lsdvd and dvdunauthor.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dvdread_checks.h"
#include "independent_discs.h"
#include "support/run_command.h"
#include "vob_decoding.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::kStandards;
using lumora::testing::Quoted;
using lumora::testing::RunCommand;
using lumora::testing::Shell;
using lumora::testing::Standard;
using namespace lumora::testing::dvdread;

/// The discs, made once for the whole program.
class IndependentDiscTest : public ::testing::TestWithParam<Standard> {
  protected:
    // The volume of this test's standard, or an empty path after a failure (already reported).
    static fs::path Volume() { return lumora::testing::IndependentDiscVolume(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Standards, IndependentDiscTest, ::testing::ValuesIn(kStandards),
                         [](const auto& info) { return std::string(info.param.name); });

// Each IFO read table by table: a table the header points at reads, one it leaves out is absent;
// nothing is logged, and the attributes and counts are the authored ones.
TEST_P(IndependentDiscTest, EveryIfoTableReadsWithoutAComplaint) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    Reader reader(volume);
    ASSERT_NE(reader.Dvd(), nullptr) << reader.Complaints();

    ifo_handle_t* vmg = ifoOpenVMGI(reader.Dvd());
    ASSERT_NE(vmg, nullptr) << reader.Complaints();
    const vmgi_mat_t& m = *vmg->vmgi_mat;
    EXPECT_EQ(ifoRead_FP_PGC(vmg), m.first_play_pgc != 0 ? 1 : 0);
    EXPECT_EQ(ifoRead_TT_SRPT(vmg), 1);
    EXPECT_EQ(ifoRead_PGCI_UT(vmg), m.vmgm_pgci_ut != 0 ? 1 : 0);
    EXPECT_EQ(ifoRead_PTL_MAIT(vmg), 1);
    EXPECT_EQ(ifoRead_VTS_ATRT(vmg), 1);
    EXPECT_EQ(ifoRead_TXTDT_MGI(vmg), 1);
    EXPECT_EQ(ifoRead_C_ADT(vmg), m.vmgm_c_adt != 0 ? 1 : 0);
    EXPECT_EQ(ifoRead_VOBU_ADMAP(vmg), m.vmgm_vobu_admap != 0 ? 1 : 0);
    ASSERT_NE(vmg->tt_srpt, nullptr);
    // The two clips are the two parts of the one title, played from a menu of the manager.
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 2);
    EXPECT_NE(vmg->first_play_pgc, nullptr);
    ASSERT_NE(vmg->vts_atrt, nullptr);
    EXPECT_EQ(vmg->vts_atrt->nr_of_vtss, m.vmg_nr_of_title_sets);
    // The manager's menu is a still of the disc's standard, 4:3, in MPEG-2.
    EXPECT_EQ(m.vmgm_video_attr.mpeg_version, 1);
    EXPECT_EQ(m.vmgm_video_attr.video_format, GetParam().videoFormat);
    EXPECT_EQ(m.vmgm_video_attr.display_aspect_ratio, 0);
    // The parental country and the text data unit of the script.
    ASSERT_NE(vmg->ptl_mait, nullptr);
    ASSERT_EQ(vmg->ptl_mait->nr_of_countries, 1);
    EXPECT_EQ(vmg->ptl_mait->countries[0].country_code, ('U' << 8) | 'S');
    EXPECT_EQ(vmg->ptl_mait->nr_of_vtss, m.vmg_nr_of_title_sets);
    ASSERT_NE(vmg->txtdt_mgi, nullptr);
    EXPECT_EQ(std::string(vmg->txtdt_mgi->disc_name, 12), "LUMORA DISC ");
    // libdvdread leaves this header in the disc's byte order.
    const uint16_t units = vmg->txtdt_mgi->nr_of_language_units;
    EXPECT_EQ(static_cast<uint16_t>(units >> 8 | units << 8), 1);

    for (int set = 1; set <= m.vmg_nr_of_title_sets; ++set) {
        SCOPED_TRACE("title set " + std::to_string(set));
        ifo_handle_t* vts = ifoOpenVTSI(reader.Dvd(), set);
        ASSERT_NE(vts, nullptr) << reader.Complaints();
        const vtsi_mat_t& t = *vts->vtsi_mat;
        EXPECT_EQ(ifoRead_VTS_PTT_SRPT(vts), 1);
        EXPECT_EQ(ifoRead_PGCIT(vts), 1);
        EXPECT_EQ(ifoRead_PGCI_UT(vts), t.vtsm_pgci_ut != 0 ? 1 : 0);
        EXPECT_EQ(ifoRead_VTS_TMAPT(vts), t.vts_tmapt != 0 ? 1 : 0);
        EXPECT_EQ(ifoRead_C_ADT(vts), t.vtsm_c_adt != 0 ? 1 : 0);
        EXPECT_EQ(ifoRead_VOBU_ADMAP(vts), t.vtsm_vobu_admap != 0 ? 1 : 0);
        EXPECT_EQ(ifoRead_TITLE_C_ADT(vts), 1);
        EXPECT_EQ(ifoRead_TITLE_VOBU_ADMAP(vts), 1);
        EXPECT_EQ(t.vts_video_attr.video_format, GetParam().videoFormat);
        EXPECT_EQ(t.vts_video_attr.display_aspect_ratio, GetParam().aspectCode);
        // 4:3 leaves the display mode unused; the wide title allows pan-scan and letterbox.
        EXPECT_EQ(t.vts_video_attr.permitted_df, GetParam().aspectCode != 0 ? 0 : 3);
        EXPECT_EQ(t.nr_of_vts_audio_streams, 1);
        EXPECT_EQ(t.vts_audio_attr[0].audio_format, 4) << "LPCM";
        EXPECT_EQ(t.vts_audio_attr[0].channels, 1) << "two channels";
        ASSERT_NE(vts->vts_pgcit, nullptr);
        for (int pgc = 0; pgc < vts->vts_pgcit->nr_of_pgci_srp; ++pgc) {
            const pgc_t* chain = vts->vts_pgcit->pgci_srp[pgc].pgc;
            ASSERT_NE(chain, nullptr);
            EXPECT_GT(chain->nr_of_cells, 0) << "chain " << pgc + 1;
            EXPECT_EQ(chain->audio_control[0] >> 15, 1) << "chain " << pgc + 1;
        }
        ifoClose(vts);
    }
    ifoClose(vmg);
    EXPECT_EQ(reader.Complaints(), "");
}

// Each VOBU_ADMAP entry is the sector of a NAV pack that names that sector.
TEST_P(IndependentDiscTest, EveryAddressMapEntryIsANavPackOfThatSector) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    Reader reader(volume);
    ASSERT_NE(reader.Dvd(), nullptr);
    const std::vector<VobsMap> maps = VobsMaps(reader.Dvd());
    ASSERT_GE(maps.size(), 2u);
    for (const VobsMap& map : maps) {
        const std::vector<uint8_t> vobs = ReadVobs(reader.Dvd(), map.set, map.domain);
        ASSERT_FALSE(vobs.empty()) << map.name;
        ASSERT_FALSE(map.admap.empty()) << map.name;
        EXPECT_EQ(map.admap.front(), 0u) << map.name;
        for (const uint32_t lbn : map.admap) {
            ASSERT_LT(size_t{lbn} * kSector, vobs.size()) << map.name << " entry " << lbn;
            const uint8_t* sector = vobs.data() + size_t{lbn} * kSector;
            ASSERT_TRUE(IsNavPack(sector)) << map.name << " sector " << lbn;
            dsi_t dsi{};
            navRead_DSI(&dsi, const_cast<uint8_t*>(sector) + DSI_START_BYTE);
            EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, lbn) << map.name;
        }
    }
    EXPECT_EQ(reader.Complaints(), "");
}

// Every NAV pack of every VOBS, read by libdvdread's NAV readers: no failed field check, LBNs
// name their own sector and ascend, each VOBU ends just before the next NAV pack, the
// next/previous VOBU pointers land on NAV packs, and the NAV packs are the address map's.
TEST_P(IndependentDiscTest, EveryNavPackIsConsistentWithItsNeighbours) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    Reader reader(volume);
    ASSERT_NE(reader.Dvd(), nullptr);
    for (const VobsMap& map : VobsMaps(reader.Dvd())) {
        SCOPED_TRACE(map.name);
        std::vector<uint8_t> vobs = ReadVobs(reader.Dvd(), map.set, map.domain);
        ASSERT_FALSE(vobs.empty());
        ASSERT_NO_FATAL_FAILURE(ExpectConsistentNavPacks(vobs, map));
    }
}

TEST_P(IndependentDiscTest, EveryVobDecodesWithoutAnError) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    const int vobs = lumora::testing::ExpectEveryVobDecodes(volume, "");
    EXPECT_GE(vobs, 2);
}

TEST_P(IndependentDiscTest, LsdvdShowsTheTitleAsAuthored) {
    if (!lumora::testing::CommandSucceeds("command -v lsdvd")) GTEST_SKIP() << "no lsdvd";
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    int status = -1;
    const std::string shown =
        RunCommand("lsdvd -x " + Quoted(volume) + " 2>/dev/null </dev/null", status);
    EXPECT_EQ(status, 0) << shown;
    const std::string size = "Width: 720, Height: " + std::to_string(GetParam().height);
    for (const std::string& expected :
         {std::string("Title: 01, Length: 00:00:04.000"), std::string(GetParam().lsdvdFormat),
          std::string(GetParam().lsdvdAspect), size, std::string("Number of Angles: 1"),
          std::string("Audio streams: 01"), std::string("Format: lpcm"),
          std::string("Frequency: 48000, Quantization: 16bit, Channels: 2")}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
    EXPECT_EQ(shown.find("Title: 02"), std::string::npos) << shown;
}

// dvdunauthor decodes every pre, post, cell and button command without a warning.
TEST_P(IndependentDiscTest, DvdunauthorDecodesEveryCommand) {
    if (!lumora::testing::CommandSucceeds("command -v dvdunauthor")) GTEST_SKIP();
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    const fs::path out = volume.parent_path().parent_path() / "unauthored";
    fs::create_directories(out);
    int status = -1;
    const std::string said =
        Shell("cd " + Quoted(out) + " && dvdunauthor " + Quoted(volume), status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("WARN"), std::string::npos) << said;
    std::ifstream in(out / "dvdauthor.xml");
    const std::string xml{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(xml.empty()) << said;
    EXPECT_EQ(xml.find("WARN"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("unknown"), std::string::npos) << xml;
    // The buttons jump to the parts of the title; the title's chains return to the menu.
    EXPECT_NE(xml.find("<button"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<post>"), std::string::npos) << xml;
}

}  // namespace
