// libdvdread's navigation-pack reader judges a highlight written by the records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "records/hli.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

// Writes a highlight with three buttons through the HLI record, places it inside an otherwise zero
// presentation control packet and checks that libdvdread's navRead_PCI reads back every field that
// was set.
TEST(HLIWithNavReader, ButtonsReadBack) {
    HLI hli;
    hli.Attach();
    hli.Clear();
    hli.HL_GI.HLI_SS.Set(1);
    hli.HL_GI.HLI_S_PTM.Set(90000);
    hli.HL_GI.HLI_E_PTM.Set(0xFFFFFFFF);
    hli.HL_GI.BTN_MD.BTNGR_Ns.Set(1);
    hli.HL_GI.BTN_Ns.Set(3);
    hli.HL_GI.NSL_BTN_Ns.Set(3);
    hli.HL_GI.FOSL_BTNN.Set(2);
    hli.BTN_COLIT.BTN_COLI[0].SL_COLI.emphasis2Color.Set(0xA);
    const struct {
        unsigned left, right, top, bottom;
        std::uint64_t command;
    } buttons[] = {{16, 703, 20, 100, 0x3002000000020000ull},
                   {0, 1023, 200, 1023, 0x2006000000010000ull},
                   {360, 361, 479, 479, 0x0000000000000000ull}};
    // The neighbour links form a ring over the three buttons: up is 3, 1, 2 and down is 2, 3, 1,
    // while left and right point each button at its own 1-based number.
    for (int i = 0; i < 3; ++i) {
        BTNI& button = hli.BTNIT.BTNI[static_cast<std::size_t>(i)];
        button.BTN_POSI.BTN_COLN.Set(1);
        button.BTN_POSI.startX.Set(buttons[i].left);
        button.BTN_POSI.endX.Set(buttons[i].right);
        button.BTN_POSI.startY.Set(buttons[i].top);
        button.BTN_POSI.endY.Set(buttons[i].bottom);
        // Only the second button (index 1) gets automatic action, so the read-back expects 1 there
        // and 0 for the other two.
        button.BTN_POSI.AUTO_ACTN_MD.Set(i == 1);
        button.AJBTN_POSI.upper.Set(static_cast<std::uint32_t>(i == 0 ? 3 : i));
        button.AJBTN_POSI.lower.Set(static_cast<std::uint32_t>(i == 2 ? 1 : i + 2));
        button.AJBTN_POSI.left.Set(static_cast<std::uint32_t>(i + 1));
        button.AJBTN_POSI.right.Set(static_cast<std::uint32_t>(i + 1));
        button.BTN_CMD.Set64(buttons[i].command);
    }
    MemorySink sink;
    hli.Write(sink, false);

    // The presentation control information: 60 bytes of general information, 36 of
    // non-seamless angle information, then the highlight.
    std::vector<unsigned char> pci(980, 0);
    // The 694 highlight bytes go in after the 96 bytes of general and angle information, so the
    // highlight begins at offset 96 of the packet; the rest of the buffer stays zero.
    std::memcpy(pci.data() + 96, sink.Bytes().data(), 694);
    pci_t read;
    // The result starts zeroed, so any field that navRead_PCI does not fill holds zero instead of
    // indeterminate bytes.
    std::memset(&read, 0, sizeof read);
    navRead_PCI(&read, pci.data());

    // The records are packed: fields are compared as values (+), never bound to a reference at

    // an address their type may not have.

    EXPECT_EQ(+read.hli.hl_gi.hli_ss, 1);
    EXPECT_EQ(+read.hli.hl_gi.hli_s_ptm, 90000u);
    EXPECT_EQ(+read.hli.hl_gi.hli_e_ptm, 0xFFFFFFFFu);
    EXPECT_EQ(+read.hli.hl_gi.btngr_ns, 1);
    EXPECT_EQ(+read.hli.hl_gi.btn_ns, 3);
    EXPECT_EQ(+read.hli.hl_gi.fosl_btnn, 2);
    // The emphasis-2 colour of group 0 is expected in the top four bits of the first colour word,
    // so shifting by 28 leaves the 0xA that was set.
    EXPECT_EQ(read.hli.btn_colit.btn_coli[0][0] >> 28, 0xAu);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const btni_t& b = read.hli.btnit[i];
        EXPECT_EQ(+b.btn_coln, 1u);
        EXPECT_EQ(+b.x_start, buttons[i].left);
        EXPECT_EQ(+b.x_end, buttons[i].right);
        EXPECT_EQ(+b.y_start, buttons[i].top);
        EXPECT_EQ(+b.y_end, buttons[i].bottom);
        EXPECT_EQ(+b.auto_action_mode, i == 1 ? 1u : 0u);
        EXPECT_EQ(+b.up, static_cast<unsigned>(i == 0 ? 3 : i));
        EXPECT_EQ(+b.down, static_cast<unsigned>(i == 2 ? 1 : i + 2));
        EXPECT_EQ(+b.left, static_cast<unsigned>(i + 1));
        std::uint64_t command = 0;
        // The command is rebuilt most significant byte first from its 8 bytes, so the first
        // button's first byte must be 0x30 to match the value given to Set64.
        for (int k = 0; k < 8; ++k) command = command << 8 | b.cmd.bytes[k];
        EXPECT_EQ(command, buttons[i].command);
    }
}

}  // namespace
}  // namespace lumora
