// The highlight command compiler: button words placed by group, records left untouched when
// refused, and libdvdread's reading of a compiled record.
#include "sessions/menu/hli_compiler.h"

#include <dvdread/nav_read.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "editors/track_editor.h"
#include "editors/track_types.h"
#include "records/hli.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "subpicture_codec/subpicture_unit.h"
#include "tree/avtree.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

// ---- CHLICompiler ----

constexpr size_t kRecord = 694;
// The record is this table start plus 36 button entries of kButtonBytes each: 46 + 36 × 18 = 694
// bytes.
constexpr size_t kButtonTable = 46;  // general information 22 + colour table 24
constexpr size_t kButtonBytes = 18;
// Each button entry holds its 8-byte command word from byte 10 on, so the word ends exactly at
// byte 18, the end of the entry.
constexpr size_t kCommandAt = 10;

// "Mov GPRM(j % 16) = j", the first command of action j; the second one is never compiled.
uint64_t WordOfAction(uint32_t j) {
    // The action number goes in bits 16 to 31 and its register, j % 16, in bits 32 to 35; for j =
    // 17 the word is 0x7100000100110000.
    return 0x7100000000000000ull | uint64_t{j % 16} << 32 | uint64_t{j} << 16;
}

// Builds a title tree with one VTSM menu PGC, pgc1, whose video track's stream carries buttons b1
// to bN; button j's first command sets register j % 16 to j and its second has command type 3.
std::string ScriptWithActions(uint32_t actions) {
    std::string buttons;
    for (uint32_t j = 1; j <= actions; ++j) {
        if (j > 1) buttons += ", ";
        buttons += "b" + std::to_string(j) + " = { Command = [ c1 = { components = { " +
                   "commandType = 4; specificCommand = 1; directSet = 1; setArgOne = " +
                   std::to_string(j % 16) + "; setArgTwo = " + std::to_string(j) +
                   "; }; }, c2 = { components = { commandType = 3; specificCommand = 1; }; } ]; }";
    }
    return R"(DVDTitle = {
  VTS = [ vts1 = { VTSTT = [ tt1 = { } ];
      VTSM = { VTSM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
          srp1 = { bpIDReference = "pgc1"; MenuID = 3; } ]; } ]; }; } ];
  PGC = [ pgc1 = { domain = "VTSM"; vtsIDReference = "vts1"; srpIDReference = "srp1";
      track = [ { trackType = "VIDEO"; logicalSequence = 1;
                  stream = [ { sfReference = "sf1"; streamID = 1; buttons = [ )" +
           buttons + R"( ]; } ]; } ]; } ];
})";
}

// Parses the script and keeps the root together with the PGC pgc1 and the button array of its
// video track's first stream, the two inputs CHLICompiler takes besides the buffer.
struct Menu {
    explicit Menu(uint32_t actions) {
        std::istringstream in(ScriptWithActions(actions));
        root = AVTreeNodeRef(ParseAVTree(in));
        LMEditor(root.AsTree(), AVUndo::AVUndoAccessor()).FindPGC("pgc1", pgc);
        TrackEditor track;
        StreamEditor stream;
        pgc.FindTrackOfType(kTrackVideo, track).GetStream(0, stream).GetButtonArray(buttons);
    }
    AVTreeNodeRef root;
    PGCEditor pgc;
    ButtonActionEditorArray buttons;
};

// A record with the given group and button counts, its other bytes random (or zero, for a
// record a reader checks).
std::vector<unsigned char> RecordWithCounts(uint32_t groups, uint32_t buttons,
                                            bool randomBytes = true) {
    // Seeding by the counts makes each case's bytes repeatable: 3 groups of 12 buttons always use
    // seed 312.
    std::mt19937 random(groups * 100 + buttons);
    std::vector<unsigned char> bytes(kRecord);
    for (auto& byte : bytes) byte = randomBytes ? static_cast<unsigned char>(random()) : 0;
    HLI hli;
    Byte* cursor = bytes.data();
    // The counts are written through the HLI view attached to the buffer, so only the count fields
    // differ from the fill.
    hli.Attach(&cursor);
    hli.HL_GI.BTN_MD.BTNGR_Ns.Set(groups);
    hli.HL_GI.BTN_Ns.Set(buttons);
    return bytes;
}

void PutWord(std::vector<unsigned char>& bytes, uint32_t button, uint64_t word) {
    // Button 19, the first of the second group when there are two, gets its word at 46 + 18 × 18 +
    // 10 = 380.
    const size_t at = kButtonTable + (button - 1) * kButtonBytes + kCommandAt;
    // Most significant byte first: byte k takes bits 56 − 8k to 63 − 8k of the word.
    for (int k = 0; k < 8; ++k) bytes[at + k] = static_cast<unsigned char>(word >> (56 - 8 * k));
}

TEST(CHLICompiler, ActionJGoesToButtonJOfEveryGroup) {
    // firsts lists the first button of each group: a group spans 36 / groups slots whatever the
    // button count, so the case of 2 groups of 3 still starts its second group at button 19.
    const struct {
        uint32_t groups;
        uint32_t buttons;
        std::vector<uint32_t> firsts;
    } cases[] = {{1, 36, {1}}, {2, 18, {1, 19}}, {3, 12, {1, 13, 25}}, {2, 3, {1, 19}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << " groups of " << c.buttons);
        Menu menu(c.buttons);
        std::vector<unsigned char> bytes = RecordWithCounts(c.groups, c.buttons);
        // Every byte outside the command words must survive, so the expected record is the random
        // input with only those words replaced.
        std::vector<unsigned char> expected = bytes;
        for (const uint32_t first : c.firsts) {
            for (uint32_t j = 1; j <= c.buttons; ++j)
                PutWord(expected, first + j - 1, WordOfAction(j));
        }
        EXPECT_EQ(CHLICompiler(bytes.data(), menu.pgc, menu.buttons), 0);
        EXPECT_EQ(bytes, expected);
        CommandArray commands;
        // Index 1 is the first button's second command; compiling must not have given it a command
        // child.
        CommandEditor second = menu.buttons.At(0).GetCommandArray(commands).At(1);
        EXPECT_FALSE(second.HasChild("command")) << "only the first command is compiled";
    }
}

TEST(CHLICompiler, NoGroupsOrNoButtonsLeaveTheRecordAsItWas) {
    Menu menu(2);
    // Zero groups with two buttons, and two groups with zero buttons: both return 0 without
    // writing.
    for (const auto& [groups, buttons] : {std::pair{0u, 2u}, std::pair{2u, 0u}}) {
        std::vector<unsigned char> bytes = RecordWithCounts(groups, buttons);
        const std::vector<unsigned char> before = bytes;
        EXPECT_EQ(CHLICompiler(bytes.data(), menu.pgc, menu.buttons), 0);
        EXPECT_EQ(bytes, before);
    }
}

TEST(CHLICompiler, CountsPastTheButtonTableAndMissingActionsAreRefusedBeforeWriting) {
    // 37 actions exist, so each refusal below comes from a count past 36 / groups and not from a
    // missing action: 37 > 36, 19 > 18 and 13 > 12.
    Menu menu(37);
    for (const auto& [groups, buttons] :
         {std::pair{1u, 37u}, std::pair{2u, 19u}, std::pair{3u, 13u}}) {
        std::vector<unsigned char> bytes = RecordWithCounts(groups, buttons);
        const std::vector<unsigned char> before = bytes;
        try {
            CHLICompiler(bytes.data(), menu.pgc, menu.buttons);
            ADD_FAILURE() << groups << " groups of " << buttons << " accepted";
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainDVD);
            EXPECT_EQ(error.GetCode(), kSubpictureTableOverflow);
        }
        // The refusal must come before any write; a partly compiled record would fail this
        // comparison.
        EXPECT_EQ(bytes, before);
    }
    Menu few(2);
    // Three buttons but only two actions, so the third button has nothing to compile from.
    std::vector<unsigned char> bytes = RecordWithCounts(1, 3);
    const std::vector<unsigned char> before = bytes;
    EXPECT_ANY_THROW(CHLICompiler(bytes.data(), few.pgc, few.buttons));
    EXPECT_EQ(bytes, before);
}

TEST(CHLICompiler, ANullBufferRaisesWhateverTheAssertionModes) {
    Menu menu(1);
    // SetAssertionModes returns the modes it replaces; they are put back below so later tests keep
    // them.
    const uint32_t modes = SetAssertionModes(0);
    EXPECT_THROW(CHLICompiler(nullptr, menu.pgc, menu.buttons), AssertionException);
    SetAssertionModes(modes);
}

TEST(CHLICompiler, LibdvdreadReadsTheCompiledButtons) {
    Menu menu(12);
    // A zero filler keeps every field libdvdread parses, other than the counts and commands, at
    // zero.
    std::vector<unsigned char> bytes = RecordWithCounts(3, 12, false);
    ASSERT_EQ(CHLICompiler(bytes.data(), menu.pgc, menu.buttons), 0);
    std::vector<unsigned char> pci(980, 0);
    // navRead_PCI reads the highlight record from byte 96 of the PCI packet.
    std::memcpy(pci.data() + 96, bytes.data(), kRecord);
    pci_t read;
    std::memset(&read, 0, sizeof read);
    navRead_PCI(&read, pci.data());
    EXPECT_EQ(read.hli.hl_gi.btngr_ns, 3);
    EXPECT_EQ(read.hli.hl_gi.btn_ns, 12);
    for (const uint32_t first : {1u, 13u, 25u}) {
        for (uint32_t j = 1; j <= 12; ++j) {
            uint64_t word = 0;
            // btnit is zero-based, so button first + j − 1 sits at index first + j − 2; its
            // command bytes are folded most significant first, as PutWord wrote them.
            for (const uint8_t byte : read.hli.btnit[first + j - 2].cmd.bytes)
                word = word << 8 | byte;
            EXPECT_EQ(word, WordOfAction(j)) << "button " << first + j - 1;
        }
    }
}

}  // namespace
}  // namespace lumora
