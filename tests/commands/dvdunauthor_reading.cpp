/*
 * Runs dvdunauthor on a written volume through the shell in a scratch folder, reads back its log
 * and XML, and returns the first-play chain's commands in normalised form. ExpectReadingsInOrder
 * then walks that text with a cursor. At each step it expects the next command's normalised
 * decoding, followed by a space or the end of the text.
 */
#include "dvdunauthor_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "decoded_text.h"

namespace lumora::testing {
namespace {

// Reads the whole file; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::string> FirstPlayCommandsReadByDvdunauthor(const std::filesystem::path& volume) {
    const std::filesystem::path out = volume.parent_path() / (volume.filename().string() + "_out");
    // Clears anything left from an earlier run, so the log and XML read below come from this run.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // dvdunauthor goes on to open every title set's file; with none it decodes the manager only.
    const std::string run =
        "cd '" + out.string() + "' && dvdunauthor '" + volume.string() + "' > dvdunauthor.log 2>&1";
    const int status = std::system(run.c_str());
    const std::string log = ReadFile(out / "dvdunauthor.log");
    const std::string xml = ReadFile(out / "dvdauthor.xml");
    // The folder is removed before the status is checked, so it goes on the failure paths too.
    std::filesystem::remove_all(out);
    if (status != 0) {
        ADD_FAILURE() << "dvdunauthor failed: " << log;
        return std::nullopt;
    }
    // A warning means bits that dvdunauthor could not place in any command.
    EXPECT_EQ(log.find("WARN"), std::string::npos) << log;

    const auto begin = xml.find("<fpc>");
    const auto end = xml.find("</fpc>");
    if (begin == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no first-play chain in: " << xml;
        return std::nullopt;
    }
    // Skips the five characters of "<fpc>" and keeps only the text up to the closing tag.
    return NormalisedCommands(xml.substr(begin + 5, end - begin - 5));
}

void ExpectReadingsInOrder(const std::string& reading,
                           const std::vector<ExpectedReading>& expected) {
    std::size_t at = 0;
    for (const ExpectedReading& command : expected) {
        const std::string text = NormalisedCommands(command.decoded);
        // The expected text must start at the cursor and end at a space or at the end of the
        // reading, so a prefix of a longer command does not match.
        const bool same = at <= reading.size() && reading.compare(at, text.size(), text) == 0 &&
                          (at + text.size() == reading.size() || reading[at + text.size()] == ' ');
        ASSERT_TRUE(same) << command.what << "\n built: " << text << "\n  read: "
                          << (at <= reading.size() ? reading.substr(at, text.size() + 40) : "");
        // Steps past the text and its separating space. After the last command, the cursor may
        // pass the end by one.
        at += text.size() + 1;
    }
    EXPECT_GE(at, reading.size()) << "left over: " << reading.substr(at);
}

}  // namespace lumora::testing
