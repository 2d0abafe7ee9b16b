// How the discs built from ffmpeg-made media navigate, judged by readers that share no code with
// ours: libdvdnav plays the menu's buttons, dvdunauthor decodes every command, lsdvd prints the
// palettes.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "independent_discs.h"
#include "multi_stream_disc.h"
#include "support/dvdnav_walker.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::kStandards;
using lumora::testing::Quoted;
using lumora::testing::Shell;
using lumora::testing::Standard;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Commands as dvdunauthor prints them, on one line: comments dropped, entities decoded, runs of
// white space made one space.
std::string Collapse(const std::string& text) {
    static const std::regex comment(R"(<!--[\s\S]*?-->)");
    static const std::regex space(R"(\s+)");
    std::string plain = std::regex_replace(text, comment, " ");
    for (const auto& [entity, character] :
         {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (size_t at = plain.find(entity); at != std::string::npos; at = plain.find(entity, at))
            plain.replace(at, entity.size(), character);
    }
    plain = std::regex_replace(plain, space, " ");
    const size_t first = plain.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

// dvdunauthor's XML reduced to its commands, one line for each first-play, pre, post, cell and
// button command list, in the order it prints them: "vmgm first play: ...", "titleset 1 menu
// pgc 1 button 2: ...", "titleset 1 title pgc 2 cell 1: ...".
std::string CommandOutline(const std::string& xml) {
    static const std::regex tag(R"(<(/?)([A-Za-z]+)([^>]*)>)");
    static const std::regex buttonName(R"re(name="([^"]*)")re");
    std::string outline;
    std::string domain = "vmgm";
    std::string section;
    int titlesets = 0, pgc = 0, cell = 0;
    std::string open, label;
    size_t textStart = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        const std::string name = m[2];
        const std::string attributes = m[3];
        if (m[1] == "/") {
            if (name != open) continue;
            const std::string text = Collapse(xml.substr(textStart, m.position() - textStart));
            if (!text.empty()) outline += label + ": " + text + "\n";
            open.clear();
            continue;
        }
        if (name == "titleset") domain = "titleset " + std::to_string(++titlesets);
        if (name == "menus" || name == "titles") {
            section = name == "menus" ? "menu" : "title";
            pgc = 0;
        }
        if (name == "pgc") {
            ++pgc;
            cell = 0;
        }
        if (name == "cell") ++cell;
        if (!attributes.empty() && attributes.back() == '/') continue;  // holds no commands
        const std::string where = domain + " " + section + " pgc " + std::to_string(pgc);
        std::smatch button;
        if (name == "fpc")
            label = domain + " first play";
        else if (name == "pre" || name == "post")
            label = where + " " + name;
        else if (name == "cell")
            label = where + " cell " + std::to_string(cell);
        else if (name == "button" && std::regex_search(attributes, button, buttonName))
            label = where + " button " + button[1].str();
        else
            continue;
        open = name;
        textStart = static_cast<size_t>(m.position() + m.length());
    }
    return outline;
}

// The script's palettes, each entry as lsdvd prints it (Y, Cr, Cb in two hex digits each), of the
// chain that plays each title's first part, in the order of the title sets and their titles.
std::vector<std::string> TitlePalettes(const std::string& script) {
    static const std::regex firstPart(
        R"re(VTS_PTT = \s*\[\s*/\*0\*/\s*\w+ = \s*\{\s*pgIDReference = "\w*";\s*srpIDReference = "(\w+)";)re");
    static const std::regex entry(R"(Cb = (\d+);\s*Cr = (\d+);\s*Luminance = (\d+);)");
    std::vector<std::string> palettes;
    for (auto part = std::sregex_iterator(script.begin(), script.end(), firstPart);
         part != std::sregex_iterator(); ++part) {
        const std::regex pointer((*part)[1].str() + R"re( = \s*\{\s*bpIDReference = "(\w+)";)re");
        std::smatch chain;
        if (!std::regex_search(script, chain, pointer)) return {};
        const size_t start = script.find("*/\t" + chain[1].str() + " = \n");
        const size_t table = script.find("PGC_PLT = ", start);
        if (start == std::string::npos || table == std::string::npos) return {};
        const std::string colours = script.substr(table, script.find("];", table) - table);
        std::string palette;
        for (auto c = std::sregex_iterator(colours.begin(), colours.end(), entry);
             c != std::sregex_iterator(); ++c) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", std::stoi((*c)[3]), std::stoi((*c)[2]),
                          std::stoi((*c)[1]));
            palette += std::string(hex) + " ";
        }
        palettes.push_back(palette);
    }
    return palettes;
}

// dvdunauthor's decoding of a volume, made in the folder: its command outline (see above), and
// what it said on the way.
struct Decoded {
    std::string outline;
    std::string said;
};

Decoded DecodeWithDvdunauthor(const fs::path& volume, const fs::path& folder) {
    fs::create_directories(folder);
    int status = -1;
    Decoded decoded;
    decoded.said = Shell("cd " + Quoted(folder) + " && dvdunauthor " + Quoted(volume), status);
    EXPECT_EQ(status, 0) << decoded.said;
    decoded.outline = CommandOutline(ReadFile(folder / "dvdauthor.xml"));
    return decoded;
}

// The palette "lsdvd -x" prints for each title of a volume, in its order.
std::vector<std::string> LsdvdPalettesOf(const fs::path& volume) {
    static const std::regex line(R"(Palette: ((?:[0-9a-f]{6} )+))");
    int status = -1;
    const std::string shown = lumora::testing::RunCommand(
        "lsdvd -x " + Quoted(volume) + " 2>/dev/null </dev/null", status);
    EXPECT_EQ(status, 0) << shown;
    std::vector<std::string> palettes;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), line);
         it != std::sregex_iterator(); ++it)
        palettes.push_back((*it)[1]);
    return palettes;
}

class DiscNavigationTest : public ::testing::TestWithParam<Standard> {
  protected:
    // The volume of this test's standard, or an empty path after a failure (already reported).
    static fs::path Volume() { return lumora::testing::IndependentDiscVolume(GetParam()); }
    // The edited script the volume was built from.
    static fs::path Script() {
        return lumora::testing::IndependentDiscFolder(GetParam()) / "authored" / "author.lmscript";
    }
};

INSTANTIATE_TEST_SUITE_P(Standards, DiscNavigationTest, ::testing::ValuesIn(kStandards),
                         [](const auto& info) { return std::string(info.param.name); });

// First play brings up the menu of two buttons on a row; button n plays part n of the title.
TEST_P(DiscNavigationTest, EachButtonPlaysItsPartAndItsEndReturnsToTheMenu) {
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    lumora::testing::ExpectButtonsPlayTheirParts(volume, {{1, {1}}, {1, {2}}});
}

// The commands of the script, as dvdunauthor decodes them from the disc. First play clears the
// registers and jumps to the title set's root menu; the manager's menu does the same; the root
// menu's buttons jump to the parts of the title. Each part's chain clears a flag, its cell sets
// it, and its end calls the root menu back when the cell has played.
TEST_P(DiscNavigationTest, DvdunauthorDecodesEveryCommandAsScripted) {
    if (!lumora::testing::CommandSucceeds("command -v dvdunauthor")) GTEST_SKIP();
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    const Decoded decoded = DecodeWithDvdunauthor(
        volume, lumora::testing::IndependentDiscFolder(GetParam()) / "decoded");
    EXPECT_EQ(decoded.said.find("WARN"), std::string::npos) << decoded.said;
    std::string expected =
        "vmgm first play: g0 = 0; g8 = 0; g0 = 1; jump titleset 1 menu entry root;\n"
        "vmgm menu pgc 1 pre: g0 = 1; jump titleset 1 menu entry root;\n"
        "titleset 1 menu pgc 1 pre: g0 = 1;\n"
        "titleset 1 menu pgc 1 button 1: jump title 1 chapter 1;\n"
        "titleset 1 menu pgc 1 button 2: jump title 1 chapter 2;\n";
    for (const char* pgc : {"1", "2"}) {
        const std::string where = std::string("titleset 1 title pgc ") + pgc;
        expected += where + " pre: g1 = 0;\n" + where + " cell 1: g1 = 1;\n" + where +
                    " post: if (g1 != g8) { call menu entry root resume 1; }\n";
    }
    EXPECT_EQ(decoded.outline, expected);
}

// lsdvd prints each title's palette: the one the script gives the chain of its first part.
TEST_P(DiscNavigationTest, LsdvdShowsThePalettesAsScripted) {
    if (!lumora::testing::CommandSucceeds("command -v lsdvd")) GTEST_SKIP() << "no lsdvd";
    const fs::path volume = Volume();
    ASSERT_FALSE(volume.empty());
    const std::vector<std::string> scripted = TitlePalettes(ReadFile(Script()));
    ASSERT_EQ(scripted.size(), 1u);
    EXPECT_EQ(std::count(scripted[0].begin(), scripted[0].end(), ' '), 16) << scripted[0];
    EXPECT_EQ(LsdvdPalettesOf(volume), scripted);
}

/// The multi-stream disc, made once for the whole suite.
class MultiStreamNavigationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new lumora::testing::TempFolder;
        log_ = new std::string;
        volume_ = new fs::path(lumora::testing::BuildMultiStreamDisc(folder_->Path(), *log_));
    }
    static void TearDownTestSuite() {
        delete volume_;
        delete log_;
        delete folder_;
        volume_ = nullptr;
        log_ = nullptr;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_FALSE(volume_->empty()) << *log_; }

    static lumora::testing::TempFolder* folder_;
    static std::string* log_;
    static fs::path* volume_;
};

lumora::testing::TempFolder* MultiStreamNavigationTest::folder_ = nullptr;
std::string* MultiStreamNavigationTest::log_ = nullptr;
fs::path* MultiStreamNavigationTest::volume_ = nullptr;

// First play brings up the manager's menu; button 1 plays both chapters of title 1, button 2
// the two-angle title 2; each end brings the menu back.
TEST_F(MultiStreamNavigationTest, EachButtonPlaysItsTitleAndItsEndReturnsToTheMenu) {
    lumora::testing::ExpectButtonsPlayTheirParts(*volume_, {{1, {1, 2}}, {2, {1}}});
}

// Title 2's second angle plays: libdvdnav finds two angles and, asked for the second, goes on
// from the first angle's interleaved unit to the second's, to the end of the angle block (whose
// last unit is the second angle's), and the menu comes back.
TEST_F(MultiStreamNavigationTest, TheSecondAnglePlaysToTheTitlesEnd) {
    dvd_reader_t* dvd = DVDOpen(volume_->c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vts = ifoOpen(dvd, 2);
    ASSERT_NE(vts, nullptr);
    ASSERT_NE(vts->vts_pgcit, nullptr);
    const pgc_t* chain = vts->vts_pgcit->pgci_srp[0].pgc;
    ASSERT_EQ(chain->nr_of_cells, 2);
    // The angles' cells interleave; past the first cell's end lie only the second's units.
    const uint32_t firstEnd = chain->cell_playback[0].last_sector;
    const uint32_t secondEnd = chain->cell_playback[1].last_sector;
    ifoClose(vts);
    DVDClose(dvd);
    ASSERT_GT(secondEnd, firstEnd);

    lumora::testing::DiscWalker walker(*volume_);
    ASSERT_NE(walker.Nav(), nullptr);
    dvdnav_t* nav = walker.Nav();
    ASSERT_TRUE(walker.PlayUntil([&] { return walker.InMenu(); }));
    ASSERT_EQ(dvdnav_button_select_and_activate(nav, dvdnav_get_current_nav_pci(nav), 2),
              DVDNAV_STATUS_OK);
    ASSERT_TRUE(walker.PlayUntil([&] { return walker.InTitle(); }));
    int32_t angle = 0, angles = 0;
    ASSERT_EQ(dvdnav_get_angle_info(nav, &angle, &angles), DVDNAV_STATUS_OK);
    EXPECT_EQ(angles, 2);
    EXPECT_EQ(angle, 1);
    ASSERT_EQ(dvdnav_angle_change(nav, 2), DVDNAV_STATUS_OK);
    std::vector<uint32_t> navPacks;
    ASSERT_TRUE(walker.PlayUntil([&] {
        if (walker.InMenu()) return true;
        const pci_t* pci = dvdnav_get_current_nav_pci(nav);
        if (walker.InTitle() && pci != nullptr &&
            (navPacks.empty() || navPacks.back() != pci->pci_gi.nv_pck_lbn))
            navPacks.push_back(pci->pci_gi.nv_pck_lbn);
        return false;
    })) << "the end of title 2 returns to the menu";
    ASSERT_FALSE(navPacks.empty());
    const auto intoSecond = std::find_if(navPacks.begin(), navPacks.end(),
                                         [&](uint32_t lbn) { return lbn > firstEnd; });
    ASSERT_NE(intoSecond, navPacks.end()) << "the second angle's own units never played";
    // Once in the second angle, playback stays in it to the end of the block.
    for (auto lbn = intoSecond; lbn != navPacks.end(); ++lbn) {
        EXPECT_GT(*lbn, firstEnd);
        EXPECT_LE(*lbn, secondEnd);
    }
}

// First play clears the registers and jumps to the manager's title menu, whose buttons jump to
// the titles; each title clears a flag, its last cell (every angle's cell) sets it, and its end
// calls the manager's menu back when that cell has played.
TEST_F(MultiStreamNavigationTest, DvdunauthorDecodesEveryCommandAsScripted) {
    if (!lumora::testing::CommandSucceeds("command -v dvdunauthor")) GTEST_SKIP();
    const Decoded decoded = DecodeWithDvdunauthor(*volume_, folder_->Path() / "decoded");
    EXPECT_EQ(decoded.said.find("WARN"), std::string::npos) << decoded.said;
    const std::string returns = " post: if (g1 != g8) { call vmgm menu entry title resume 1; }\n";
    EXPECT_EQ(decoded.outline,
              "vmgm first play: g0 = 0; g8 = 0; g0 = 1; jump vmgm menu entry title;\n"
              "vmgm menu pgc 1 pre: g0 = 1;\n"
              "vmgm menu pgc 1 button 1: jump title 1;\n"
              "vmgm menu pgc 1 button 2: jump title 2;\n"
              "titleset 1 title pgc 1 pre: g1 = 0;\n"
              "titleset 1 title pgc 1 cell 2: g1 = 1;\n"
              "titleset 1 title pgc 1" +
                  returns +
                  "titleset 2 title pgc 1 pre: g1 = 0;\n"
                  "titleset 2 title pgc 1 cell 1: g1 = 1;\n"
                  "titleset 2 title pgc 1 cell 2: g1 = 1;\n"
                  "titleset 2 title pgc 1" +
                  returns);
}

// lsdvd prints the script's palette of each title; title 1's first four entries are the colours
// authored for its subpictures.
TEST_F(MultiStreamNavigationTest, LsdvdShowsThePalettesAsScripted) {
    if (!lumora::testing::CommandSucceeds("command -v lsdvd")) GTEST_SKIP() << "no lsdvd";
    const std::vector<std::string> scripted =
        TitlePalettes(ReadFile(folder_->Path() / "disc.lmscript"));
    ASSERT_EQ(scripted.size(), 2u);
    std::string authored;
    for (const uint32_t colour : lumora::testing::MultiStreamDiscPlan::kTitlePalette) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", colour);
        authored += std::string(hex) + " ";
    }
    EXPECT_EQ(scripted[0].substr(0, authored.size()), authored) << scripted[0];
    EXPECT_EQ(LsdvdPalettesOf(*volume_), scripted);
}

}  // namespace
