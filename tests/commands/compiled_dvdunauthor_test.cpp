// An independent reader judges compiled commands: the words compiled from script elements are
// stored as the pre-commands of a first-play program chain, and dvdunauthor's reading of each
// names the operation, operands and resolved targets that the elements asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_compiler.h"
#include "compiler_script.h"
#include "dvdunauthor_reading.h"
#include "first_play_volume.h"
#include "random_components.h"

namespace lumora {
namespace {

// One table row: the program chain the command element is placed in, the body of its components
// element, and the text dvdunauthor is expected to write for the compiled word.
struct Compiled {
    const char* pgc;
    const char* components;
    const char* decoded;
};

// Each element with dvdunauthor's reading of its word; the numbers are those of the script's
// order (kCompilerScript): pgc5 is title pointer 3, tt2 title 2 of vts1, bp3 program 2 and
// part 2, pgc9 pointer 2 of the video manager's menus.
const Compiled kCompiled[] = {
    {"pgc3", R"(commandType = 2; specificCommand = 4; mainDestination = "pgc5";)", "jump pgc 3;"},
    {"pgc1", R"(commandType = 3; specificCommand = 2; mainDestination = "pgc3";)", "jump title 1;"},
    {"pgc3", "commandType = 3; specificCommand = 1;", "exit;"},
    {"pgc3", R"(commandType = 3; specificCommand = 8; domainID = 2; menuID = 3;
                subDestination = "bp1";)",
     "call menu entry root resume 1;"},
    {"pgc3", "commandType = 4; specificCommand = 1; directSet = 1; setArgOne = 15; setArgTwo = 5;",
     "g15 = 5;"},
    {"pgc6", "commandType = 5; specificCommand = 6; directSet = 1; SetSysHL_BTNN = 1;",
     "button = 1k;"},
    {"pgc3", R"(commandType = 3; specificCommand = 3; mainDestination = "pgc4";)", "jump title 2;"},
    {"pgc4", R"(commandType = 3; specificCommand = 5; mainDestination = "pgc3";
                subDestination = "bp3";)",
     "jump title 1 chapter 2;"},
    {"pgc6", "commandType = 3; specificCommand = 6; domainID = 0;", "jump fpc;"},
    {"pgc6", "commandType = 3; specificCommand = 6; domainID = 1; menuID = 2;",
     "jump vmgm menu entry title;"},
    {"pgc3", R"(commandType = 3; specificCommand = 6; domainID = 3; mainDestination = "pgc9";)",
     "jump vmgm menu 2;"},
    {"pgc3", R"(commandType = 3; specificCommand = 6; domainID = 2; menuID = 3;
                mainDestination = "vts2";)",
     "jump titleset 2 menu entry root;"},
    {"pgc3", R"(commandType = 3; specificCommand = 8; domainID = 3; mainDestination = "pgc2";
                subDestination = "bp3";)",
     "call vmgm menu 1 resume 3;"},
    {"pgc3", R"(commandType = 2; specificCommand = 5; mainDestination = "bp3";
                highlightButton = 1;)",
     "button = 1k; jump chapter 2;"},
    {"pgc3", R"(commandType = 2; specificCommand = 6; mainDestination = "bp3";)",
     "jump program 2;"},
    {"pgc3", R"(commandType = 2; specificCommand = 7; mainDestination = "bp2";)", "jump cell 2;"},
    {"pgc3", R"(commandType = 5; specificCommand = 2; directSet = 1; NV_TMR = 10;
                subDestination = "pgc4";)",
     "s9 = 10; s10 = 2;"},
    {"pgc3",
     "commandType = 1; specificCommand = 1; comparisonType = 2; directCompare = 1; "
     "compArgOne = 3; compArgTwo = 500;",
     "if (g3 == 500) { goto l0; }"},
    {"pgc3", "commandType = 1; specificCommand = 2;", "break;"},
    {"pgc3", "commandType = 1; specificCommand = 3; commandNum = 4; parentalLevel = 5;",
     "if( SetTmpPML(5) ) { goto l4; }"},
    {"pgc3",
     "commandType = 2; specificCommand = 1; linkSIns = 1; comparisonType = 1; "
     "compArgOne = 2; compArgTwo = 8; isCompArgSPRM = 1;",
     "if ((g2 and button) != 0) { jump cell top; }"},
    {"pgc3", R"(commandType = 4; specificCommand = 1; setArgOne = 1; setArgTwo = 2;
                linkType = 4; mainDestination = "pgc4";)",
     "g1 = g2; jump pgc 2;"},
    {"pgc3",
     "commandType = 4; specificCommand = 2; setArgOne = 3; setArgTwo = 8; "
     "isSetArgSPRM = 1;",
     "swap(g3, button);"},
    {"pgc3",
     "commandType = 3; specificCommand = 1; comparisonType = 3; compArgOne = 1; "
     "compArgTwo = 2;",
     "if (g1 != g2) { exit; }"},
    {"pgc6", "commandType = 5; specificCommand = 6; GPRM = 4;", "button = g4;"},
    {"pgc3",
     "commandType = 5; specificCommand = 1; directSet = 1; ASTN = 2; AFlag = 1; "
     "SPSTN = 1; SPFlag = 1; SP_DISP_FLAG = 1;",
     "audio = 0x2; subtitle = 0x41;"},
    {"pgc3",
     "commandType = 5; specificCommand = 3; directSet = 1; GPRM = 2; modeTimer = 1; "
     "initialValue = 300;",
     "counter g2 = 300;"},
    {"pgc3",
     "commandType = 6; specificCommand = 1; directSet = 1; compArgOne = 2; "
     "setArgTwo = 9; comparisonType = 2; directCompare = 1; compArgTwo = 7; "
     "linkType = 1; linkSIns = 1;",
     "g2 = 9; if (g2 == 7) { jump cell top; }"},
    {"pgc3",
     "commandType = 7; specificCommand = 1; directSet = 1; setArgOne = 2; "
     "setArgTwo = 9; comparisonType = 2; compArgOne = 3; compArgTwo = 4; linkType = 1; "
     "linkSIns = 1;",
     "if (g3 == g4) { g2 = 9; jump cell top; }"},
    {"pgc3",
     "commandType = 8; specificCommand = 1; setArgOne = 2; setArgTwo = 3; "
     "comparisonType = 2; directCompare = 1; compArgOne = 4; compArgTwo = 600;",
     "if (g4 == 600) { g2 = g3; }"},
};

// Fixed seed, so the random elements are the same on every run; the scoped trace reports it so
// that a failing run can be repeated.
constexpr std::uint32_t kSeed = 20261213;
// The number of random elements appended after the table. Each of them goes into pgc3, whose entry
// points and title pointer the generated destinations can name.
constexpr int kRandomCommands = 200;

// An owning copy of a row, so that table rows and generated cases share one type in one ordered
// list.
struct Element {
    std::string pgc;
    std::string components;
    std::string decoded;
};

// The table, then random well-formed elements of pgc3.
std::vector<Element> AllElements() {
    // The order of this list is the order of the pre-commands, and the reading is checked in that
    // same order.
    std::vector<Element> elements;
    for (const Compiled& element : kCompiled)
        elements.push_back({element.pgc, element.components, element.decoded});
    testing::RandomComponents random(kSeed);
    for (int i = 0; i < kRandomCommands; ++i) {
        testing::ComponentsCase made = random.Next();
        // Random elements are always compiled in pgc3, whatever destinations they name.
        elements.push_back({"pgc3", made.components, made.decoded});
    }
    return elements;
}

// Builds a fresh script with the element as the single pre-command c1 of the given program chain,
// compiles it there, and returns the 64-bit word the command holds. Compile may throw, and the
// test catches that.
std::uint64_t CompileInScript(const Element& element) {
    // The element text is wrapped as the command's components child, in the form CompilerScript
    // expects.
    testing::CompilerScript script(element.pgc, "components = { " + element.components + " };");
    // The compiler is given the chain the command sits in, and it resolves named destinations to
    // numbers. For example, in pgc3 the destination "pgc4" with link type 4 reads back as "jump
    // pgc 2", since pgc4 is title pointer 2.
    CCommandCompiler(script.Command(), script.PGC()).Compile();
    return script.Command().GetCommand();
}

TEST(CompiledCommandsDecodedByDvdunauthor, NameTheScriptsTargets) {
    SCOPED_TRACE("random elements of seed " + std::to_string(kSeed));
    const std::vector<Element> elements = AllElements();
    std::vector<std::uint64_t> words;
    for (const Element& element : elements) {
        try {
            // Each element gets its own script, so one element's pre-command never appears in
            // another element's compile.
            words.push_back(CompileInScript(element));
        } catch (const std::exception& error) {
            // FAIL() is fatal and returns from the test body, so no volume is written when any
            // element fails to compile.
            FAIL() << element.components << ": " << error.what();
        }
    }

    // Zero title sets: dvdunauthor then decodes only the video manager, where the first-play chain
    // lives.
    const std::filesystem::path volume =
        testing::WriteFirstPlayVolume("commands_compiled", words, 0);
    const std::optional<std::string> reading = testing::FirstPlayCommandsReadByDvdunauthor(volume);
    // The reader has already added the reason for the failure, so this only stops the test.
    ASSERT_TRUE(reading);
    std::vector<testing::ExpectedReading> expected;
    // The element's components text names the command in any mismatch message.
    for (const Element& element : elements)
        expected.push_back({element.components, element.decoded});
    // Stops at the first command whose reading differs, and requires that nothing is left over
    // after the last one.
    testing::ExpectReadingsInOrder(*reading, expected);

    // Removes the volume folder written for this test.
    std::filesystem::remove_all(volume);
}

}  // namespace
}  // namespace lumora
