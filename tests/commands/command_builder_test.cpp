/*
 * Tests CCommandBuilder, which assembles one 64-bit command word from a main command and an
 * optional following link. Factory calls such as Set, GoTo, JumpTT or SetHL_BTNN return a typed
 * object whose setters fill its fields. A link factory called afterwards may merge its code and
 * operand into the same word, or be dropped. Build encodes the word and empties the builder for
 * the next command, even when it throws because a combination cannot be encoded. A second main
 * factory before Build is refused with a null pointer, and so is a link after one has already been
 * given.
 */
#include "commands/command_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace lumora {
namespace {

// A name for failure messages, the calls that fill the builder, and the word Build must give.
struct KnownWord {
    const char* name;
    std::function<void(CCommandBuilder&)> make;
    std::uint64_t word;
};

// One builder serves all the cases, which relies on Build emptying it each time. In the Mov case,
// register 15 and value 5 appear in the word as 0x000F and 0x0005. LinkPGCN 3 puts 3 in the low 16
// bits.
TEST(CommandBuilder, MakesTheKnownEncodings) {
    const KnownWord cases[] = {
        {"LinkPGCN 3", [](CCommandBuilder& b) { b.LinkPGCN(3); }, 0x2004000000000003ull},
        {"JumpTT 1", [](CCommandBuilder& b) { b.JumpTT(1); }, 0x3002000000010000ull},
        {"Exit", [](CCommandBuilder& b) { b.Exit(); }, 0x3001000000000000ull},
        {"CallSS title set root menu, resume cell 1",
         [](CCommandBuilder& b) { b.CallSS(3, 2, 0, 1); }, 0x3008000001830000ull},
        {"Mov GPRM15 = 5",
         [](CCommandBuilder& b) {
             CSet* set = b.Set(1, true);
             set->SetDestinationRegister(15);
             set->SetSourceValue(5);
         },
         0x7100000F00050000ull},
        {"SetHL_BTNN 1", [](CCommandBuilder& b) { b.SetHL_BTNN(1, true); }, 0x5600000004000000ull},
    };
    CCommandBuilder builder;
    for (const KnownWord& c : cases) {
        c.make(builder);
        EXPECT_EQ(builder.Build(), c.word) << c.name;
    }
}

// The go-to family, the DVD-Audio link and jump codes and the set-system field layouts.
TEST(CommandBuilder, PlacesTheFieldsOfEveryOtherKind) {
    // Arguments land in fixed fields, with a button shifted to bit 10 of the low half. LinkPGN 99
    // with button 1 gives 0x63 | 1 << 10 = 0x0463, and LinkCode12WithButton(3, 63) gives 63 << 10
    // | 3 = 0xFC03. JumpVTS_PTT(2, 999) puts 999 = 0x3E7 in bits 32..47 and 2 in bits 16..31.
    const KnownWord cases[] = {
        {"Break", [](CCommandBuilder& b) { b.Break(); }, 0x0002000000000000ull},
        {"SetTmpPML", [](CCommandBuilder& b) { b.SetTmpPML(3, 5); }, 0x0003000000000503ull},
        {"LinkTKN", [](CCommandBuilder& b) { b.LinkTKN(5, 2); }, 0x2002000000000805ull},
        {"LinkDLISTN", [](CCommandBuilder& b) { b.LinkDLISTN(6, 1); }, 0x2003000000000406ull},
        {"LinkPGN", [](CCommandBuilder& b) { b.LinkPGN(99, 1); }, 0x2006000000000463ull},
        {"LinkCode10", [](CCommandBuilder& b) { b.LinkCode10(3, 4); }, 0x200A000000001003ull},
        {"LinkCode11", [](CCommandBuilder& b) { b.LinkCode11(3, 0); }, 0x200B000000000003ull},
        {"LinkCode12", [](CCommandBuilder& b) { b.LinkCode12(0x7FFF); }, 0x200C000000007FFFull},
        {"LinkCode12WithButton", [](CCommandBuilder& b) { b.LinkCode12WithButton(3, 63); },
         0x200C00000000FC03ull},
        {"LinkCode15", [](CCommandBuilder& b) { b.LinkCode15(2, 1); }, 0x200F000000000402ull},
        {"JumpVTS_TT", [](CCommandBuilder& b) { b.JumpVTS_TT(7); }, 0x3003000000070000ull},
        {"JumpVTS_PTT", [](CCommandBuilder& b) { b.JumpVTS_PTT(2, 999); }, 0x300503E700020000ull},
        {"JumpSS first play", [](CCommandBuilder& b) { b.JumpSS_FP(0, 0); }, 0x3006000000000000ull},
        {"JumpCode9", [](CCommandBuilder& b) { b.JumpCode9(1); }, 0x3009000000010000ull},
        {"JumpCode11", [](CCommandBuilder& b) { b.JumpCode11(); }, 0x300B000000000000ull},
        {"SetSTN", [](CCommandBuilder& b) { b.SetSTN(2, true, 3, true, true, 5, true); },
         0x51000085C3820000ull},
        {"SetSTN_Register",
         [](CCommandBuilder& b) { b.SetSTN_Register(1, true, 2, true, 3, true); },
         0x4100008382810000ull},
        {"SetNVTMR", [](CCommandBuilder& b) { b.SetNVTMR(0x7FFF, 0xFFFF, true); },
         0x5200FFFF7FFF0000ull},
        {"SetGPRMMD", [](CCommandBuilder& b) { b.SetGPRMMD(2, true, 700, true); },
         0x530002BC00820000ull},
        {"SetAMXMD", [](CCommandBuilder& b) { b.SetAMXMD(true, false, true, false, true, false); },
         0x5400000008140000ull},
        {"SetAMXMD_Register", [](CCommandBuilder& b) { b.SetAMXMD_Register(5); },
         0x4400000000050000ull},
    };
    CCommandBuilder builder;
    for (const KnownWord& c : cases) {
        c.make(builder);
        EXPECT_EQ(builder.Build(), c.word) << c.name;
    }
}

// An empty builder yields 0, the no-operation word, rather than throwing.
TEST(CommandBuilder, EmptyBuilderBuildsTheNoOperationWord) {
    CCommandBuilder builder;
    EXPECT_EQ(builder.Build(), 0u);
}

// After JumpTT(4), both GoTo and Set return null and change nothing, so the word built is
// JumpTT's. Build then empties the builder, and GoTo(2) is accepted.
TEST(CommandBuilder, SecondMainFactoryIsRefusedAndTheFirstIsBuilt) {
    CCommandBuilder builder;
    ASSERT_NE(builder.JumpTT(4), nullptr);
    EXPECT_EQ(builder.GoTo(2), nullptr);
    EXPECT_EQ(builder.Set(1, true), nullptr);
    EXPECT_EQ(builder.Build(), 0x3002000000040000ull);
    // The builder is empty again: the next command starts from zero.
    EXPECT_NE(builder.GoTo(2), nullptr);
    EXPECT_EQ(builder.Build(), 0x0001000000000002ull);
}

// With no main command, the link itself becomes the command. PTT 7 with button 2 gives 2 << 10 | 7
// = 0x0807 in the low bits.
TEST(CommandBuilder, LinkAloneIsALinkCommand) {
    CCommandBuilder builder;
    builder.LinkPTTN(7, 2);
    const std::uint64_t word = builder.Build();
    EXPECT_EQ(word >> 60, 2u);  // type 1, bit 60 clear
    EXPECT_EQ(word, 0x2005000000000807ull);
}

// Set leaves room for one link, so the second LinkCN returns null.
TEST(CommandBuilder, ThirdLinkIsRefused) {
    CCommandBuilder builder;
    EXPECT_NE(builder.Set(1, true), nullptr);
    EXPECT_NE(builder.LinkCN(2, 0), nullptr);
    EXPECT_EQ(builder.LinkCN(3, 0), nullptr);
    builder.Build();
}

// The link's code lands in bits 48..51 (5 for LinkPTTN) and its operand in the low 16 bits as 9 |
// 5 << 10 = 0x1409, beside the set's register 3 and value 7. The second word shows the same merge
// after SetHL_BTNN: button 2 sits at bit 26 (0x08000000), LinkPGCN 300 gives 0x012C, and the code
// is 4.
TEST(CommandBuilder, LinkAfterSetWithoutComparisonKeepsItsCodeAndOperand) {
    CCommandBuilder builder;
    CSet* set = builder.Set(1, true);
    set->SetDestinationRegister(3);
    set->SetSourceValue(7);
    CLink* link = builder.LinkPTTN(9, 5);
    // Link bits outside 0..15 and 48..51 (its own compare register) do not reach the word.
    link->SetCompareRegister(0xEE);
    EXPECT_EQ(builder.Build(), 0x7105000300071409ull);

    builder.SetHL_BTNN(2, true);
    builder.LinkPGCN(300);
    EXPECT_EQ(builder.Build(), 0x560400000800012Cull);
}

// For a comparing set, a comparing set-system, a go-to, a jump or a link, a trailing LinkPTTN
// still returns non-null. The word built is the same as without it.
TEST(CommandBuilder, LinkAfterComparisonGoToOrJumpIsDropped) {
    const std::function<void(CCommandBuilder&)> mains[] = {
        [](CCommandBuilder& b) {
            CSet* set = b.Set(1, true);
            set->SetDestinationRegister(3);
            set->SetCompare(2, false);
            set->SetCompareRegister(4);
        },
        [](CCommandBuilder& b) {
            CSetSystem* hl = b.SetHL_BTNN(2, true);
            hl->SetCompare(3, false);
        },
        [](CCommandBuilder& b) { b.GoTo(5); },
        [](CCommandBuilder& b) { b.JumpTT(3); },
        [](CCommandBuilder& b) { b.LinkPGCN(8); },
    };
    // Two builders run the same main command, and the one without a link supplies the expected
    // word.
    for (const auto& main : mains) {
        CCommandBuilder alone;
        main(alone);
        const std::uint64_t expected = alone.Build();
        CCommandBuilder builder;
        main(builder);
        EXPECT_NE(builder.LinkPTTN(9, 5), nullptr);
        EXPECT_EQ(builder.Build(), expected);
    }
}

// After a compare-set-and-link command only the link's operand reaches the word, as 5 | 3 << 10 =
// 0x0C05.
TEST(CommandBuilder, LinkAfterSetCompareTypesKeepsOnlyItsOperand) {
    CCommandBuilder builder;
    CCompareSetAndLinkSIns* instruction = builder.CompareSetAndLinkSIns(3, false);
    instruction->SetDestinationRegister(0);
    builder.LinkSIns(5, 3);  // link sub-instruction 5 with button 3
    const std::uint64_t word = builder.Build();
    EXPECT_EQ(word & 0xFFFF, 0x0C05u);
    EXPECT_EQ(word >> 48 & 0xF, 0u);  // the link code is not written
    EXPECT_EQ(word, 0xC300000000000C05ull);
}

// Each layout keeps its source, register and argument slots apart. In the first word the value
// 0x1234 and the compare argument 0xABCD appear whole. In the second, system register 8 is written
// as 0x88 and 77 as 0x4D. In the third, 300 is written as 0x012C, next to compare register 5 and
// argument register 6.
TEST(CommandBuilder, SetCompareTypesPlaceTheirSlots) {
    CCommandBuilder builder;
    CSetCompareLink* type4 = builder.SetCompareLink(1, true);
    type4->SetDestinationAndCompareRegister(15);
    type4->SetSourceValue(0x1234);
    type4->SetCompare(2, true);
    type4->SetCompareArgumentValue(0xABCD);
    EXPECT_EQ(builder.Build(), 0x91AF1234ABCD0000ull);

    CCompareAndSetLinkSIns* registers = builder.CompareAndSetLinkSIns(1, false);
    registers->SetDestinationRegister(1);
    registers->SetSourceRegister(true, 8);
    registers->SetCompareRegister(5);
    registers->SetCompare(3, true);
    registers->SetCompareArgumentValue(77);
    EXPECT_EQ(builder.Build(), 0xA1B18805004D0000ull);

    CCompareSetAndLinkSIns* direct = builder.CompareSetAndLinkSIns(1, true);
    direct->SetDestinationRegister(2);
    direct->SetSourceValue(300);
    direct->SetCompareRegister(5);
    direct->SetCompare(4, false);
    direct->SetCompareArgumentRegister(false, 6);
    EXPECT_EQ(builder.Build(), 0xD142012C05060000ull);
}

// SetHL_BTNN with true puts the button in bits 26..31. With false, it names a register in bits
// 16..19 instead and leaves 26..31 zero. LinkPGCN 32767 fills all 15 low bits.
TEST(CommandBuilder, FieldsOfJumpsAndSetSystem) {
    CCommandBuilder builder;
    builder.JumpCode10(300, 5);
    const std::uint64_t code10 = builder.Build();
    EXPECT_EQ(code10 >> 32 & 0x3FF, 44u);  // 300 AND 0xFF
    EXPECT_EQ(code10 >> 16 & 0x7F, 5u);

    builder.SetHL_BTNN(5, true);
    EXPECT_EQ(builder.Build() >> 26 & 0x3F, 5u);
    builder.SetHL_BTNN(5, false);
    const std::uint64_t by_register = builder.Build();
    EXPECT_EQ(by_register >> 16 & 0xF, 5u);
    EXPECT_EQ(by_register >> 26 & 0x3F, 0u);

    builder.JumpSS_VTSM(3, 4, 1);
    EXPECT_EQ(builder.Build(), 0x3006000104830000ull);
    builder.LinkPGCN(32767);
    EXPECT_EQ(builder.Build() & 0xFFFF, 0x7FFFu);
}

// A video manager program chain above 511 keeps all its bits, as readers take them from 15 bits.
TEST(CommandBuilder, VideoManagerProgramChainFillsFifteenBits) {
    // 600 = 0x258 and 32767 = 0x7FFF appear whole in bits 32..47.
    CCommandBuilder builder;
    builder.JumpSS(0, 3, 600);
    EXPECT_EQ(builder.Build(), 0x3006025800C00000ull);
    builder.CallSS(0, 3, 32767, 5);
    EXPECT_EQ(builder.Build(), 0x30087FFF05C00000ull);
}

struct Refusal {
    const char* name;
    std::function<void(CCommandBuilder&)> make;
    const char* reason;  // a part of the message after the prefix
};

// Combinations that the command word cannot hold are refused rather than written wrongly, and
// the builder is left empty for the next command.
TEST(CommandBuilder, RefusesWhatTheWordCannotHold) {
    // The refusals are immediate comparisons on commands that only compare registers, and a jump
    // compare operand given as a value. After types 4 and 6 only a link sub-instruction may
    // follow, and a type 4 register must lie in 0..15.
    const Refusal cases[] = {
        {"direct set with an immediate comparison, type 5",
         [](CCommandBuilder& b) {
             CCompareAndSetLinkSIns* i = b.CompareAndSetLinkSIns(1, true);
             i->SetCompare(2, true);
             i->SetCompareArgumentValue(9);
         },
         "compare-and-set-link command compares two registers"},
        {"direct set with an immediate comparison, type 6",
         [](CCommandBuilder& b) { b.CompareSetAndLinkSIns(1, true)->SetCompare(2, true); },
         "compare-set-and-link command compares two registers"},
        {"jump with an immediate comparison",
         [](CCommandBuilder& b) { b.JumpTT(1)->SetCompare(2, true); },
         "jump command compares two registers"},
        {"jump with an immediate compare operand",
         [](CCommandBuilder& b) {
             CJump* jump = b.Exit();
             jump->SetCompare(2, false);
             jump->SetCompareArgumentValue(500);
         },
         "jump command compares two registers"},
        {"set system with an immediate comparison",
         [](CCommandBuilder& b) { b.SetHL_BTNN(1, true)->SetCompare(2, true); },
         "set system command compares two registers"},
        {"link other than a sub-instruction after type 4",
         [](CCommandBuilder& b) {
             b.SetCompareLink(1, true);
             b.LinkPGCN(4);
         },
         "only a link sub-instruction can follow a command of type 4, not link code 4."},
        {"link other than a sub-instruction after type 6",
         [](CCommandBuilder& b) {
             b.CompareSetAndLinkSIns(1, false);
             b.LinkCN(2, 0);
         },
         "not link code 7."},
        {"type 4 register above 15",
         [](CCommandBuilder& b) {
             b.SetCompareLink(1, true)->SetDestinationAndCompareRegister(16);
         },
         "sets a general register 0..15, not 16."},
    };
    const std::string prefix = "Command Builder error : ";
    // Build must throw a runtime_error whose message starts with the prefix and contains the
    // reason. It must also leave the builder empty, so the next Build gives 0 and a new main
    // factory is accepted.
    for (const Refusal& c : cases) {
        CCommandBuilder builder;
        c.make(builder);
        try {
            builder.Build();
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(prefix, 0), 0u) << c.name << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_EQ(builder.Build(), 0u) << c.name;
        EXPECT_NE(builder.GoTo(1), nullptr) << c.name;
        builder.Build();
    }
}

// The same kinds of command are accepted when the comparison is between registers. JumpTT 9 with
// operator 6, register 2 and system register 8 puts 0x0288 in the low bits. A LinkSIns may then
// follow the register-comparing type 6 command.
TEST(CommandBuilder, RegisterComparisonsOfJumpsAndSetSystemAreAccepted) {
    CCommandBuilder builder;
    CJump* jump = builder.JumpTT(9);
    jump->SetCompare(6, false);
    jump->SetCompareRegister(2);
    jump->SetCompareArgumentRegister(true, 8);
    EXPECT_EQ(builder.Build(), 0x3062000000090288ull);
    CCompareSetAndLinkSIns* direct = builder.CompareSetAndLinkSIns(1, true);
    direct->SetCompare(2, false);
    direct->SetCompareArgumentRegister(false, 3);
    builder.LinkSIns(1, 0);
    EXPECT_EQ(builder.Build(), 0xD120000000030001ull);
}

}  // namespace
}  // namespace lumora
