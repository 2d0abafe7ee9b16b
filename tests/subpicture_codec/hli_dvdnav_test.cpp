// libdvdread's navigation-pack reader judges the highlight bytes made from parameters.
#include <gtest/gtest.h>

#include <cstring>

#include "hli_test_tree.h"
#include "subpicture_codec/hli_from_params.h"

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace lumora {
namespace {

using testing::AddButton;
using testing::DefaultHighlightParams;

// Two groups of three buttons, with edges distinct per group and button, are written as highlight
// bytes, placed into an otherwise zero PCI buffer and read back with libdvdread's navRead_PCI, so
// each field is checked where the reader takes it from.
TEST(HLIFromParamsWithNavReader, EveryFieldReadsBack) {
    AVTree params = DefaultHighlightParams();
    params.SetInt("nButtonGroups", 2);
    params.SetInt("buttonCount", 3);
    params.SetDouble("time", 1.5);
    params.SetDouble("duration", -1.0);
    params.SetDouble("selectDuration", 2.0);
    params.SetInt("group1DisplayType", 1);
    params.SetInt("group2DisplayType", 6);
    params.SetInt("buttonOffset", 4);
    params.SetInt("nNumericalSelectButtons", 3);
    params.SetInt("forceSelect", 2);
    params.SetInt("forceActive", 3);
    // Changes only scheme 2's action e2, so exactly one colour word read back should differ from
    // the defaults.
    params.Get("buttonColor2/actionColor")->AsTree()->SetInt("e2", 9);
    for (int g = 1; g <= 2; ++g)
        for (int j = 1; j <= 3; ++j)
            AddButton(params, g,
                      {{"buttonColor", j},
                       {"left", 100 * j + g},
                       {"right", 100 * j + 50},
                       {"top", 40 * j},
                       {"bottom", 40 * j + 30 + g},
                       {"upperButton", j == 1 ? 3 : j - 1},
                       {"lowerButton", j == 3 ? 1 : j + 1},
                       {"rightButton", 2}})
                ->SetBool("selectionAction", j == 2);

    MemorySink sink;
    WriteHLIFromParams(params, sink);
    // 694 bytes: 22 of general information, three 8-byte colour schemes and 36 button entries of
    // 18 bytes.
    ASSERT_EQ(sink.Bytes().size(), 694u);
    // Presentation control information: 60 bytes of general information and 36 of angle
    // information, then the highlight; 979 bytes in all.
    std::vector<unsigned char> pci(979, 0);
    std::memcpy(pci.data() + 96, sink.Bytes().data(), 694);
    pci_t read;
    // Zeroing first makes any field the reader leaves untouched compare as 0.
    std::memset(&read, 0, sizeof read);
    navRead_PCI(&read, pci.data());

    // The records are packed: each field is read as a value (+), never bound to a reference at
    // an address its type may not have.
    const hl_gi_t& general = read.hli.hl_gi;
    // Times are 90 kHz ticks: 1.5 s is 135000, -1 becomes 0xFFFFFFFF, and a select duration of 2.0
    // gives 180000.
    EXPECT_EQ(+general.hli_s_ptm, 135000u);
    EXPECT_EQ(+general.hli_e_ptm, 0xFFFFFFFFu);
    EXPECT_EQ(+general.btn_se_e_ptm, 180000u);
    EXPECT_EQ(+general.btngr_ns, 2);
    EXPECT_EQ(+general.btngr1_dsp_ty, 1);
    EXPECT_EQ(+general.btngr2_dsp_ty, 6);
    EXPECT_EQ(+general.btn_ofn, 4);
    EXPECT_EQ(+general.btn_ns, 3);
    EXPECT_EQ(+general.nsl_btn_ns, 3);
    EXPECT_EQ(+general.fosl_btnn, 2);
    EXPECT_EQ(+general.foac_btnn, 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(+read.hli.btn_colit.btn_coli[n][0], 0x70BB77F0u) << n;
        // Scheme 2's action word shows the e2 of 9 in place of 7 in its top digit; the other
        // schemes keep the default words.
        EXPECT_EQ(+read.hli.btn_colit.btn_coli[n][1], n == 1 ? 0x90BF77FFu : 0x70BF77FFu) << n;
    }
    // Entries 0 to 17 belong to group 1 and 18 to 35 to group 2; only the first three of each are
    // filled and the rest must stay zero.
    for (int entry = 0; entry < 36; ++entry) {
        SCOPED_TRACE(entry);
        const btni_t& b = read.hli.btnit[entry];
        const int g = entry < 18 ? 1 : 2;
        const int j = entry % 18 + 1;
        if (j > 3) {
            EXPECT_EQ(b.x_start, 0u);
            EXPECT_EQ(b.up, 0u);
            continue;
        }
        EXPECT_EQ(b.btn_coln, static_cast<unsigned>(j));
        EXPECT_EQ(b.x_start, static_cast<unsigned>(100 * j + g));
        EXPECT_EQ(b.x_end, static_cast<unsigned>(100 * j + 50));
        EXPECT_EQ(b.y_start, static_cast<unsigned>(40 * j));
        EXPECT_EQ(b.y_end, static_cast<unsigned>(40 * j + 30 + g));
        // selectionAction true reads back as auto-action mode 1.
        EXPECT_EQ(b.auto_action_mode, j == 2 ? 1u : 0u);
        EXPECT_EQ(b.up, static_cast<unsigned>(j == 1 ? 3 : j - 1));
        EXPECT_EQ(b.down, static_cast<unsigned>(j == 3 ? 1 : j + 1));
        // leftButton was left at 0, and a zero neighbour reads back as the button's own number.
        EXPECT_EQ(b.left, static_cast<unsigned>(j));
        EXPECT_EQ(b.right, 2u);
        // The empty buttonCommand array yields an all-zero 8-byte command.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(b.cmd.bytes[k], 0);
    }
}

}  // namespace
}  // namespace lumora
