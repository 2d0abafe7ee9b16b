// The multi-stream disc (two title sets, chapters, LPCM and AC-3 audio, two subpicture streams,
// two angles, a manager menu of buttons, a parental country, text data) judged by readers that
// share no code with ours: libdvdread's IFO and NAV readers, ffmpeg and lsdvd.
#include "multi_stream_disc.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dvdread_checks.h"
#include "support/run_command.h"
#include "vob_decoding.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::MultiStreamDiscPlan;
using lumora::testing::RunCommand;
using namespace lumora::testing::dvdread;

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

uint16_t LanguageCode(const char* code) {
    return static_cast<uint16_t>(code[0] << 8 | code[1]);
}

int Bcd(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

/// The disc, made once for the whole program.
class MultiStreamDiscTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "lumora-multi-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = new fs::path(pattern);
        log_ = new std::string;
        volume_ = new fs::path(lumora::testing::BuildMultiStreamDisc(*folder_, *log_));
    }
    static void TearDownTestSuite() {
        if (folder_ != nullptr) {
            std::error_code ignored;
            fs::remove_all(*folder_, ignored);
        }
        delete folder_;
        delete log_;
        delete volume_;
        folder_ = nullptr;
        log_ = nullptr;
        volume_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(volume_, nullptr);
        ASSERT_FALSE(volume_->empty()) << *log_;
    }

    static fs::path* folder_;
    static std::string* log_;
    static fs::path* volume_;
};

fs::path* MultiStreamDiscTest::folder_ = nullptr;
std::string* MultiStreamDiscTest::log_ = nullptr;
fs::path* MultiStreamDiscTest::volume_ = nullptr;

// The manager: two title sets, title 1 of two parts in set 1, title 2 of two angles in set 2,
// the title menu with its two buttons, the parental country and the text data.
TEST_F(MultiStreamDiscTest, TheManagerReadsAsAuthored) {
    using Plan = MultiStreamDiscPlan;
    Reader reader(*volume_);
    ASSERT_NE(reader.Dvd(), nullptr) << reader.Complaints();
    ifo_handle_t* vmg = ifoOpenVMGI(reader.Dvd());
    ASSERT_NE(vmg, nullptr) << reader.Complaints();
    const vmgi_mat_t& m = *vmg->vmgi_mat;
    EXPECT_EQ(ifoRead_FP_PGC(vmg), 1);
    EXPECT_EQ(ifoRead_TT_SRPT(vmg), 1);
    EXPECT_EQ(ifoRead_PGCI_UT(vmg), 1);
    EXPECT_EQ(ifoRead_PTL_MAIT(vmg), 1);
    EXPECT_EQ(ifoRead_VTS_ATRT(vmg), 1);
    EXPECT_EQ(ifoRead_TXTDT_MGI(vmg), 1);
    EXPECT_EQ(ifoRead_C_ADT(vmg), 1);
    EXPECT_EQ(ifoRead_VOBU_ADMAP(vmg), 1);
    EXPECT_EQ(m.vmg_nr_of_title_sets, 2);

    ASSERT_NE(vmg->tt_srpt, nullptr);
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 2);
    const title_info_t& feature = vmg->tt_srpt->title[0];
    EXPECT_EQ(feature.title_set_nr, 1);
    EXPECT_EQ(feature.vts_ttn, 1);
    EXPECT_EQ(feature.nr_of_ptts, Plan::kFeatureChapters);
    EXPECT_EQ(feature.nr_of_angles, 1);
    const title_info_t& angles = vmg->tt_srpt->title[1];
    EXPECT_EQ(angles.title_set_nr, 2);
    EXPECT_EQ(angles.vts_ttn, 1);
    EXPECT_EQ(angles.nr_of_ptts, 1);
    EXPECT_EQ(angles.nr_of_angles, Plan::kAngles);

    // The title menu of language "en" is the manager's one menu, a still of its standard.
    ASSERT_NE(vmg->pgci_ut, nullptr);
    ASSERT_EQ(vmg->pgci_ut->nr_of_lus, 1);
    EXPECT_EQ(vmg->pgci_ut->lu[0].lang_code, LanguageCode("en"));
    const pgcit_t* menus = vmg->pgci_ut->lu[0].pgcit;
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->nr_of_pgci_srp, 1);
    EXPECT_EQ(menus->pgci_srp[0].entry_id, 0x82) << "entry chain of the title menu";
    EXPECT_EQ(m.vmgm_video_attr.mpeg_version, 1);
    EXPECT_EQ(m.vmgm_video_attr.video_format, 0);
    EXPECT_EQ(m.vmgm_video_attr.display_aspect_ratio, 0);
    EXPECT_EQ(m.nr_of_vmgm_subp_streams, 1);

    ASSERT_NE(vmg->ptl_mait, nullptr);
    ASSERT_EQ(vmg->ptl_mait->nr_of_countries, 1);
    EXPECT_EQ(vmg->ptl_mait->countries[0].country_code, LanguageCode(Plan::kCountry));
    EXPECT_EQ(vmg->ptl_mait->nr_of_vtss, 2);
    ASSERT_NE(vmg->vts_atrt, nullptr);
    EXPECT_EQ(vmg->vts_atrt->nr_of_vtss, 2);
    // Level n of each of the three tables (manager, title sets 1 and 2) holds the script's n;
    // libdvdread turns the disc's order (level 8 first) into one indexed by level - 1.
    for (int table = 0; table <= 2; ++table)
        for (int level = 1; level <= 8; ++level)
            EXPECT_EQ(vmg->ptl_mait->countries[0].pf_ptl_mai[table][level - 1], level)
                << "table " << table << " level " << level;
    ASSERT_NE(vmg->txtdt_mgi, nullptr);
    EXPECT_EQ(std::string(vmg->txtdt_mgi->disc_name, 12), Plan::kDiscId);
    // libdvdread leaves this header in the disc's byte order.
    const uint16_t units = vmg->txtdt_mgi->nr_of_language_units;
    EXPECT_EQ(static_cast<uint16_t>(units >> 8 | units << 8), 1);
    ifoClose(vmg);
    EXPECT_EQ(reader.Complaints(), "");
}

// The menu's first NAV pack carries its two buttons: button n jumps to title n.
TEST_F(MultiStreamDiscTest, TheMenuButtonsJumpToBothTitles) {
    Reader reader(*volume_);
    ASSERT_NE(reader.Dvd(), nullptr);
    std::vector<uint8_t> vobs = ReadVobs(reader.Dvd(), 0, DVD_READ_MENU_VOBS);
    ASSERT_GE(vobs.size(), size_t{kSector});
    ASSERT_TRUE(IsNavPack(vobs.data()));
    pci_t pci{};
    StderrCapture capture;
    navRead_PCI(&pci, vobs.data() + kPciStart);
    EXPECT_EQ(capture.Release(), "");
    ASSERT_EQ(pci.hli.hl_gi.btn_ns, MultiStreamDiscPlan::kButtons);
    for (int n = 0; n < MultiStreamDiscPlan::kButtons; ++n) {
        SCOPED_TRACE("button " + std::to_string(n + 1));
        const vm_cmd_t& command = pci.hli.btnit[n].cmd;
        // JumpTT: 30 02 00 00 00 TT 00 00.
        EXPECT_EQ(command.bytes[0], 0x30);
        EXPECT_EQ(command.bytes[1], 0x02);
        EXPECT_EQ(command.bytes[5], n + 1);
    }
}

// Each title set's tables read without a complaint and hold the authored streams, parts,
// angles and palettes.
TEST_F(MultiStreamDiscTest, EachTitleSetReadsAsAuthored) {
    using Plan = MultiStreamDiscPlan;
    Reader reader(*volume_);
    ASSERT_NE(reader.Dvd(), nullptr);
    for (int set = 1; set <= 2; ++set) {
        SCOPED_TRACE("title set " + std::to_string(set));
        ifo_handle_t* vts = ifoOpenVTSI(reader.Dvd(), set);
        ASSERT_NE(vts, nullptr) << reader.Complaints();
        const vtsi_mat_t& t = *vts->vtsi_mat;
        EXPECT_EQ(ifoRead_VTS_PTT_SRPT(vts), 1);
        EXPECT_EQ(ifoRead_PGCIT(vts), 1);
        // The title sets have no menus: libdvdread accepts their absent menu tables.
        EXPECT_EQ(t.vtsm_vobs, 0u);
        EXPECT_EQ(ifoRead_PGCI_UT(vts), 1);
        EXPECT_EQ(vts->pgci_ut, nullptr);
        EXPECT_EQ(ifoRead_VTS_TMAPT(vts), 1);
        EXPECT_EQ(ifoRead_C_ADT(vts), 1);
        EXPECT_EQ(ifoRead_VOBU_ADMAP(vts), 1);
        EXPECT_EQ(ifoRead_TITLE_C_ADT(vts), 1);
        EXPECT_EQ(ifoRead_TITLE_VOBU_ADMAP(vts), 1);
        EXPECT_EQ(t.vts_video_attr.video_format, 0);
        EXPECT_EQ(t.vts_video_attr.display_aspect_ratio, 0);
        ASSERT_NE(vts->vts_ptt_srpt, nullptr);
        ASSERT_EQ(vts->vts_ptt_srpt->nr_of_srpts, 1);
        ASSERT_NE(vts->vts_pgcit, nullptr);
        ASSERT_EQ(vts->vts_pgcit->nr_of_pgci_srp, 1);
        const pgc_t* chain = vts->vts_pgcit->pgci_srp[0].pgc;
        ASSERT_NE(chain, nullptr);
        // The title's time map steps through its VOBUs: each entry starts one.
        ASSERT_NE(vts->vts_tmapt, nullptr);
        ASSERT_EQ(vts->vts_tmapt->nr_of_tmaps, 1);
        const vts_tmap_t& map = vts->vts_tmapt->tmap[0];
        EXPECT_GT(map.tmu, 0);
        EXPECT_GT(map.nr_of_entries, 0);
        ASSERT_NE(vts->vts_vobu_admap, nullptr);
        const std::vector<uint32_t> admap = AdmapEntries(vts->vts_vobu_admap);
        const std::set<uint32_t> vobus(admap.begin(), admap.end());
        for (int e = 0; e < map.nr_of_entries; ++e)
            EXPECT_EQ(vobus.count(map.map_ent[e] & 0x7FFFFFFF), 1u) << "time map entry " << e;
        if (set == 1) {
            // Two parts, each a program of its own; LPCM "en" and AC-3 "fr"; "en" and "de"
            // subpictures, both available in the chain under their own numbers.
            EXPECT_EQ(vts->vts_ptt_srpt->title[0].nr_of_ptts, Plan::kFeatureChapters);
            EXPECT_EQ(chain->nr_of_programs, Plan::kFeatureChapters);
            EXPECT_EQ(Bcd(chain->playback_time.second), 6);
            ASSERT_EQ(t.nr_of_vts_audio_streams, 2);
            EXPECT_EQ(t.vts_audio_attr[0].audio_format, 4) << "LPCM";
            EXPECT_EQ(t.vts_audio_attr[0].quantization, 0) << "16 bits";
            EXPECT_EQ(t.vts_audio_attr[1].audio_format, 0) << "AC-3";
            ASSERT_EQ(t.nr_of_vts_subp_streams, 2);
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE("stream " + std::to_string(k + 1));
                EXPECT_EQ(t.vts_audio_attr[k].lang_type, 1);
                EXPECT_EQ(t.vts_audio_attr[k].lang_code, LanguageCode(Plan::kAudioLanguages[k]));
                EXPECT_EQ(t.vts_audio_attr[k].sample_frequency, 0) << "48 kHz";
                EXPECT_EQ(t.vts_audio_attr[k].channels, 1) << "two channels";
                EXPECT_EQ(t.vts_subp_attr[k].lang_code,
                          LanguageCode(Plan::kSubpictureLanguages[k]));
                EXPECT_EQ(chain->audio_control[k] >> 15, 1);
                EXPECT_EQ((chain->audio_control[k] >> 8) & 7, k);
                EXPECT_EQ(chain->subp_control[k] >> 31, 1u);
                EXPECT_EQ((chain->subp_control[k] >> 24) & 0x1F, static_cast<uint32_t>(k));
            }
            for (int k = 0; k < 4; ++k) EXPECT_EQ(chain->palette[k], Plan::kTitlePalette[k]);
        } else {
            // One program of one angle block: two cells of block type "angle", first and last.
            EXPECT_EQ(vts->vts_ptt_srpt->title[0].nr_of_ptts, 1);
            EXPECT_EQ(chain->nr_of_programs, 1);
            EXPECT_EQ(Bcd(chain->playback_time.second), 4);
            EXPECT_EQ(t.nr_of_vts_audio_streams, 1);
            EXPECT_EQ(t.vts_audio_attr[0].audio_format, 4) << "LPCM";
            EXPECT_EQ(t.nr_of_vts_subp_streams, 0);
            ASSERT_EQ(chain->nr_of_cells, Plan::kAngles);
            EXPECT_EQ(chain->cell_playback[0].block_type, 1);
            EXPECT_EQ(chain->cell_playback[0].block_mode, 1);
            EXPECT_EQ(chain->cell_playback[1].block_type, 1);
            EXPECT_EQ(chain->cell_playback[1].block_mode, 3);
            // Angle n plays VOB n of the title set.
            EXPECT_EQ(chain->cell_position[0].vob_id_nr, 1);
            EXPECT_EQ(chain->cell_position[1].vob_id_nr, 2);
        }
        ifoClose(vts);
    }
    EXPECT_EQ(reader.Complaints(), "");
}

// Each VOBU_ADMAP entry is the sector of a NAV pack that names that sector, and the NAV packs
// are the map's; each VOBU ends just before the next NAV pack and its neighbour pointers land
// on NAV packs (in an angle block: on the packs of its own angle).
TEST_F(MultiStreamDiscTest, EveryAddressMapEntryIsAConsistentNavPack) {
    Reader reader(*volume_);
    ASSERT_NE(reader.Dvd(), nullptr);
    const std::vector<VobsMap> maps = VobsMaps(reader.Dvd());
    ASSERT_EQ(maps.size(), 3u) << "the manager's menu and two title sets' titles";
    for (const VobsMap& map : maps) {
        SCOPED_TRACE(map.name);
        std::vector<uint8_t> vobs = ReadVobs(reader.Dvd(), map.set, map.domain);
        ASSERT_FALSE(vobs.empty());
        ASSERT_FALSE(map.admap.empty());
        ASSERT_NO_FATAL_FAILURE(ExpectConsistentNavPacks(vobs, map));
    }
    EXPECT_EQ(reader.Complaints(), "");
}

// ifoOpen reads every table of each IFO at once, and its backup, without a complaint.
TEST_F(MultiStreamDiscTest, EveryIfoOpensWhole) {
    Reader reader(*volume_);
    ASSERT_NE(reader.Dvd(), nullptr);
    for (int ifo = 0; ifo <= 2; ++ifo) {
        SCOPED_TRACE("IFO " + std::to_string(ifo));
        ifo_handle_t* opened = ifoOpen(reader.Dvd(), ifo);
        ASSERT_NE(opened, nullptr) << reader.Complaints();
        ifoClose(opened);
    }
    EXPECT_EQ(reader.Complaints(), "");
}

// ffprobe finds title 1's streams under their DVD stream ids, each subpicture at its time and
// for its length.
TEST_F(MultiStreamDiscTest, TheFeatureVobHoldsEveryStreamAtItsTime) {
    using Plan = MultiStreamDiscPlan;
    int status = -1;
    const std::string shown = RunCommand(
        "ffprobe -v error -analyzeduration 100M -probesize 100M -show_entries "
        "stream=id,codec_name,start_time -of compact=p=0:nk=1 " +
            Quoted(*volume_ / "VIDEO_TS" / "VTS_01_1.VOB") + " 2>&1 </dev/null",
        status);
    ASSERT_EQ(status, 0) << shown;
    std::map<std::string, std::pair<std::string, double>> streams;
    std::istringstream lines(shown);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string codec, id, start;
        if (std::getline(fields, codec, '|') && std::getline(fields, id, '|') &&
            std::getline(fields, start, '|'))
            streams[id] = {codec, std::stod(start)};
    }
    ASSERT_EQ(streams.count("0x1e0"), 1u) << shown;
    EXPECT_EQ(streams["0x1e0"].first, "mpeg2video");
    EXPECT_EQ(streams["0xa0"].first, "pcm_dvd") << shown;
    EXPECT_EQ(streams["0x81"].first, "ac3") << shown;
    const double video = streams["0x1e0"].second;
    for (int k = 0; k < 2; ++k) {
        const std::string id = k == 0 ? "0x20" : "0x21";
        EXPECT_EQ(streams[id].first, "dvd_subtitle") << id << "\n" << shown;
        // Shown from the first field at or after the authored time.
        EXPECT_NEAR(streams[id].second - video, Plan::kSubpictureStarts[k] + 0.02, 0.025) << id;
    }
    // Each subpicture unit shows from its start and stops after its seconds.
    const std::string units = RunCommand(
        "ffprobe -v error -analyzeduration 100M -probesize 100M -select_streams s -show_frames "
        "-show_entries subtitle=start_display_time,end_display_time -of compact=p=0:nk=1 " +
            Quoted(*volume_ / "VIDEO_TS" / "VTS_01_1.VOB") + " 2>&1 </dev/null",
        status);
    ASSERT_EQ(status, 0) << units;
    std::istringstream unitLines(units);
    int count = 0;
    while (std::getline(unitLines, line)) {
        if (line.empty()) continue;
        ++count;
        const size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        EXPECT_EQ(std::stoi(line.substr(0, bar)), 0) << line;
        // Display control times count units of 1024 / 90000 s.
        EXPECT_NEAR(std::stoi(line.substr(bar + 1)), Plan::kSubpictureSeconds * 1000, 12) << line;
    }
    EXPECT_EQ(count, 2) << units;
}

// Every VOB decodes, each audio stream of it too.
TEST_F(MultiStreamDiscTest, EveryVobDecodesWithoutAnError) {
    const int vobs = lumora::testing::ExpectEveryVobDecodes(*volume_, "-map 0:v -map 0:a?");
    EXPECT_EQ(vobs, 3) << "VIDEO_TS.VOB, VTS_01_1.VOB, VTS_02_1.VOB";
}

TEST_F(MultiStreamDiscTest, LsdvdShowsTheTitlesAsAuthored) {
    if (!lumora::testing::CommandSucceeds("command -v lsdvd")) GTEST_SKIP() << "no lsdvd";
    int status = -1;
    const std::string shown =
        RunCommand("lsdvd -x " + Quoted(*volume_) + " 2>/dev/null </dev/null", status);
    EXPECT_EQ(status, 0) << shown;
    const size_t second = shown.find("Title: 02");
    ASSERT_NE(second, std::string::npos) << shown;
    const std::string one = shown.substr(0, second);
    const std::string two = shown.substr(second);
    for (const char* expected :
         {"Title: 01, Length: 00:00:06.000 Chapters: 02, Cells: 02, Audio streams: 02, "
          "Subpictures: 02",
          "Number of Angles: 1", "Format: NTSC", "Aspect ratio: 4/3",
          "Audio: 1, Language: en - English, Format: lpcm , Frequency: 48000, Quantization: "
          "16bit, Channels: 2",
          "Audio: 2, Language: fr - Francais, Format: ac3, Frequency: 48000",
          "Subtitle: 01, Language: en - English", "Subtitle: 02, Language: de - Deutsch",
          "Chapter: 01, Length: 00:00:03.000, Start Cell: 01",
          "Chapter: 02, Length: 00:00:03.000, Start Cell: 02",
          "Palette: 108080 eb8080 5af050 913622"}) {
        EXPECT_NE(one.find(expected), std::string::npos) << expected << "\n" << one;
    }
    for (const char* expected : {"Title: 02, Length: 00:00:04.000 Chapters: 01",
                                 "Number of Angles: 2", "Audio streams: 01", "Subpictures: 00"}) {
        EXPECT_NE(two.find(expected), std::string::npos) << expected << "\n" << two;
    }
    EXPECT_EQ(shown.find("Title: 03"), std::string::npos) << shown;
}

}  // namespace
