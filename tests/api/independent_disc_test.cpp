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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dvdread_checks.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::RunCommand;
using namespace lumora::testing::dvdread;

/// One disc's picture standard and what the readers must show of it.
struct Standard {
    const char* name;
    int height;
    const char* rate;
    const char* aspect;
    int videoFormat;  // 0 NTSC, 1 PAL in the attribute record
    int aspectCode;   // 0 for 4:3, 3 for 16:9
    const char* lsdvdFormat;
    const char* lsdvdAspect;
};

void PrintTo(const Standard& standard, std::ostream* out) {
    *out << standard.name;
}

const Standard kStandards[] = {
    {"Ntsc43", 480, "30000/1001", "4:3", 0, 0, "Format: NTSC", "Aspect ratio: 4/3"},
    {"Pal169", 576, "25", "16:9", 1, 3, "Format: PAL", "Aspect ratio: 16/9"},
};

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string Shell(const std::string& command, int& status) {
    return RunCommand(command + " 2>&1 </dev/null", status);
}

// Makes the media with ffmpeg (one thread, so the bytes are the same everywhere): a menu picture
// with two buttons on a row, its 8-bit highlight, two clips of four seconds and a tone for each.
void MakeMedia(const Standard& standard, const fs::path& media) {
    fs::create_directories(media);
    const std::string size = "720x" + std::to_string(standard.height);
    const std::string ffmpeg = "ffmpeg -v error -nostdin -y -threads 1 ";
    const int y = standard.height - 120;
    auto boxes = [&](const std::string& colour) {
        return ",drawbox=x=40:y=" + std::to_string(y) + ":w=312:h=60:t=fill:color=" + colour +
               ",drawbox=x=368:y=" + std::to_string(y) + ":w=312:h=60:t=fill:color=" + colour;
    };
    std::vector<std::string> commands = {
        ffmpeg + "-f lavfi -i color=c=0x1c2a48:size=" + size + boxes("0x4a6fa5") +
            " -frames:v 1 -pix_fmt bgr24 " + Quoted(media / "menu.bmp"),
        ffmpeg + "-f lavfi -i color=c=black:size=" + size + boxes("white") +
            " -frames:v 1 -pix_fmt pal8 " + Quoted(media / "highlight.bmp"),
    };
    const std::pair<const char*, const char*> clips[] = {{"first", "testsrc"},
                                                         {"second", "smptebars"}};
    int tone = 440;
    for (const auto& [name, source] : clips) {
        const fs::path video = media / (std::string(name) + ".m2v");
        commands.push_back(ffmpeg + "-f lavfi -i " + source + "=size=" + size +
                           ":rate=" + standard.rate +
                           ":duration=4 -c:v mpeg2video -b:v 4M -maxrate 8M -bufsize 1835k "
                           "-g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -aspect " +
                           standard.aspect + " -f mpeg2video " + Quoted(video));
        // A stream ends with the sequence end code, which ffmpeg's raw output leaves out.
        commands.push_back("printf '\\000\\000\\001\\267' >>" + Quoted(video));
        commands.push_back(ffmpeg + "-f lavfi -i sine=frequency=" + std::to_string(tone) +
                           ":sample_rate=48000:duration=4 -ac 2 -c:a pcm_s16le " +
                           Quoted(media / (std::string(name) + ".wav")));
        tone += 220;
    }
    for (const std::string& command : commands) {
        int status = -1;
        const std::string said = Shell(command, status);
        ASSERT_EQ(status, 0) << command << "\n" << said;
    }
}

// Replaces the first text after a mark; false when either is missing.
bool ReplaceAfter(std::string& text, const std::string& mark, const std::string& from,
                  const std::string& to) {
    const size_t at = text.find(mark);
    const size_t found = at == std::string::npos ? at : text.find(from, at);
    if (found == std::string::npos) return false;
    text.replace(found, from.size(), to);
    return true;
}

// Gives the script "author" wrote what its arguments cannot say: a parental country (US, each
// level naming itself for the manager and the title set), a text data unit with the disc's
// name and a title's, the disc's id, and, for a wide title, pan-scan and letterbox allowed.
bool AddWhatAuthorLeavesOut(const fs::path& script, bool wide) {
    std::ifstream in(script);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    in.close();
    std::string levels;
    for (int level = 1; level <= 8; ++level)
        levels += std::string(level > 1 ? ", " : "") +
                  "{ PTL_ID_FLD_VMG = " + std::to_string(level) +
                  "; PTL_ID_FLD_VTS = [ vts1 = " + std::to_string(level) + " ]; }";
    // A country's table is named by its code's bytes low first: "SU" holds the levels of US.
    bool edited =
        ReplaceAfter(text, "VMG = ", "bpIDFirstPlayReference",
                     "hasTextDataManager = true; id = \"LUMORA DISC \"; bpIDFirstPlayReference") &&
        ReplaceAfter(text, "VMG = ", "initialHasPTL = false;",
                     "initialHasPTL = true; parentalCountries = [ \"US\" ];") &&
        ReplaceAfter(text, "VMG = ", "PTL_MAI = \n\t\t[];",
                     "PTL_MAI = [ SU = [ " + levels + " ] ];") &&
        ReplaceAfter(text, "VMG = ", "TXTDT_LU = \n\t\t[];",
                     "TXTDT_LU = [ en = { TXTDT_LCD = $656e; CHRS = 1; TXTDT_LU_SRP = [ "
                     "{ IDCD = 48; text = \"Lumora\"; }, { IDCD = 2; text = \"First\"; } ]; } ];");
    if (wide)
        edited = edited && ReplaceAfter(text, "TitleStreamAttributes", "displayMode = 3;",
                                        "displayMode = 0;");
    std::ofstream(script) << text;
    return edited;
}

/// The discs, made once for the whole program: "author" writes the script and a first volume;
/// "build" makes the volume the tests read from that script, edited.
class IndependentDiscTest : public ::testing::TestWithParam<Standard> {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "lumora-discs-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = new fs::path(pattern);
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*root_, ignored);
        delete root_;
        root_ = nullptr;
        built_.clear();
    }

    // The volume of this test's standard, or an empty path after a failure (already reported).
    static fs::path Volume() {
        const Standard& standard = GetParam();
        const auto known = built_.find(standard.name);
        if (known != built_.end()) return known->second;
        built_[standard.name] = fs::path();
        const fs::path folder = *root_ / standard.name;
        MakeMedia(standard, folder / "media");
        if (::testing::Test::HasFatalFailure()) return {};
        const fs::path m = folder / "media";
        std::string author = std::string(LUMORA_TOOL) + " author --menu " + Quoted(m / "menu.bmp") +
                             " --highlight " + Quoted(m / "highlight.bmp");
        for (const char* clip : {"first", "second"})
            author += " --title " + Quoted(m / (std::string(clip) + ".m2v")) + " --audio " +
                      Quoted(m / (std::string(clip) + ".wav"));
        int status = -1;
        std::string said = Shell(author + " --out " + Quoted(folder / "authored"), status);
        EXPECT_EQ(status, 0) << said;
        if (status != 0) return {};
        const fs::path script = folder / "authored" / "author.lmscript";
        EXPECT_TRUE(AddWhatAuthorLeavesOut(script, standard.aspectCode != 0));
        said = Shell(
            std::string(LUMORA_TOOL) + " build " + Quoted(script) + " " + Quoted(folder / "built"),
            status);
        EXPECT_EQ(status, 0) << said;
        if (status != 0) return {};
        return built_[standard.name] = folder / "built" / "DVDVolume";
    }

    static fs::path* root_;
    static std::map<std::string, fs::path> built_;
};

fs::path* IndependentDiscTest::root_ = nullptr;
std::map<std::string, fs::path> IndependentDiscTest::built_;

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
        const size_t sectors = vobs.size() / kSector;
        std::vector<uint32_t> navs;
        for (size_t lbn = 0; lbn < sectors; ++lbn)
            if (IsNavPack(vobs.data() + lbn * kSector)) navs.push_back(static_cast<uint32_t>(lbn));
        EXPECT_EQ(navs, map.admap);
        const std::set<uint32_t> navSet(navs.begin(), navs.end());

        StderrCapture capture;
        for (size_t i = 0; i < navs.size(); ++i) {
            uint8_t* sector = vobs.data() + size_t{navs[i]} * kSector;
            pci_t pci{};
            dsi_t dsi{};
            navRead_PCI(&pci, sector + kPciStart);
            navRead_DSI(&dsi, sector + DSI_START_BYTE);
            const std::string at = "NAV pack at " + std::to_string(navs[i]);
            EXPECT_EQ(pci.pci_gi.nv_pck_lbn, navs[i]) << at;
            EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, navs[i]) << at;
            const uint32_t end = i + 1 < navs.size() ? navs[i + 1] - 1 : sectors - 1;
            EXPECT_EQ(navs[i] + dsi.dsi_gi.vobu_ea, end) << at;
            const uint32_t next = dsi.vobu_sri.next_vobu & SRI_END_OF_CELL;
            if ((dsi.vobu_sri.next_vobu >> 31) != 0 && next != SRI_END_OF_CELL)
                EXPECT_TRUE(navSet.count(navs[i] + next)) << at << " next +" << next;
            const uint32_t prev = dsi.vobu_sri.prev_vobu & SRI_END_OF_CELL;
            if ((dsi.vobu_sri.prev_vobu >> 31) != 0 && prev != SRI_END_OF_CELL) {
                ASSERT_LE(prev, navs[i]) << at;
                EXPECT_TRUE(navSet.count(navs[i] - prev)) << at << " prev -" << prev;
            }
            // A VOBU's presentation starts no later than it ends.
            EXPECT_LE(pci.pci_gi.vobu_s_ptm, pci.pci_gi.vobu_e_ptm) << at;
        }
        EXPECT_EQ(capture.Release(), "");
    }
}

TEST_P(IndependentDiscTest, EveryVobDecodesWithoutAnError) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    int vobs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(volume / "VIDEO_TS")) {
        if (entry.path().extension() != ".VOB") continue;
        ++vobs;
        int status = -1;
        const std::string errors =
            Shell("ffmpeg -nostdin -v error -threads 1 -err_detect explode -i " +
                      Quoted(entry.path()) + " -f null -",
                  status);
        EXPECT_EQ(status, 0) << entry.path();
        EXPECT_EQ(errors, "") << entry.path();
    }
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
