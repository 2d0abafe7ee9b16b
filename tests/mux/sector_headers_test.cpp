/*
 * Tests SectorHeaders, which builds a sector header from a domain's protection values and a code,
 * copies it out in scrambled or clear form, and rewrites an information file so that a header sits
 * in front of every sector. A status other than 1 turns all of this off. A rewrite goes through a
 * ".tmp1" copy: when the input is ragged, missing or cannot be written in full, the file must stay
 * as it was and the copy must not remain. One check runs in a forked child under a file-size
 * limit.
 */
#include "mux/sector_headers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "file_bytes.h"
#include "planning/domain_nodes.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Starts from a zeroed header, so an expected array that lists only its leading bytes compares
// against a known zero tail.
SectorHeader Copied(SectorHeaders& headers, bool scrambled) {
    SectorHeader out{};
    headers.CopySectorHeader(out.data(), scrambled);
    return out;
}

// Sector i of an information file holds the byte i + 1 throughout.
std::vector<uint8_t> InformationFile(uint32_t sectors) {
    // Widening to size_t before the multiply keeps large sector counts from overflowing 32 bits;
    // byte 2048 lies in sector 1 and so holds 2.
    std::vector<uint8_t> bytes(size_t{sectors} * kSectorSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / kSectorSize + 1);
    return bytes;
}

// The information header is set and copied clear. The scrambled and clear headers are both set
// with scrambling on, then copied scrambled and clear. Short brace lists zero-fill the rest of the
// header.
struct HeaderCase {
    const char* name;
    DomainProtection domain;
    uint8_t code;
    SectorHeader information, scrambled, clear;
};

// The two copies after the second Set differ (0xE8 against 0xA8 in the first case), so the copy
// flag picks the form. The clear copy also differs from the information header, so the Set flag
// changes the stored header too.
TEST(SectorHeaders, FormedFromTheDomainForInformationAndPresentationSectors) {
    const HeaderCase cases[] = {
        {"title set 3, copyrights 2, css", {1, 1, 2, 0}, 3, {0xA0}, {0xE8, 0x03}, {0xA8, 0x03}},
        {"audio manager menus, copyrights 0, css",
         {1, 1, 0, 0},
         kAudioManagerCode,
         {0x81},
         {0xC9, 0xC8},
         {0x89, 0xC8}},
        {"not copyrighted", {0, 1, 3, 0}, 5, {}, {0x40}, {}},
        {"copyrighted without css", {1, 0, 1, 0}, 7, {0x90}, {0xD0}, {0x90}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so no header carries over between cases.
        SectorHeaders headers(1);
        headers.SetSectorHeader(c.domain, c.code, false);
        EXPECT_EQ(Copied(headers, false), c.information);
        headers.SetSectorHeader(c.domain, c.code, true);
        EXPECT_EQ(Copied(headers, true), c.scrambled);
        EXPECT_EQ(Copied(headers, false), c.clear);
    }
}

TEST(SectorHeaders, AudioZoneHeadersKeepTheCopyGenerationToTwoBits) {
    const struct {
        uint8_t isCopyrighted, copyrights, css, code;
        SectorHeader expected;
    } cases[] = {
        {1, 1, 1, kAudioStillVideoCode, {0x99, 0xC9}},
        {1, 2, 1, kAudioTitleSetCodeBase + 2, {0xA9, 0x66}},
        {1, 2, 0, kAudioTitleSetCodeBase + 2, {0xA1}},
        {1, 5, 1, kAudioStillVideoCode, {0x99, 0xC9}},  // 5 would set the scrambled bit
        {1, 15, 0, 103, {0xB1}},
        {0, 3, 1, 103, {}},
    };
    for (const auto& c : cases) {
        SectorHeader header;
        // Filling with 0xEE first makes the expected zeros prove that every header byte is
        // written.
        header.fill(0xEE);
        SectorHeaders::InitAOBSectorHeader(header.data(), c.isCopyrighted, c.copyrights, c.css,
                                           c.code);
        // int{} prints the count as a number rather than as a character.
        EXPECT_EQ(header, c.expected) << int{c.copyrights};
    }
}

// With status 0 the sector size gains no header bytes, the 0x55 destination is left alone, and the
// file keeps its bytes with no temporary copy.
TEST(SectorHeaders, StatusOtherThanOneWritesNoHeaderAnywhere) {
    TempFolder folder;
    const std::string ifo = folder.File("VTS_01_0.IFO");
    const std::vector<uint8_t> original = InformationFile(3);
    WriteFileBytes(ifo, original);

    SectorHeaders headers(0);
    EXPECT_EQ(headers.SectorSizeWithHeader(), kSectorSize);
    headers.SetSectorHeader({1, 1, 2, 0}, 1, true);
    SectorHeader untouched;
    untouched.fill(0x55);
    SectorHeader destination = untouched;
    headers.CopySectorHeader(destination.data(), true);
    headers.AddSectorHeaders(ifo);

    EXPECT_FALSE(headers.InUse());
    EXPECT_EQ(destination, untouched);
    EXPECT_EQ(ReadFileBytes(ifo), original);
    EXPECT_FALSE(std::filesystem::exists(ifo + ".tmp1"));
}

TEST(SectorHeaders, InformationFileIsRewrittenWithAHeaderInFrontOfEverySector) {
    TempFolder folder;
    const std::string ifo = folder.File("VTS_03_0.IFO");
    WriteFileBytes(ifo, InformationFile(10));

    SectorHeaders headers(1);
    headers.SetSectorHeader({1, 1, 2, 0}, 3, false);
    SectorHeader scratch{};
    headers.CopySectorHeader(scratch.data(), true);  // the stored header keeps the scrambled bit
    // The file gets the header as it was set, unscrambled (0xA0), even though a scrambled copy was
    // just taken.
    headers.AddSectorHeaders(ifo);

    const std::vector<uint8_t> bytes = ReadFileBytes(ifo);
    // 10 sectors of 2048 data bytes and a 6-byte header each: 10 × 2054 = 20540.
    ASSERT_EQ(bytes.size(), 20540u);
    for (uint32_t i = 0; i < 10; ++i) {
        const uint8_t* sector = bytes.data() + size_t{i} * kHeaderedSectorSize;
        EXPECT_EQ(std::vector<uint8_t>(sector, sector + kSectorHeaderSize),
                  (std::vector<uint8_t>{0xA0, 0, 0, 0, 0, 0}));
        // The first and last data bytes of sector i both hold i + 1, so the data moved by whole
        // headers and none was lost or mixed.
        EXPECT_EQ(sector[6], i + 1);
        EXPECT_EQ(sector[kHeaderedSectorSize - 1], i + 1);
    }
    EXPECT_FALSE(std::filesystem::exists(ifo + ".tmp1"));

    const std::string bup = folder.File("ATS_02_0.BUP");
    WriteFileBytes(bup, InformationFile(1));
    // The other entry point puts the same stored header on a one-sector backup file; only its
    // first byte is checked.
    headers.AddIFOSectorHeaders(bup, 1, 6);
    EXPECT_EQ(ReadFileBytes(bup)[0], 0xA0);
}

TEST(SectorHeaders, FailedRewriteLeavesTheFileAndNoTemporaryCopy) {
    TempFolder folder;
    SectorHeaders headers(1);
    headers.SetSectorHeader({1, 0, 0, 0}, 1, false);

    const std::string ragged = folder.File("VTS_01_0.IFO");
    std::vector<uint8_t> original = InformationFile(2);
    // 100 extra bytes leave the size off a whole number of sectors, which the rewrite refuses.
    original.resize(original.size() + 100);
    WriteFileBytes(ragged, original);
    EXPECT_THROW(headers.AddSectorHeaders(ragged), std::runtime_error);
    EXPECT_EQ(ReadFileBytes(ragged), original);
    EXPECT_FALSE(std::filesystem::exists(ragged + ".tmp1"));

    const std::string missing = folder.File("VTS_02_0.IFO");
    try {
        headers.AddSectorHeaders(missing);
        FAIL() << "a missing file was rewritten";
    } catch (const std::runtime_error& error) {
        // The error names the missing path.
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(missing + ".tmp1"));
}

// In a child process that can write only two sectors' worth of bytes, the rewrite of a
// four-sector file must fail and leave the file as it was, without ".tmp1". Exit status 0
// means all held.
int RewriteBeyondTheFileSizeLimit(const std::string& path, const std::vector<uint8_t>& original) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes; the headered copy of four sectors needs 4 × 2054 = 8216, so writing the
    // temporary copy is cut short.
    const rlimit limit{2 * kSectorSize, 2 * kSectorSize};
    // Each distinct nonzero return names the step that failed, so the parent's exit status shows
    // which one.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    SectorHeaders headers(1);
    headers.SetSectorHeader({1, 0, 0, 0}, 1, false);
    try {
        headers.AddSectorHeaders(path);
        return 3;
    } catch (const std::runtime_error& error) {
        // find must return 0, so the message has to begin with this text.
        if (std::string(error.what()).find("Failure to write to file.") != 0) return 4;
    }
    if (std::filesystem::exists(path + ".tmp1")) return 5;
    return ReadFileBytes(path) == original ? 0 : 6;
}

TEST(SectorHeaders, ShortWriteOfTheTemporaryCopyKeepsTheFile) {
    TempFolder folder;
    const std::string ifo = folder.File("VIDEO_TS.IFO");
    const std::vector<uint8_t> original = InformationFile(4);
    WriteFileBytes(ifo, original);
    // The size limit is set only in the child, so the test runner itself keeps writing without a
    // limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors, so the child does not remove the shared TempFolder or run test
    // teardown.
    if (child == 0) ::_exit(RewriteBeyondTheFileSizeLimit(ifo, original));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal, such as an unignored SIGXFSZ, fails here rather than as a wrong
    // status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SectorHeaders, ADomainNodeGivesTheHeaderOfItsProtectionValues) {
    CVTSNode node;
    node.SetCopyrighted(1);
    node.SetCSSEnabled(1);
    node.SetCGMS(2);
    node.SetAPS(3);
    SectorHeaders from_node(1);
    from_node.SetSectorHeader(node, 3, true);
    SectorHeaders from_values(1);
    from_values.SetSectorHeader({1, 1, 2, 3}, 3, true);
    EXPECT_EQ(from_node.Header(), from_values.Header());
    EXPECT_EQ(from_node.Domain().apsLevel, 3);
}

}  // namespace
}  // namespace lumora
