/*
 * Checks the video manager root by laying it out and writing it to memory. The checks cover three
 * things: where each table's start field lands, the written length, and the raw bytes of a cleared
 * management table. Layout fills the start fields with byte offsets from the file start.
 * Write(sink, false) emits whatever the fields hold, while Write(sink, true) lays out again first.
 * Attach on an existing root rereads the start fields to decide which optional tables remain.
 * Copies must own their storage and reproduce the original bytes.
 */
#include "records/vmgi.h"

#include <gtest/gtest.h>

#include "record_builders.h"

namespace lumora {
namespace {

using testing::Add;
using testing::AddMany;

// Every test starts from a root that has been attached with no source and cleared.
class VideoManager : public ::testing::Test {
  protected:
    VideoManager() {
        vmgi.Attach();
        vmgi.Clear();
    }

    std::vector<Byte> Written() {
        MemorySink sink;
        vmgi.Write(sink, false);
        return sink.Bytes();
    }

    // A command table is added only when commands are requested, so the zero case writes a
    // first-play chain with no command table.
    void AddFirstPlay(std::size_t pre_commands) {
        PGCI& pgc = Add(vmgi.VMGI_MAT.FP_PGCI, &vmgi.VMGI_MAT);
        if (pre_commands > 0) AddMany(Add(pgc.PGC_CMDT, &pgc).PRE_CMD, pre_commands, nullptr);
    }

    VMGI vmgi;
    const VMGI_MAT& mat = vmgi.VMGI_MAT;
};

// Three blocks are always present: management, title search pointers and title set attributes.
// Every optional table is absent, so its start field stays 0.
TEST_F(VideoManager, EmptyRootIsThreeBlocks) {
    EXPECT_EQ(vmgi.Size(0), 6144u);
    EXPECT_EQ(vmgi.Layout(0, nullptr), 6144u);
    EXPECT_EQ(mat.TT_SRPT_SA.Get(), 2048u);
    EXPECT_EQ(mat.VTS_ATRT_SA.Get(), 4096u);
    for (const BSPAtom* start : {&mat.FP_PGCI_SA, &mat.VMGM_PGCI_UT_SA, &mat.PTL_MAIT_SA,
                                 &mat.TXTDT_MG_SA, &mat.VMGM_C_ADT_SA, &mat.VMGM_VOBU_ADMAP_SA})
        EXPECT_EQ(start->Get(), 0u);
    EXPECT_EQ(Written().size(), 6144u);
}

TEST_F(VideoManager, ClearedManagementTableHoldsOnlyVersionAndSide) {
    const std::vector<Byte> bytes = Written();
    for (std::size_t i = 0; i < VMGI_MAT::kSize; ++i) {
        // Over the whole management table, only byte 33 (0x10) and byte 42 (0x01) are non-zero
        // after Clear.
        const Byte expected = i == 33 ? 0x10 : i == 42 ? 0x01 : 0x00;
        ASSERT_EQ(bytes[i], expected) << "byte " << i;
    }
}

TEST_F(VideoManager, FirstPlayProgramChainFollowsTheManagementTable) {
    const struct {
        std::size_t pre_commands;
        std::uint32_t tt_srpt_sa;
    } cases[] = {{0, 2048}, {97, 2048}, {98, 4096}};
    for (const auto& c : cases) {
        // The first-play chain is emptied so each case lays out only its own chain.
        vmgi.VMGI_MAT.FP_PGCI.clear();
        AddFirstPlay(c.pre_commands);
        const std::uint32_t size = vmgi.Layout(0, nullptr);
        EXPECT_EQ(mat.FP_PGCI_SA.Get(), 1024u);
        EXPECT_EQ(mat.TT_SRPT_SA.Get(), c.tt_srpt_sa) << c.pre_commands;
        EXPECT_EQ(Written().size(), size);
    }
}

TEST_F(VideoManager, EveryTableStartsOnABlockBoundaryInFormatOrder) {
    AddFirstPlay(1);
    AddMany(vmgi.TT_SRPT.TT_SRP, 2, &vmgi.TT_SRPT);
    VMGM_PGCI_UT& menus = Add(vmgi.VMGM_PGCI_UT, &vmgi);
    Add(menus.VMGM_LU_SRP, &menus);
    AddMany(Add(menus.VMGM_LU, &menus).PGCI, 0, nullptr);
    PTL_MAIT& parental = Add(vmgi.PTL_MAIT, &vmgi);
    Add(parental.PTL_MAI_SRP, &parental);
    Add(parental.PTL_MAI, &parental);
    Add(vmgi.VTS_ATRT.VTS_ATR_SRP, &vmgi.VTS_ATRT);
    Add(vmgi.VTS_ATRT.VTS_ATR, &vmgi.VTS_ATRT);
    TXTDT_MG& text = Add(vmgi.TXTDT_MG, &vmgi);
    Add(text.TXTDT_LU_SRP, &text);
    Add(text.TXTDT_LU, &text);
    AddMany(Add(vmgi.VMGM_C_ADT, &vmgi).CPI, 3, nullptr);
    AddMany(Add(vmgi.VMGM_VOBU_ADMAP, &vmgi).VOBU_AD, 1000, nullptr);

    EXPECT_EQ(vmgi.Size(0), vmgi.Layout(0, nullptr));
    const std::uint32_t starts[] = {mat.TT_SRPT_SA.Get(),        mat.VMGM_PGCI_UT_SA.Get(),
                                    mat.PTL_MAIT_SA.Get(),       mat.VTS_ATRT_SA.Get(),
                                    mat.TXTDT_MG_SA.Get(),       mat.VMGM_C_ADT_SA.Get(),
                                    mat.VMGM_VOBU_ADMAP_SA.Get()};
    for (std::size_t i = 0; i < std::size(starts); ++i)
        EXPECT_EQ(starts[i], 2048u * (i + 1)) << "table " << i;
    const std::vector<Byte> bytes = Written();
    // 1000 entries of 4 bytes plus a 4-byte header come to 4004 bytes, which needs two blocks.
    // That makes 1 + 6 + 2 = 9.
    EXPECT_EQ(bytes.size(), 2048u * 9) << "the address map takes two blocks";
    EXPECT_EQ(bytes[mat.VTS_ATRT_SA.Get() + 1], 1) << "title set count at the table's start";
    // The end address 4 * 1000 + 3 = 4003 is stored high byte first, so byte 3 holds 4003 & 0xFF =
    // 0xA3.
    EXPECT_EQ(bytes[mat.VMGM_VOBU_ADMAP_SA.Get() + 3], (4 * 1000 + 3) & 0xFF);
}

TEST_F(VideoManager, AttachingAgainFollowsTheStartFields) {
    AddMany(Add(vmgi.VMGM_C_ADT, &vmgi).CPI, 2, nullptr);
    Add(vmgi.PTL_MAIT, &vmgi);
    vmgi.Layout(0, nullptr);
    // Zeroing a start field after layout makes the next Attach treat that table as absent.
    vmgi.VMGI_MAT.PTL_MAIT_SA.Set(0);
    vmgi.Attach();
    EXPECT_TRUE(vmgi.PTL_MAIT.empty()) << "a table whose start field reads 0 is removed";
    ASSERT_EQ(vmgi.VMGM_C_ADT.size(), 1u);
    EXPECT_EQ(vmgi.VMGM_C_ADT[0].CPI.size(), 2u) << "a bound table keeps its bytes";
}

TEST_F(VideoManager, WriteWithRelayoutStoresByteOffsetsAgain) {
    vmgi.Layout(0, nullptr);
    vmgi.VMGI_MAT.TT_SRPT_SA.Set(1);
    // Without relayout, the stored 1 is written as is and lands at byte 199.
    EXPECT_EQ(Written()[199], 1);
    MemorySink sink;
    vmgi.Write(sink, true);
    EXPECT_EQ(mat.TT_SRPT_SA.Get(), 2048u);
}

TEST_F(VideoManager, ACopyHasItsOwnStorageAndTheSameBytes) {
    AddFirstPlay(2);
    AddMany(Add(vmgi.VMGM_C_ADT, &vmgi).CPI, 3, nullptr);
    vmgi.VMGM_C_ADT[0].CPI[1].C_SA.Set(77);
    vmgi.Layout(0, nullptr);
    const std::vector<Byte> original = Written();

    VMGI copy(vmgi);
    VMGI assigned;
    assigned = vmgi;
    // The original changes after copying, so the copies must still read 77 and write the original
    // bytes.
    vmgi.VMGM_C_ADT[0].CPI[1].C_SA.Set(5);
    for (VMGI* other : {&copy, &assigned}) {
        ASSERT_EQ(other->VMGM_C_ADT.size(), 1u);
        EXPECT_EQ(other->VMGM_C_ADT[0].CPI[1].C_SA.Get(), 77u);
        MemorySink sink;
        other->Write(sink, false);
        EXPECT_EQ(sink.Bytes(), original);
    }
}

}  // namespace
}  // namespace lumora
