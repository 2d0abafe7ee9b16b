/*
 * Builds test inputs on disk and turns the output of outside disc readers into maps that tests can
 * compare. AuthorTwoTitleSets runs ffmpeg and then dvdauthor to author a DVD folder, while
 * WriteBytes, Pattern and ReadAll make and read raw file contents. ExpectedListing walks an
 * ImageEntry tree into a Listing keyed by path. IsoinfoListing and XorrisoListing run those tools
 * and parse their text line by line with regular expressions into the same Listing shape, so a
 * test can compare the two maps with ==. Each tool's exit status is captured but not checked, and
 * lines that match no pattern are ignored.
 */
#include "reader_fixtures.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "support/run_command.h"

namespace lumora::imaging::testing {

namespace {

// Keeps only the low 8 bits of each UTF-16 unit, so any character above U+00FF loses its high
// bits. For example, u"VIDEO_TS" becomes "VIDEO_TS".
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

// Walks depth-first and builds each key from the folder path plus the name in the chosen
// hierarchy. Only files become keys; folders only extend the path, so a file VIDEO_TS.IFO inside
// VIDEO_TS gives "/VIDEO_TS/VIDEO_TS.IFO".
void Collect(const ImageEntry& folder, const std::string& path, bool joliet, Listing& listing) {
    for (const ImageEntry& entry : folder.entries) {
        const std::string name = joliet ? Narrow(entry.name_joliet) : entry.name_iso9660;
        if (entry.is_directory) {
            // Joliet walks every directory, but the ISO 9660 hierarchy descends only when
            // has_iso_directory is set, so files under other directories are absent from that
            // listing.
            if (joliet || entry.has_iso_directory)
                Collect(entry, path + name + "/", joliet, listing);
        } else {
            // A repeated path overwrites the earlier value, so the last entry wins; the size and
            // extent fill ListedFile in its field order.
            listing[path + name] = {entry.cooked_size, entry.extent};
        }
    }
}

}  // namespace

// Authors an empty menu set and two title sets from one half-second black NTSC clip. The first set
// has one PGC and the second has two, so the sets differ in layout. The clip and project file are
// written beside the volume and are removed after dvdauthor runs, whatever its result.
bool AuthorTwoTitleSets(const std::filesystem::path& volume) {
    std::filesystem::create_directories(volume);
    const std::filesystem::path clip = volume.parent_path() / "clip.mpg";
    // -nostdin stops ffmpeg from reading the test's standard input, and all output is discarded.
    const std::string ffmpeg =
        "ffmpeg -nostdin -y -f lavfi -i color=black:s=352x240:r=30000/1001 -t 0.5 "
        "-target ntsc-dvd -s 352x240 -an -b:v 300k -threads 1 " +
        clip.string() + " > /dev/null 2>&1";
    if (!lumora::testing::CommandSucceeds(ffmpeg)) return false;
    std::string xml = "<dvdauthor dest=\"" + volume.string() + "\"><vmgm/>";
    for (int set = 0; set < 2; ++set) {
        xml += "<titleset><titles><pgc><vob file=\"" + clip.string() + "\"/></pgc>";
        if (set == 1) xml += "<pgc><vob file=\"" + clip.string() + "\"/></pgc>";
        xml += "</titles></titleset>";
    }
    xml += "</dvdauthor>";
    const std::filesystem::path project = volume.parent_path() / "project.xml";
    std::ofstream(project) << xml;
    // The environment variable sets the video format that dvdauthor assumes.
    const bool made = lumora::testing::CommandSucceeds("VIDEO_FORMAT=NTSC dvdauthor -x " +
                                                       project.string() + " > /dev/null 2>&1");
    std::filesystem::remove(clip);
    std::filesystem::remove(project);
    return made;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The value wraps after 250, so Pattern(4, 249) gives 249, 250, 0, 1.
std::vector<uint8_t> Pattern(size_t size, size_t start) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((start + i) % 251);
    return bytes;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(file), {}};
}

Listing ExpectedListing(const ImageEntry& root, bool joliet) {
    Listing listing;
    Collect(root, "/", joliet, listing);
    return listing;
}

// Each "Directory listing of" header sets the current folder, and that printed text is joined
// directly with each file name. Only lines starting with '-' (regular files) match; the fifth
// number gives the size and the first bracketed number gives the extent.
Listing IsoinfoListing(const std::filesystem::path& image, bool joliet) {
    int status = 0;
    const std::string text = lumora::testing::RunCommand(
        std::string("isoinfo ") + (joliet ? "-J " : "") + "-l -i '" + image.string() + "' 2>&1",
        status);
    Listing listing;
    const std::regex directory("^Directory listing of (.*)$");
    const std::regex file(R"(^-\S*\s+\d+\s+\d+\s+\d+\s+(\d+)\s+.*\[\s*(\d+)\s+\d+\]\s+(.*?)\s*$)");
    std::istringstream lines(text);
    std::string line;
    std::string folder;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, directory)) {
            folder = match[1];
        } else if (std::regex_match(line, match, file)) {
            std::string name = match[3];
            // Cuts from the last ";1" onward, so a name with any other version number keeps its
            // suffix.
            if (const size_t suffix = name.rfind(";1"); suffix != std::string::npos) {
                name.erase(suffix);
            }
            listing[folder + name] = {std::stoull(match[1]),
                                      static_cast<uint32_t>(std::stoul(match[2]))};
        }
    }
    return listing;
}

// Takes the second number on a report_lba line as the extent and the fourth as the size, keyed by
// the quoted path.
Listing XorrisoListing(const std::filesystem::path& image, std::string& complaint) {
    int status = 0;
    const std::string text = lumora::testing::RunCommand(
        "xorriso -indev '" + image.string() + "' -find / -exec report_lba -- 2>&1", status);
    Listing listing;
    const std::regex file(
        R"(^File data lba:\s*\d+\s*,\s*(\d+)\s*,\s*\d+\s*,\s*(\d+)\s*,\s*'(.*)'$)");
    std::istringstream lines(text);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        // This check runs before the match, so a complaint is recorded even for a line that also
        // lists a file. Text is appended to complaint, never cleared.
        if (line.find("SORRY") != std::string::npos || line.find("FAILURE") != std::string::npos) {
            complaint += line + "\n";
        }
        if (std::regex_match(line, match, file)) {
            listing[match[3]] = {std::stoull(match[2]),
                                 static_cast<uint32_t>(std::stoul(match[1]))};
        }
    }
    return listing;
}

// Splits each line at its first '='; a repeated key keeps its last value. Lines starting with
// "start=" are gathered in order instead.
std::map<std::string, std::string> UdfinfoFields(const std::filesystem::path& image) {
    int status = 0;
    const std::string text =
        lumora::testing::RunCommand("udfinfo '" + image.string() + "' 2>&1", status);
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 is a prefix test.
        if (line.rfind("start=", 0) == 0) {
            fields["areas"] += line + "\n";
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return fields;
}

// "7zz" is tried before "7z", and the first name the shell resolves with command -v is returned.
std::string SevenZip() {
    for (const char* program : {"7zz", "7z"}) {
        if (lumora::testing::CommandSucceeds(std::string("command -v ") + program +
                                             " > /dev/null 2>&1")) {
            return program;
        }
    }
    return {};
}

}  // namespace lumora::imaging::testing
