/*
 * Helpers for tests that read written files back with libdvdread. FreshVolume makes an empty
 * VIDEO_TS folder under the test temporary directory. WriteInformationFile stores the same bytes
 * as both .IFO and .BUP. CollectComplaint is a log callback that gathers check messages into a
 * string. The Expect functions require each table reader to succeed, and Stamp fills a twelve-byte
 * identifier.
 */
#include "dvdread_volume.h"

#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace lumora::testing {

std::filesystem::path FreshVolume(const char* name) {
    const std::filesystem::path volume = std::filesystem::path(::testing::TempDir()) / name;
    // Removing the folder first drops files left by an earlier test with the same name.
    std::filesystem::remove_all(volume);
    std::filesystem::create_directories(volume / "VIDEO_TS");
    return volume;
}

void WriteInformationFile(const std::filesystem::path& volume, const std::string& stem,
                          const MemorySink& sink) {
    for (const char* extension : {".IFO", ".BUP"}) {
        std::ofstream file(volume / "VIDEO_TS" / (stem + extension), std::ios::binary);
        file.write(reinterpret_cast<const char*>(sink.Bytes().data()),
                   static_cast<std::streamsize>(sink.Bytes().size()));
        ASSERT_TRUE(file.flush()) << "cannot write " << stem << extension;
    }
}

void CollectComplaint(void* collected, dvd_logger_level_t, const char* format, va_list args) {
    char line[512];
    // Messages longer than 511 characters are cut off by vsnprintf.
    std::vsnprintf(line, sizeof line, format, args);
    const std::string text(line);
    // Only lines that mention check in either case are kept, each followed by a newline.
    if (text.find("CHECK") != std::string::npos || text.find("check") != std::string::npos)
        *static_cast<std::string*>(collected) += text + "\n";
}

void ExpectManagerTablesRead(ifo_handle_t* ifo) {
    // libdvdread's table readers return 1 on success.
    EXPECT_EQ(ifoRead_FP_PGC(ifo), 1);
    EXPECT_EQ(ifoRead_TT_SRPT(ifo), 1);
    EXPECT_EQ(ifoRead_PGCI_UT(ifo), 1);
    EXPECT_EQ(ifoRead_VTS_ATRT(ifo), 1);
    EXPECT_EQ(ifoRead_C_ADT(ifo), 1);
    EXPECT_EQ(ifoRead_VOBU_ADMAP(ifo), 1);
}

void ExpectTitleSetTablesRead(ifo_handle_t* ifo) {
    EXPECT_EQ(ifoRead_VTS_PTT_SRPT(ifo), 1);
    EXPECT_EQ(ifoRead_PGCIT(ifo), 1);
    EXPECT_EQ(ifoRead_PGCI_UT(ifo), 1);
    EXPECT_EQ(ifoRead_VTS_TMAPT(ifo), 1);
    EXPECT_EQ(ifoRead_C_ADT(ifo), 1);
    EXPECT_EQ(ifoRead_VOBU_ADMAP(ifo), 1);
    EXPECT_EQ(ifoRead_TITLE_C_ADT(ifo), 1);
    EXPECT_EQ(ifoRead_TITLE_VOBU_ADMAP(ifo), 1);
}

void Stamp(std::array<BSPAtom, 12>& field, const char* text) {
    // Exactly twelve characters are read from text with no stop at a terminator, so text must be
    // at least that long.
    for (std::size_t i = 0; i < field.size(); ++i) field[i].Set(static_cast<Byte>(text[i]));
}

}  // namespace lumora::testing
