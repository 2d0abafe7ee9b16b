// Title sets written by an independent authoring tool (dvdauthor) are read back through a
// bounded attach of their part-of-title table; libdvdread reads the same file and judges the
// chapter counts and entries.

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dvdread_volume.h"
#include "records/vts_ptt_srpt.h"

namespace lumora {
namespace {

constexpr std::size_t kSector = 2048;

bool Run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// Authors one title set whose title t has chapters[t] chapters (one program per chapter, all
// cut from the same short clip) into a fresh volume; answers the volume, or an empty path when
// the tools are missing or fail.
std::filesystem::path AuthorTitleSet(const char* name, const std::vector<int>& chapters) {
    // The process number keeps runs of several build trees on one machine apart.
    const std::filesystem::path volume = std::filesystem::path(::testing::TempDir()) /
                                         (name + std::string("_") + std::to_string(getpid()));
    std::filesystem::remove_all(volume);
    std::filesystem::create_directories(volume);
    const std::filesystem::path clip = volume / "clip.mpg";
    if (!Run("ffmpeg -nostdin -y -f lavfi -i color=black:s=352x240:r=30000/1001 -t 0.5 "
             "-target ntsc-dvd -s 352x240 -an -b:v 300k -threads 1 " +
             clip.string()))
        return {};
    std::string xml = "<dvdauthor dest=\"" + (volume / "DVD").string() + "\"><titleset><titles>";
    for (const int count : chapters) {
        xml += "<pgc>";
        for (int c = 0; c < count; ++c)
            xml += "<vob file=\"" + clip.string() + "\" chapters=\"0\"/>";
        xml += "</pgc>";
    }
    xml += "</titles></titleset></dvdauthor>";
    const std::filesystem::path project = volume / "project.xml";
    std::ofstream(project) << xml;
    if (!Run("dvdauthor -x " + project.string())) return {};
    return volume / "DVD";
}

std::vector<Byte> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(file), {});
}

std::uint32_t BigEndian32(const std::vector<Byte>& bytes, std::size_t at) {
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

struct Chapter {
    std::uint32_t pgcn;
    std::uint32_t pgn;
    bool operator==(const Chapter&) const = default;
};

TEST(VTS_PTT_SRPT, ChaptersOfTitleSetsFromAnotherToolMatchLibdvdread) {
    const struct {
        const char* name;
        std::vector<int> chapters;
    } cases[] = {
        {"ptt_one_and_three", {1, 3}},
        {"ptt_twelve_of_99", std::vector<int>(12, 99)},
        {"ptt_mixed", {99, 1, 2, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path volume = AuthorTitleSet(c.name, c.chapters);
        if (volume.empty()) GTEST_SKIP() << "ffmpeg or dvdauthor is not available";

        std::string complaints;
        dvd_logger_cb logger{testing::CollectComplaint};
        dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, volume.c_str());
        ASSERT_NE(dvd, nullptr);
        ifo_handle_t* ifo = ifoOpenVTSI(dvd, 1);
        ASSERT_NE(ifo, nullptr);
        ASSERT_EQ(ifoRead_VTS_PTT_SRPT(ifo), 1);
        std::vector<std::vector<Chapter>> expected;
        for (int t = 0; t < ifo->vts_ptt_srpt->nr_of_srpts; ++t) {
            const ttu_t& unit = ifo->vts_ptt_srpt->title[t];
            std::vector<Chapter>& title = expected.emplace_back();
            for (int p = 0; p < unit.nr_of_ptts; ++p)
                title.push_back({unit.ptt[p].pgcn, unit.ptt[p].pgn});
        }
        ifoClose(ifo);
        DVDClose(dvd);
        ASSERT_EQ(expected.size(), c.chapters.size());
        for (std::size_t t = 0; t < expected.size(); ++t)
            EXPECT_EQ(expected[t].size(), static_cast<std::size_t>(c.chapters[t])) << t;

        std::vector<Byte> ifo_bytes = FileBytes(volume / "VIDEO_TS" / "VTS_01_0.IFO");
        const std::size_t start = kSector * BigEndian32(ifo_bytes, 0xC8);
        const std::size_t length = BigEndian32(ifo_bytes, start + 4) + std::size_t{1};
        ASSERT_LE(start + length, ifo_bytes.size());
        Byte* cursor = ifo_bytes.data() + start;
        VTS_PTT_SRPT table;
        table.AttachWithin(&cursor, length);
        std::vector<std::vector<Chapter>> read;
        for (const TTU& unit : table.TTU) {
            std::vector<Chapter>& title = read.emplace_back();
            for (const PTT_SRP& part : unit.PTT_SRP)
                title.push_back({part.PGCN.Get(), part.PGN.Get()});
        }
        EXPECT_EQ(read, expected);
        std::filesystem::remove_all(volume.parent_path());
    }
}

}  // namespace
}  // namespace lumora
