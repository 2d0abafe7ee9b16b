// Readers of a built volume shared by the disc tests: libdvdread opened with a logger that
// collects its complaints, standard error captured around its NAV readers, and the VOBS of a
// volume with their VOBU address maps, and the walk that checks a VOBS's NAV packs.
#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lumora::testing::dvdread {

inline constexpr int kSector = DVD_VIDEO_LB_LEN;
/// Where the PCI starts in a NAV pack: after the PCI packet's header and substream number.
inline constexpr int kPciStart = 0x2d;

/// libdvdread's logger: every line is a complaint, except its notes about the folder not being
/// a drive and about decryption (with their framed box).
inline void Collect(void* collected, dvd_logger_level_t, const char* format, va_list args) {
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const bool framed = line.empty() || line.rfind("**", 0) == 0;
        const bool environment = line.find("device name") != std::string::npos ||
                                 line.find("Encrypted DVD support") != std::string::npos;
        if (!framed && !environment) static_cast<std::string*>(collected)->append(line + "\n");
    }
}

/// A volume opened in libdvdread with the logger above.
class Reader {
  public:
    explicit Reader(const std::filesystem::path& volume) : logger_{Collect} {
        dvd_ = DVDOpen2(&complaints_, &logger_, volume.c_str());
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (dvd_ != nullptr) DVDClose(dvd_);
    }
    dvd_reader_t* Dvd() const { return dvd_; }
    const std::string& Complaints() const { return complaints_; }

  private:
    std::string complaints_;
    dvd_logger_cb logger_;
    dvd_reader_t* dvd_ = nullptr;
};

/// libdvdread's NAV readers report a failed field check on standard error: this catches it.
class StderrCapture {
  public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { Release(); }
    /// Restores standard error; what was written to it meanwhile.
    std::string Release() {
        if (saved_ < 0) return {};
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        std::string text;
        std::rewind(file_);
        char buffer[1024];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
        std::fclose(file_);
        return text;
    }

  private:
    FILE* file_;
    int saved_ = -1;
};

/// Whether the sector is a NAV pack: pack header, system header, PCI and DSI packets.
inline bool IsNavPack(const uint8_t* s) {
    auto code = [&](int at, uint8_t id) {
        return s[at] == 0 && s[at + 1] == 0 && s[at + 2] == 1 && s[at + 3] == id;
    };
    return code(0, 0xBA) && code(14, 0xBB) && code(38, 0xBF) && s[44] == 0x00 && code(1024, 0xBF) &&
           s[1030] == 0x01;
}

/// A VOBS (a menu's or a title set's titles) read whole, sector by sector; empty on failure.
inline std::vector<uint8_t> ReadVobs(dvd_reader_t* dvd, int set, dvd_read_domain_t domain) {
    std::vector<uint8_t> bytes;
    dvd_file_t* file = DVDOpenFile(dvd, set, domain);
    if (file == nullptr) return bytes;
    const ssize_t blocks = DVDFileSize(file);
    if (blocks > 0) {
        bytes.resize(static_cast<size_t>(blocks) * kSector);
        const ssize_t got = DVDReadBlocks(file, 0, static_cast<size_t>(blocks), bytes.data());
        if (got != blocks) bytes.clear();
    }
    DVDCloseFile(file);
    return bytes;
}

/// The sectors a VOBU address map lists.
inline std::vector<uint32_t> AdmapEntries(const vobu_admap_t* admap) {
    if (admap == nullptr) return {};
    const size_t count = (admap->last_byte + 1 - VOBU_ADMAP_SIZE) / 4;
    return {admap->vobu_start_sectors, admap->vobu_start_sectors + count};
}

/// A VOBS of a volume: its file name, IFO number, domain and VOBU address map.
struct VobsMap {
    std::string name;
    int set;
    dvd_read_domain_t domain;
    std::vector<uint32_t> admap;
};

/// Every VOBS of the volume: the manager's menus, then each title set's menus and titles.
inline std::vector<VobsMap> VobsMaps(dvd_reader_t* dvd) {
    std::vector<VobsMap> maps;
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    if (vmg == nullptr) return maps;
    if (vmg->vmgi_mat->vmgm_vobs != 0)
        maps.push_back({"VIDEO_TS.VOB", 0, DVD_READ_MENU_VOBS, AdmapEntries(vmg->menu_vobu_admap)});
    for (int set = 1; set <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++set) {
        ifo_handle_t* vts = ifoOpen(dvd, set);
        if (vts == nullptr) continue;
        const std::string prefix = "VTS_" + std::string(set < 10 ? "0" : "") + std::to_string(set);
        if (vts->vtsi_mat->vtsm_vobs != 0)
            maps.push_back(
                {prefix + "_0.VOB", set, DVD_READ_MENU_VOBS, AdmapEntries(vts->menu_vobu_admap)});
        maps.push_back(
            {prefix + "_n.VOB", set, DVD_READ_TITLE_VOBS, AdmapEntries(vts->vts_vobu_admap)});
        ifoClose(vts);
    }
    ifoClose(vmg);
    return maps;
}

/// Checks every NAV pack of a VOBS with libdvdread's NAV readers: no failed field check, the NAV
/// packs are the address map's, their LBNs name their own sector, each VOBU ends just before the
/// next NAV pack and the next/previous VOBU pointers land on NAV packs.
inline void ExpectConsistentNavPacks(std::vector<uint8_t>& vobs, const VobsMap& map) {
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
        if ((dsi.vobu_sri.next_vobu >> 31) != 0 && next != SRI_END_OF_CELL) {
            EXPECT_TRUE(navSet.count(navs[i] + next)) << at << " next +" << next;
        }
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

}  // namespace lumora::testing::dvdread
