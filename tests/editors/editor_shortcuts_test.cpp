// The child editors later stages read directly: each is created once, with an undo record,
// when absent, and found again afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor_test_support.h"

namespace lumora {
namespace {

using testing::Script;

// Each case pairs a child and its owner path with a getter that returns the child's name: the
// first call must create the child and record at least one change, and the second must find it and
// record none.
TEST(EditorShortcuts, ChildrenAreCreatedOnceWhenAbsent) {
    const struct {
        const char* child;
        const char* owner;
        std::function<std::string(LMEditor&)> get;
    } cases[] = {
        {"VMGI", "VMG",
         [](LMEditor& r) {
             VMGEditor vmg;
             VMGIEditor info;
             return r.GetVMG(vmg).GetVMGI(info).GetName();
         }},
        {"MenuStreamAttributes", "VMG",
         [](LMEditor& r) {
             VMGEditor vmg;
             StreamAttributesEditor attributes;
             return r.GetVMG(vmg).GetMenuStreamAttributes(attributes).GetName();
         }},
        {"MenuStreamAttributes", "AMG",
         [](LMEditor& r) {
             AMGEditor amg;
             StreamAttributesEditor attributes;
             return r.GetAMG(amg).GetMenuStreamAttributes(attributes).GetName();
         }},
        {"MenuStreamAttributes", "VTS[0]",
         [](LMEditor& r) {
             VTSEditor vts;
             StreamAttributesEditor attributes;
             return r.GetVTS(0, vts).GetMenuStreamAttributes(attributes).GetName();
         }},
        {"TitleStreamAttributes", "VTS[0]",
         [](LMEditor& r) {
             VTSEditor vts;
             StreamAttributesEditor attributes;
             return r.GetVTS(0, vts).GetTitleStreamAttributes(attributes).GetName();
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh script, so a child created by one case cannot satisfy another.
        Script script("DVDTitle = { VMG = { }; AMG = { }; VTS = [ vts1 = { } ]; }");
        LMEditor root = script.Editor();
        EXPECT_EQ(c.get(root), c.child) << c.owner;
        const size_t changes = script.Changes();
        EXPECT_GE(changes, 1u) << c.owner << " " << c.child;
        EXPECT_EQ(c.get(root), c.child) << c.owner;
        EXPECT_EQ(script.Changes(), changes) << c.owner << " " << c.child;
        // FindPath on owner.child checks that the node sits under the expected owner, where VTS[0]
        // is the first title set.
        EXPECT_NE(script.Root()->FindPath(std::string(c.owner) + "." + c.child), nullptr)
            << c.owner << " " << c.child;
    }
}

TEST(EditorShortcuts, AssetComplianceAndTitlesByIndex) {
    Script script(R"(DVDTitle = { AssetCompliance = 3;
        VTS = [ vts1 = { VTSTT = [ tt1 = { }, tt2 = { } ]; } ]; })");
    LMEditor root = script.Editor();
    // AssetCompliance reads the root's value, and a script without it answers 0.
    EXPECT_EQ(root.GetAssetCompliance(), 3u);
    VTSEditor set;
    TTEditor title;
    EXPECT_EQ(root.GetVTS(0, set).GetTitle(1, title).GetName(), "tt2");
    // GetTitle indexes VTSTT, so index 2 of two titles throws.
    EXPECT_EQ(testing::ThrownText([&] { set.GetTitle(2, title); }), "index out of range");
    EXPECT_EQ(Script().Editor().GetAssetCompliance(), 0u);
}

}  // namespace
}  // namespace lumora
