/*
 * Builds a small planned block by hand, packs its one navigation pack with CNavPacker and parses
 * the result with libdvdread, so each PCI and DSI field is checked as a reader sees it. Plan owns
 * both the block and the pack list whose unit points into it, so Write must run while its Plan
 * lives. The tests cover a contiguous VOB, an angle block and a VOBU with a sequence end, and the
 * error raised when the list has no SCR table.
 */
#include "mux/nav_packer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "mux/nav_pack.h"
#include "pack_fixture.h"
#include "planning/block_node.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

// A field is 1/50 of kSecond; both are in 27 MHz ticks. Every VOB, cell and VOBU starts at 900
// fields, which is 486,000,000 ticks.
constexpr int64_t kField = 540000;
constexpr int64_t kSecond = 27000000;

// One block of `vobs` VOBs, each of one cell of `angles` angles and one VOBU of ten packs, with
// the navigation packs of the first VOB in a list.
struct Plan {
    Plan(int32_t block_type, uint32_t vobs, uint8_t angles) : nav(PlanStreamType::kNAV, kField) {
        block.SetBlockType(block_type);
        for (uint32_t v = 0; v < vobs; ++v) {
            CVNode& vob = block.AppendVNode();
            vob.SetID(v + 1);
            vob.SetStartTime(900 * kField);
            CCellNode& cell = vob.AppendCell();
            cell.SetID(1);
            cell.SetAngleCount(angles);
            cell.SetStartTime(900 * kField);
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetStartTime(900 * kField);
            vobu.SetPlayTime(kSecond / 2);
            vobu.SetPackCount(10);
            vobu.SetLBNumber(100 + 10 * v);
            vobu.SetPreunitMarker(1);
            // Each VOBU gets vobs angle entries, with entry a at 0x20 + a and size 5 + a.
            for (uint32_t a = 0; a < vobs; ++a) {
                vobu.SetAngleUnitStart(a, 0x20 + a);
                vobu.SetAngleUnitSize(a, static_cast<uint16_t>(5 + a));
            }
        }
        nav.AddAU({0, kSecond / 2, 0, 0, 0, 0});
        list = std::make_unique<PackList>(
            nav, nullptr,
            std::make_unique<testing::FixedChunkPlan>(23, 0, PCIAUList::kNAVUnitBytes));
        list->Append({PCIAUList::kNAVUnitBytes, &Vobu()});
        list->SizeSCRTable(1);
        // The navigation pack is scheduled 1000 ticks before the VOBU starts.
        list->SetSCR(0, 900 * kField - 1000);
    }
    CVobuNode& Vobu() { return block.VOBs()[0]->Cells()[0].VOBUs()[0]; }

    CBlockNode block;
    PCIAUList nav;
    std::unique_ptr<PackList> list;
};

// libdvdread's records are packed: their fields are copied out as values before comparing.
template <typename T>
T V(T value) {
    return value;
}

struct Read {
    pci_t pci{};
    dsi_t dsi{};
};

// Packs the list's first pack into a zeroed buffer and parses both records; every pack written
// this way carries 0xC0 in the category byte.
Read Write(Plan& plan) {
    std::array<uint8_t, 2048> bytes{};
    CNavPacker packer;
    packer.Configure(3, 1);
    packer.Pack(plan.list->Begin(), 1, bytes.data(), nullptr, nullptr);
    Read read;
    navRead_PCI(&read.pci, bytes.data() + nav_offset::kPCI);
    navRead_DSI(&read.dsi, bytes.data() + nav_offset::kDSI);
    EXPECT_EQ(bytes[nav_offset::kVOBUCategory], 0xC0);
    return read;
}

TEST(CNavPackerTest, ThePlanFillsTheNavigationPack) {
    Plan plan(CBlockNode::kContiguous, 1, 1);
    const Read read = Write(plan);
    EXPECT_EQ(V(read.dsi.dsi_gi.nv_pck_lbn), 100u);
    EXPECT_EQ(V(read.pci.pci_gi.nv_pck_lbn), 100u);
    // (486,000,000 - 1000) / 300 truncates to 1,619,996.
    EXPECT_EQ(V(read.dsi.dsi_gi.nv_pck_scr), static_cast<uint32_t>((900 * kField - 1000) / 300));
    // With ten packs, the last lies nine after the navigation pack.
    EXPECT_EQ(V(read.dsi.dsi_gi.vobu_ea), 9u);
    EXPECT_EQ(V(read.dsi.dsi_gi.vobu_vob_idn), 1);
    EXPECT_EQ(V(read.dsi.dsi_gi.vobu_c_idn), 1);
    EXPECT_EQ(V(read.pci.pci_gi.vobu_s_ptm), static_cast<uint32_t>(900 * kField / 300));
    // (486,000,000 + 13,500,000) / 300 = 1,665,000. With no sequence end, vobu_se_e_ptm stays
    // zero.
    EXPECT_EQ(V(read.pci.pci_gi.vobu_e_ptm),
              static_cast<uint32_t>((900 * kField + kSecond / 2) / 300));
    EXPECT_EQ(V(read.pci.pci_gi.vobu_se_e_ptm), 0u);
    // The first VOBU of a cell: zero elapsed time, only the frame-rate bits.
    EXPECT_EQ(V(read.pci.pci_gi.e_eltm.hour), 0);
    EXPECT_EQ(V(read.pci.pci_gi.e_eltm.second), 0);
    EXPECT_EQ(V(read.pci.pci_gi.e_eltm.frame_u) & 0x3F, 0);
    // The preunit marker of the contiguous VOBU shows as 0x8000.
    EXPECT_EQ(V(read.dsi.sml_pbi.category), 0x8000);
    EXPECT_EQ(V(read.dsi.sml_pbi.vob_v_s_s_ptm), static_cast<uint32_t>(900 * kField / 300));
    EXPECT_EQ(V(read.dsi.sml_pbi.vob_v_e_e_ptm),
              static_cast<uint32_t>((900 * kField + kSecond / 2) / 300));
    // A lone VOBU: every search slot without a target.
    EXPECT_EQ(V(read.dsi.vobu_sri.next_video), 0xBFFFFFFFu);
    EXPECT_EQ(V(read.dsi.vobu_sri.prev_video), 0xBFFFFFFFu);
    EXPECT_EQ(V(read.dsi.vobu_sri.next_vobu), 0x3FFFFFFFu);
    EXPECT_EQ(V(read.dsi.vobu_sri.fwda[0]), 0x3FFFFFFFu);
}

// Three VOBUs give three angle entries. Entries 3 and 4, below the cell's angle count of 5, repeat
// entry 0, and entry 5 stays zero. The angle block reports 0x4000 without the 0x8000 of the
// contiguous case, even though each VOBU has its preunit marker set.
TEST(CNavPackerTest, AnglesSetTheInterleavedBitAndRepeatEntryZero) {
    Plan plan(CBlockNode::kAngles, 3, 5);
    const Read read = Write(plan);
    EXPECT_EQ(V(read.dsi.sml_pbi.category), 0x4000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(V(read.dsi.sml_agli.data[i].address), 0x20u + i) << i;
        EXPECT_EQ(V(read.dsi.sml_agli.data[i].size), 5 + i) << i;
    }
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(V(read.dsi.sml_agli.data[i].address), 0x20u) << i;
        EXPECT_EQ(V(read.dsi.sml_agli.data[i].size), 5) << i;
    }
    EXPECT_EQ(V(read.dsi.sml_agli.data[5].address), 0u);
}

TEST(CNavPackerTest, ASequenceEndSetsItsEndTimeAndAMissingSCRIsARangeError) {
    Plan plan(CBlockNode::kContiguous, 1, 1);
    plan.Vobu().SetSeqEnd(1);
    plan.Vobu().SetVidPlayTime(kSecond / 4);
    // With a sequence end, the end time is the start plus the video play time: (486,000,000 +
    // 6,750,000) / 300 = 1,642,500.
    EXPECT_EQ(V(Write(plan).pci.pci_gi.vobu_se_e_ptm),
              static_cast<uint32_t>((900 * kField + kSecond / 4) / 300));

    // This is the same list without SizeSCRTable. Pack throws std::out_of_range and the buffer
    // stays all zero, so the check comes before any write.
    PackList bare(plan.nav, nullptr,
                  std::make_unique<testing::FixedChunkPlan>(23, 0, PCIAUList::kNAVUnitBytes));
    bare.Append({PCIAUList::kNAVUnitBytes, &plan.Vobu()});
    std::array<uint8_t, 2048> bytes{};
    CNavPacker packer;
    EXPECT_THROW(packer.Pack(bare.Begin(), 0, bytes.data(), nullptr, nullptr), std::out_of_range);
    EXPECT_EQ(bytes, (std::array<uint8_t, 2048>{}));
}

}  // namespace
}  // namespace lumora
