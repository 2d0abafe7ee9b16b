/*
 * Tests ParseCommandLine directly, without running the program. A line that names a command yields
 * that command, its operands and the help and version flags, and any line no command accepts
 * throws UsageError. The cases pin down where options may stand: an option before the command is
 * refused, the same goes for an unknown option after it, and -h anywhere sets help.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace lumora::host {
namespace {

TEST(CommandLineTest, ReadsOptionsCommandAndOperands) {
    CommandLine line = ParseCommandLine({"check-bitmap", "a.bmp"});
    EXPECT_EQ(line.command, "check-bitmap");
    EXPECT_EQ(line.operands, (std::vector<std::string>{"a.bmp"}));
    EXPECT_FALSE(line.help);

    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"check-bitmap", "-h"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    // "--" ends option reading, so a following operand that starts with a dash is taken as a file
    // name.
    line = ParseCommandLine({"check-bitmap", "--", "-odd.bmp"});
    EXPECT_EQ(line.operands, (std::vector<std::string>{"-odd.bmp"}));
    // A command with options of its own takes them as operands; help stays global.
    line = ParseCommandLine({"script", "--pal", "a.lmscript", "--menu", "m.ses", "-h"});
    EXPECT_EQ(line.operands, (std::vector<std::string>{"--pal", "a.lmscript", "--menu", "m.ses"}));
    EXPECT_TRUE(line.help);
}

TEST(CommandLineTest, RefusesWhatNoCommandTakes) {
    // The cases cover no arguments, an unknown option, an unknown command, too few and too many
    // operands, an unknown option before or after the command, and an option placed before the
    // command that takes it.
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"--bogus"},
                                                       {"nonsense"},
                                                       {"check-bitmap"},
                                                       {"check-bitmap", "a.bmp", "b.bmp"},
                                                       {"-x", "check-bitmap", "a.bmp"},
                                                       {"check-bitmap", "-x", "a.bmp"},
                                                       {"--pal", "script", "a.lmscript"}};
    for (const auto& arguments : bad) {
        // The failure message names the first argument, or "(none)" for the empty list.
        EXPECT_THROW(ParseCommandLine(arguments), UsageError)
            << (arguments.empty() ? "(none)" : arguments[0]);
    }
}

}  // namespace
}  // namespace lumora::host
