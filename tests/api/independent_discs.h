// The discs the independent readers judge: ffmpeg-made media in NTSC 4:3 and PAL 16:9, a script
// written by "lumora author" and edited, and the volume "lumora build" makes of it. Each disc is
// built once per test program, when a test first asks for it, and removed when the program ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::testing {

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

inline void PrintTo(const Standard& standard, std::ostream* out) {
    *out << standard.name;
}

inline constexpr Standard kStandards[] = {
    {"Ntsc43", 480, "30000/1001", "4:3", 0, 0, "Format: NTSC", "Aspect ratio: 4/3"},
    {"Pal169", 576, "25", "16:9", 1, 3, "Format: PAL", "Aspect ratio: 16/9"},
};

/// The path in single quotes for the shell.
inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

/// Runs a command line with no input; what it printed on either output.
inline std::string Shell(const std::string& command, int& status) {
    return RunCommand(command + " 2>&1 </dev/null", status);
}

// Makes the media with ffmpeg (one thread, so the bytes are the same everywhere): a menu picture
// with two buttons on a row, its 8-bit highlight, two clips of four seconds and a tone for each.
inline void MakeMedia(const Standard& standard, const std::filesystem::path& media) {
    std::filesystem::create_directories(media);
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
        const std::filesystem::path video = media / (std::string(name) + ".m2v");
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
inline bool ReplaceAfter(std::string& text, const std::string& mark, const std::string& from,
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
inline bool AddWhatAuthorLeavesOut(const std::filesystem::path& script, bool wide) {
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

/// The folder of a standard's disc: "media", "authored" (the script "author" wrote) and "built".
inline std::filesystem::path IndependentDiscFolder(const Standard& standard) {
    static const TempFolder root;
    return root / standard.name;
}

/// The volume of a standard's disc, built on the first call: "author" writes the script and a
/// first volume, "build" makes the volume the tests read from that script, edited. An empty path
/// after a failure, which the first call reports.
inline std::filesystem::path IndependentDiscVolume(const Standard& standard) {
    static std::map<std::string, std::filesystem::path> built;
    const auto known = built.find(standard.name);
    if (known != built.end()) return known->second;
    built[standard.name] = std::filesystem::path();
    const std::filesystem::path folder = IndependentDiscFolder(standard);
    const std::filesystem::path m = folder / "media";
    MakeMedia(standard, m);
    if (::testing::Test::HasFatalFailure()) return {};
    std::string author = std::string(LUMORA_TOOL) + " author --menu " + Quoted(m / "menu.bmp") +
                         " --highlight " + Quoted(m / "highlight.bmp");
    for (const char* clip : {"first", "second"})
        author += " --title " + Quoted(m / (std::string(clip) + ".m2v")) + " --audio " +
                  Quoted(m / (std::string(clip) + ".wav"));
    int status = -1;
    std::string said = Shell(author + " --out " + Quoted(folder / "authored"), status);
    EXPECT_EQ(status, 0) << said;
    if (status != 0) return {};
    const std::filesystem::path script = folder / "authored" / "author.lmscript";
    EXPECT_TRUE(AddWhatAuthorLeavesOut(script, standard.aspectCode != 0));
    said = Shell(
        std::string(LUMORA_TOOL) + " build " + Quoted(script) + " " + Quoted(folder / "built"),
        status);
    EXPECT_EQ(status, 0) << said;
    if (status != 0) return {};
    return built[standard.name] = folder / "built" / "DVDVolume";
}

}  // namespace lumora::testing
