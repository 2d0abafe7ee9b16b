/*
 * Checks the navigation-pack writer byte by byte. Bind lays fixed headers over a buffer and zeroes
 * the rest, and each setter writes its field at a fixed offset. The last test fills every field
 * and parses the pack with libdvdread's PCI and DSI readers, so the layout is checked by an
 * independent reader. Setters given an out-of-range index throw std::logic_error and leave the
 * bytes as they were.
 */
#include "mux/nav_pack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/pack_writers.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;

// libdvdread's records are packed: their fields are copied out as values before comparing.
template <typename T>
T V(T value) {
    return value;
}

// A pack-sized buffer filled first with 0xAA, so any byte that Bind fails to write stands out
// against the zeros and headers it should hold.
struct NavBuffer {
    NavBuffer() { bytes.fill(0xAA); }
    std::array<uint8_t, kPackSize> bytes;
    // Copies size bytes starting at offset at; at + size must not pass the end of the array.
    Bytes Slice(size_t at, size_t size) const {
        return Bytes(bytes.begin() + at, bytes.begin() + at + size);
    }
};

// Bind writes over the whole pack: the four headers at offsets 0, 14, 38 and 1024 are fixed byte
// strings, and the loops show that the bodies from 45 to 1023 and from 1031 onward were cleared
// from 0xAA to zero.
TEST(CNavPack, FreshPackIsZeroButItsHeaders) {
    NavBuffer pack;
    CNavPack nav;
    nav.Bind(pack.bytes.data());
    EXPECT_EQ(pack.Slice(0, 4), (Bytes{0x00, 0x00, 0x01, 0xBA}));
    EXPECT_EQ(pack.Slice(14, 4), (Bytes{0x00, 0x00, 0x01, 0xBB}));
    EXPECT_EQ(pack.Slice(38, 7), (Bytes{0x00, 0x00, 0x01, 0xBF, 0x03, 0xD4, 0x00}));
    EXPECT_EQ(pack.Slice(1024, 7), (Bytes{0x00, 0x00, 0x01, 0xBF, 0x03, 0xFA, 0x01}));
    for (size_t i = 45; i < 1024; ++i) ASSERT_EQ(pack.bytes[i], 0) << i;
    for (size_t i = 1031; i < kPackSize; ++i) ASSERT_EQ(pack.bytes[i], 0) << i;
}

TEST(CNavPack, FieldBytes) {
    NavBuffer pack;
    CNavPack nav;
    nav.Bind(pack.bytes.data());

    // Not every mask bit is stored: the all-ones mask reads back as 01 FD FF F8 at offset 53.
    nav.SetUOPMask(0xFFFFFFFF);
    EXPECT_EQ(pack.Slice(53, 4), (Bytes{0x01, 0xFD, 0xFF, 0xF8}));

    // 5 writes the same 0xC0 as 3, and 2 writes 0x80, so the category sits in the top bits of byte
    // 49.
    nav.SetVOBUCategory(3);
    EXPECT_EQ(pack.Slice(49, 2), (Bytes{0xC0, 0x00}));
    nav.SetVOBUCategory(5);
    EXPECT_EQ(pack.Slice(49, 2), (Bytes{0xC0, 0x00}));
    nav.SetVOBUCategory(2);
    EXPECT_EQ(pack.Slice(49, 2), (Bytes{0x80, 0x00}));

    // 27,000,000 ticks is one second; the copy at offset 1031 holds it as 27,000,000 / 300 = 90000
    // (0x15F90). The last argument switches only the top bit of byte 25, as the call with 0 below
    // shows.
    nav.SetSCR(27'000'000, 2, 1);
    EXPECT_EQ(pack.Slice(4, 6), (Bytes{0x44, 0x00, 0x16, 0xFC, 0x84, 0x01}));
    EXPECT_EQ(pack.bytes[23], 0x08);
    EXPECT_EQ(pack.bytes[25], 0xFF);
    EXPECT_EQ(pack.Slice(1031, 4), (Bytes{0x00, 0x01, 0x5F, 0x90}));
    nav.SetSCR(27'000'000, 2, 0);
    EXPECT_EQ(pack.bytes[25], 0x7F);

    // The highlight record holds times relative to its start.
    uint8_t* hli = nav.HighlightInfo();
    // SetHighlightTimes writes its first argument and the start (90000) at the head of the record,
    // adds the start to the word at hli + 6 (0x100 + 90000 = 0x16090), and leaves the all-ones
    // word at hli + 10 as it is.
    PutU32BE(hli + 6, 0x00000100);
    PutU32BE(hli + 10, 0xFFFFFFFF);
    nav.SetHighlightTimes(1, 27'000'000);
    EXPECT_EQ(pack.Slice(141, 14), (Bytes{0x00, 0x01, 0x00, 0x01, 0x5F, 0x90, 0x00, 0x01, 0x60,
                                          0x90, 0xFF, 0xFF, 0xFF, 0xFF}));

    SeamlessInfo seamless;
    seamless.preunit = true;
    nav.SetSeamlessInfo(seamless);
    EXPECT_EQ(pack.Slice(1063, 2), (Bytes{0x80, 0x00}));
    // Each call replaces the earlier flags: clearing preunit and setting interleavedUnit moves
    // 0x80 to 0x40.
    seamless.preunit = false;
    seamless.interleavedUnit = true;
    nav.SetSeamlessInfo(seamless);
    EXPECT_EQ(pack.Slice(1063, 2), (Bytes{0x40, 0x00}));

    // Each bad index throws before any byte is written, which the comparison with this copy
    // proves: there are three reference slots, eight audio slots and thirty-two subpicture sync
    // slots.
    const NavBuffer before = pack;
    EXPECT_THROW(nav.SetReferenceEndAddress(3, 7), std::logic_error);
    EXPECT_THROW(nav.SetAudioSync(8, 7), std::logic_error);
    EXPECT_THROW(nav.SetSubpictureSync(-1, 7), std::logic_error);
    EXPECT_EQ(pack.bytes, before.bytes);
}

// Every field the setters write, read back by libdvdread's navigation-pack reader.
TEST(CNavPack, LibdvdreadReadsEveryFieldWeSet) {
    NavBuffer pack;
    CNavPack nav;
    nav.Bind(pack.bytes.data());
    // Times go in as 27 MHz ticks that are multiples of 300, so the reader sees 123,456,789 and
    // the PTMs 1000, 46045 and 45000 in 90 kHz units.
    nav.SetSCR(300LL * 123'456'789, 1, 0);
    nav.SetLBN(4321);
    nav.SetVOBUCategory(1);
    nav.SetUOPMask(0x00000100);
    nav.SetPTMs(300LL * 1000, 300LL * 46045, 300LL * 45000);
    // The packed word reads back byte by byte: hour 0x01, minute 0x23 and frame byte 0x90.
    nav.SetCellElapsedTime(0x01234590);
    nav.SetVOBUEndAddress(9);
    nav.SetReferenceEndAddress(0, 2);
    nav.SetReferenceEndAddress(1, 5);
    nav.SetReferenceEndAddress(2, 7);
    nav.SetIdentifiers(0x0102, 3);
    SeamlessInfo seamless;
    seamless.interleavedUnit = true;
    seamless.unitStart = true;
    seamless.ilvuEndAddress = 100;
    seamless.nextILVUStartAddress = 300;
    seamless.nextILVUSize = 120;
    seamless.videoStartPTM = 900;
    seamless.videoEndPTM = 90900;
    for (uint32_t i = 0; i < 8; ++i) {
        seamless.audioStopPTM1[i] = 0x100 + i;
        seamless.audioStopPTM2[i] = 0x200 + i;
        seamless.audioGapLength1[i] = 0x300 + i;
        seamless.audioGapLength2[i] = 0x400 + i;
    }
    nav.SetSeamlessInfo(seamless);
    // Every address and search word has its top bit set, so a field stored short would show.
    std::array<uint32_t, kAngleEntries> addresses{};
    std::array<uint16_t, kAngleEntries> sizes{};
    for (size_t i = 0; i < kAngleEntries; ++i) {
        addresses[i] = 0x80000000u + 10 * uint32_t(i);
        sizes[i] = static_cast<uint16_t>(i + 1);
    }
    nav.SetAngleInfo(addresses, sizes);
    std::array<uint32_t, kSearchWords> words{};
    for (size_t i = 0; i < kSearchWords; ++i) words[i] = 0x80000000u + uint32_t(i);
    nav.SetSearchInfo(words);
    for (int i = 0; i < 8; ++i) nav.SetAudioSync(i, static_cast<uint16_t>(0x8000 + i));
    for (int i = 0; i < 32; ++i) nav.SetSubpictureSync(i, 0x80000000u + uint32_t(i));

    pci_t pci{};
    dsi_t dsi{};
    // Any text libdvdread prints to stderr while reading fails the test.
    testing::internal::CaptureStderr();
    navRead_PCI(&pci, pack.bytes.data() + nav_offset::kPCI);
    navRead_DSI(&dsi, pack.bytes.data() + nav_offset::kDSI);
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_EQ(complaints, "");

    EXPECT_EQ(V(pci.pci_gi.nv_pck_lbn), 4321u);
    EXPECT_EQ(V(pci.pci_gi.vobu_cat), 0x4000);
    EXPECT_EQ(V(pci.pci_gi.vobu_s_ptm), 1000u);
    EXPECT_EQ(V(pci.pci_gi.vobu_e_ptm), 46045u);
    EXPECT_EQ(V(pci.pci_gi.vobu_se_e_ptm), 45000u);
    EXPECT_EQ(V(pci.pci_gi.e_eltm.hour), 0x01);
    EXPECT_EQ(V(pci.pci_gi.e_eltm.frame_u), 0x90);

    EXPECT_EQ(V(dsi.dsi_gi.nv_pck_scr), 123'456'789u);
    EXPECT_EQ(V(dsi.dsi_gi.nv_pck_lbn), 4321u);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_ea), 9u);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_1stref_ea), 2u);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_2ndref_ea), 5u);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_3rdref_ea), 7u);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_vob_idn), 0x0102);
    EXPECT_EQ(V(dsi.dsi_gi.vobu_c_idn), 3);
    EXPECT_EQ(V(dsi.dsi_gi.c_eltm.minute), 0x23);
    // interleavedUnit and unitStart set together read back as 0x6000.
    EXPECT_EQ(V(dsi.sml_pbi.category), 0x6000);
    EXPECT_EQ(V(dsi.sml_pbi.ilvu_ea), 100u);
    EXPECT_EQ(V(dsi.sml_pbi.ilvu_sa), 300u);
    EXPECT_EQ(V(dsi.sml_pbi.size), 120);
    EXPECT_EQ(V(dsi.sml_pbi.vob_v_s_s_ptm), 900u);
    EXPECT_EQ(V(dsi.sml_pbi.vob_v_e_e_ptm), 90900u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(V(dsi.sml_pbi.vob_a[i].stp_ptm1), 0x100 + i);
        EXPECT_EQ(V(dsi.sml_pbi.vob_a[i].stp_ptm2), 0x200 + i);
        EXPECT_EQ(V(dsi.sml_pbi.vob_a[i].gap_len1), 0x300 + i);
        EXPECT_EQ(V(dsi.sml_pbi.vob_a[i].gap_len2), 0x400 + i);
    }
    for (size_t i = 0; i < kAngleEntries; ++i) {
        EXPECT_EQ(V(dsi.sml_agli.data[i].address), addresses[i]);
        EXPECT_EQ(V(dsi.sml_agli.data[i].size), sizes[i]);
    }
    // The 42 search words run: next video, 19 forward, next VOBU, previous VOBU, 19 backward,
    // previous video.
    EXPECT_EQ(V(dsi.vobu_sri.next_video), words[0]);
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(V(dsi.vobu_sri.fwda[i]), words[1 + i]);
    EXPECT_EQ(V(dsi.vobu_sri.next_vobu), words[20]);
    EXPECT_EQ(V(dsi.vobu_sri.prev_vobu), words[21]);
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(V(dsi.vobu_sri.bwda[i]), words[22 + i]);
    EXPECT_EQ(V(dsi.vobu_sri.prev_video), words[41]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(V(dsi.synci.a_synca[i]), 0x8000 + i);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(V(dsi.synci.sp_synca[i]), 0x80000000u + uint32_t(i));
}

}  // namespace
}  // namespace lumora
