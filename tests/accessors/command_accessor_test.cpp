/*
 * Tests the command accessor on elements of a command array. Each element holds a 64-bit "command"
 * word shown in hex, an "isCompiled" flag and a "components" tree of named fields. Component
 * setters write a key only for a non-default value and remove it otherwise, so a fresh or
 * re-initialised command has empty components. The array cursor's GetCurrent binds an accessor to
 * the current tree with the cursor's owner as script root. A missing child raises
 * std::runtime_error naming it, and an accessor with no element raises on every call.
 */
#include "accessors/command_accessor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "tree/text_writer.h"

namespace lumora {
namespace {

class CommandAccessorTest : public ::testing::Test {
  protected:
    CommandAccessorTest() : commands(root.AddArray("PreCommand"), 0, &root) {
        // Appends one element with an empty name, and every test works on it.
        commands.AppendNamed({});
    }

    AVTree* Element() const { return commands.GetCurrentTree(); }
    // Get raises when components has been removed, which MissingChildrenRaiseNotFound relies on.
    AVTree* Components() const { return Element()->Get("components")->AsTree(); }

    AVTree root{"root"};
    CCommandArrayAccessor commands;
};

TEST_F(CommandAccessorTest, NewElementHasTheDefaults) {
    ASSERT_EQ(commands.GetCount(), 1);
    // The three children are command, isCompiled and components.
    EXPECT_EQ(Element()->Count(), 3u);
    EXPECT_EQ(Element()->Get("command")->GetUInt64(), 0u);
    EXPECT_EQ(Element()->Get("command")->GetDisplay(), kDisplayHex);
    EXPECT_FALSE(Element()->Get("isCompiled")->GetBool());
    EXPECT_EQ(Components()->Count(), 0u);
    // The compiled word is written in "$" form.
    std::ostringstream text;
    WriteAVTree(text, *Element());
    EXPECT_NE(text.str().find("command = $0;"), std::string::npos) << text.str();
    // The current command carries the cursor's owner as script root.
    EXPECT_EQ(commands.GetCurrent().GetScriptRoot(), &root);
    EXPECT_EQ(commands.GetCurrent().GetTree(), Element());
}

TEST_F(CommandAccessorTest, SetterWithTheDefaultRemovesTheChild) {
    CCommandAccessor command = commands.GetCurrent();
    command.SetCommandType(3);
    EXPECT_EQ(Components()->Get("commandType")->GetInt(), 3);
    // A default value (0, "" or false) removes the key instead of storing it.
    command.SetCommandType(0);
    EXPECT_EQ(Components()->FindChild("commandType"), nullptr);
    command.SetCommandType(3);
    EXPECT_EQ(Components()->Get("commandType")->GetInt(), 3);

    command.SetMainDestination("pgc4");
    EXPECT_EQ(Components()->Get("mainDestination")->GetString(), "pgc4");
    command.SetMainDestination("");
    EXPECT_EQ(Components()->FindChild("mainDestination"), nullptr);

    command.SetDirectSet(true);
    EXPECT_TRUE(Components()->Get("directSet")->GetBool());
    command.SetDirectSet(false);
    EXPECT_EQ(Components()->FindChild("directSet"), nullptr);
}

TEST_F(CommandAccessorTest, EachSetterWritesItsOwnKey) {
    CCommandAccessor command = commands.GetCurrent();
    struct Case {
        void (CCommandAccessor::*set)(int32_t);
        const char* key;
    };
    const Case cases[] = {
        {&CCommandAccessor::SetSpecificCommand, "specificCommand"},
        {&CCommandAccessor::SetDestinationTrack, "destinationTrack"},
        {&CCommandAccessor::SetGPRMDestination, "GPRMDestination"},
        {&CCommandAccessor::SetLinkType, "linkType"},
        {&CCommandAccessor::SetComparisonType, "comparisonType"},
        {&CCommandAccessor::SetCompArgOne, "compArgOne"},
        {&CCommandAccessor::SetCompArgTwo, "compArgTwo"},
        {&CCommandAccessor::SetSetArgOne, "setArgOne"},
        {&CCommandAccessor::SetSetArgTwo, "setArgTwo"},
        {&CCommandAccessor::SetHighlightButton, "highlightButton"},
        {&CCommandAccessor::SetCommandNum, "commandNum"},
        {&CCommandAccessor::SetParentalLevel, "parentalLevel"},
        {&CCommandAccessor::SetDomainID, "domainID"},
        {&CCommandAccessor::SetMenuID, "menuID"},
        {&CCommandAccessor::SetASTN, "ASTN"},
        {&CCommandAccessor::SetSPSTN, "SPSTN"},
        {&CCommandAccessor::SetAGLN, "AGLN"},
        {&CCommandAccessor::SetNV_TMR, "NV_TMR"},
        {&CCommandAccessor::SetInitialValue, "initialValue"},
        {&CCommandAccessor::SetGPRM, "GPRM"},
        {&CCommandAccessor::SetSetSysHL_BTNN, "SetSysHL_BTNN"},
        {&CCommandAccessor::SetLinkSIns, "linkSIns"},
    };
    // Each setter gets a distinct value from 1 to 22, so a setter writing into another's key would
    // show a mismatched number. The final count equal to the number of cases shows no setter wrote
    // an extra key.
    int32_t value = 1;
    for (const Case& c : cases) {
        (command.*c.set)(value);
        ASSERT_NE(Components()->FindChild(c.key), nullptr) << c.key;
        EXPECT_EQ(Components()->Get(c.key)->GetInt(), value) << c.key;
        ++value;
    }
    EXPECT_EQ(Components()->Count(), std::size(cases));

    // Any 32-bit value is stored unchanged; the compiler judges it.
    command.SetMenuID(-7);
    EXPECT_EQ(Components()->Get("menuID")->GetInt(), -7);

    const std::pair<void (CCommandAccessor::*)(bool), const char*> flags[] = {
        {&CCommandAccessor::SetHasLink, "hasLink"},
        {&CCommandAccessor::SetDirectCompare, "directCompare"},
        {&CCommandAccessor::SetIsCompArgSPRM, "isCompArgSPRM"},
        {&CCommandAccessor::SetIsSetArgSPRM, "isSetArgSPRM"},
        {&CCommandAccessor::SetAFlag, "AFlag"},
        {&CCommandAccessor::SetSPFlag, "SPFlag"},
        {&CCommandAccessor::SetAGLFlag, "AGLFlag"},
        {&CCommandAccessor::SetSP_DISP_FLAG, "SP_DISP_FLAG"},
        {&CCommandAccessor::SetModeTimer, "modeTimer"},
        {&CCommandAccessor::SetACH4_mix_ACH0, "ACH4_mix_ACH0"},
        {&CCommandAccessor::SetACH3_mix_ACH0, "ACH3_mix_ACH0"},
        {&CCommandAccessor::SetACH2_mix_ACH0, "ACH2_mix_ACH0"},
        {&CCommandAccessor::SetACH4_mix_ACH1, "ACH4_mix_ACH1"},
        {&CCommandAccessor::SetACH3_mix_ACH1, "ACH3_mix_ACH1"},
        {&CCommandAccessor::SetACH2_mix_ACH1, "ACH2_mix_ACH1"},
    };
    for (const auto& [set, key] : flags) {
        (command.*set)(true);
        ASSERT_NE(Components()->FindChild(key), nullptr) << key;
        EXPECT_TRUE(Components()->Get(key)->GetBool()) << key;
    }
    command.SetSubDestination("bp3");
    EXPECT_EQ(Components()->Get("subDestination")->GetString(), "bp3");

    // Initialising again takes every field back to its default.
    command.InitDefaults();
    // The components tree ends empty even after 22 integers, 15 flags and subDestination were set.
    EXPECT_EQ(Components()->Count(), 0u);
}

TEST_F(CommandAccessorTest, CompiledWordAndFlag) {
    CCommandAccessor command = commands.GetCurrent();
    // Setting the top byte to 0xF1 puts the highest bit of the word on, so the round trip shows
    // the full unsigned 64-bit value survives.
    command.SetCommand(0x3002000000010000ull | (0xF1ull << 56));
    EXPECT_EQ(command.GetCommand(), 0x3002000000010000ull | (0xF1ull << 56));
    command.SetCommand(0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(command.GetCommand(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Element()->Get("command")->GetDisplay(), kDisplayHex);

    command.SetIsCompiled(true);
    EXPECT_TRUE(Element()->Get("isCompiled")->GetBool());
    // Unlike the component flags, isCompiled keeps a false child rather than being removed.
    command.SetIsCompiled(false);
    ASSERT_NE(Element()->FindChild("isCompiled"), nullptr);
    EXPECT_FALSE(Element()->Get("isCompiled")->GetBool());
}

TEST_F(CommandAccessorTest, MissingChildrenRaiseNotFound) {
    CCommandAccessor command = commands.GetCurrent();
    Element()->Remove("components");
    try {
        // The setter raises instead of recreating components, and the tree is left without it.
        command.SetCommandType(1);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Named item (components) not found in container");
    }
    EXPECT_EQ(Element()->FindChild("components"), nullptr);

    Element()->Remove("command");
    // GetCommand has no default and throws once the word is gone.
    EXPECT_THROW(command.GetCommand(), std::runtime_error);
}

TEST(CommandAccessorWithoutElement, EveryOperationRaises) {
    // A default accessor has no element, so every call raises.
    CCommandAccessor command;
    EXPECT_ANY_THROW(command.InitDefaults());
    EXPECT_ANY_THROW(command.GetCommand());
    EXPECT_ANY_THROW(command.SetCommand(1));
    EXPECT_ANY_THROW(command.SetIsCompiled(true));
    EXPECT_ANY_THROW(command.SetLinkSIns(1));
}

}  // namespace
}  // namespace lumora
