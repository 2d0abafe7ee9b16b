/*
 * Tests for the accessors over a netdisc XML tree: event keys with defaults, default filling of
 * the fixed elements, the force flag on setters, growing arrays, and the title number list of a
 * title set. Each accessor wraps one tree node. SetDefaults(true) writes every key of the fixed
 * elements, while SetDefaults(false) drops default-valued keys but keeps child elements and
 * arrays. Setters take a force flag that decides whether a default value is stored or removed. The
 * event keys are shared with NetdiscEventEditor, so values written through one are read through
 * the other.
 */
#include "accessors/web_links/netdisc_accessors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessors/web_links/netdisc_event_keys.h"
#include "editors/element_editors.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

using namespace NetdiscXML;

// The names of a tree's children that are keys (neither trees nor arrays), in order.
std::vector<std::string> KeyNames(const AVTree* tree) {
    std::vector<std::string> names;
    for (size_t i = 0; i < tree->Count(); ++i) {
        // Trees and arrays are containers and are left out, so only plain keys are listed.
        const AVTreeNode* child = tree->ChildAt(i);
        if (!child->IsContainer()) names.push_back(child->Name());
    }
    return names;
}

bool HasArrayBelow(const AVTreeNode* node) {
    // Recurses through nested trees and reports the first array found at any depth.
    if (node->NodeType() == tArray) return true;
    if (const AVTree* tree = AsTree(node)) {
        for (size_t i = 0; i < tree->Count(); ++i) {
            if (HasArrayBelow(tree->ChildAt(i))) return true;
        }
    }
    return false;
}

class NetdiscTree : public ::testing::Test {
  protected:
    // held owns the tree and is declared first, so it is built before tree and root take the raw
    // pointer.
    AVTreeNodeRef held{new AVTree("xml")};
    AVTree* tree = held.AsTree();
    NetdiscXMLAccessor root{tree, nullptr};
};

TEST_F(NetdiscTree, EventKeysReadDefaultsAndMeetTheEventEditor) {
    using namespace NetdiscEventKeys;
    EXPECT_EQ(kType.Get(tree), 0);
    for (const auto* key : {&kURL, &kTarget, &kScript, &kObject, &kValue}) {
        // Unset string keys read back as empty and the type key as 0, without being stored.
        EXPECT_EQ(key->Get(tree), "") << key->Name();
    }
    kTarget.Set(tree, "frame");
    EXPECT_EQ(tree->FindChild("target")->GetString(), "frame");
    // Setting a key to its default removes it from the tree instead of storing the empty value.
    kTarget.Set(tree, "");
    EXPECT_EQ(tree->FindChild("target"), nullptr);

    kURL.Set(tree, "http://example.com/");
    // The tree is empty again at this point, so URL becomes its first child.
    EXPECT_EQ(tree->ChildAt(0)->Name(), "URL");
    // The editor wraps the same tree, so it reads the URL set through the key, and its SetType is
    // seen by kType.
    NetdiscEventEditor event(EditorHandle(tree, tree, {}));
    EXPECT_EQ(event.GetURL(), "http://example.com/");
    event.SetType(3);
    EXPECT_EQ(kType.Get(tree), 3);
}

TEST_F(NetdiscTree, ForcedDefaultsOnAnEmptyRootGiveEveryKeyOfTheFixedElements) {
    root.SetDefaults(true);
    const AVTree* author = AsTree(tree->FindPath("authorinfo"));
    ASSERT_NE(author, nullptr);
    // Forced defaults write all thirteen author keys, in this order, each as an empty string.
    EXPECT_EQ(KeyNames(author),
              (std::vector<std::string>{"author", "authorid", "discid", "project", "projectid",
                                        "projectversion", "publisher", "publisherid", "toolmfg",
                                        "toolname", "tooltemplate", "toolversion", "userid"}));
    for (size_t i = 0; i < author->Count(); ++i) EXPECT_EQ(author->ChildAt(i)->GetString(), "");

    const AVTree* side = AsTree(tree->FindPath("discside"));
    EXPECT_EQ(KeyNames(side),
              (std::vector<std::string>{"discname", "layertype", "numtitles", "numvts", "region",
                                        "side", "tvsystem", "volumename"}));
    for (const char* number : {"numtitles", "numvts", "region"}) {
        // The counts and region are stored as integers of value 0, not as strings.
        EXPECT_EQ(side->FindChild(number)->NodeType(), tInt) << number;
        EXPECT_EQ(side->FindChild(number)->GetInt(), 0) << number;
    }
    EXPECT_EQ(KeyNames(AsTree(tree->FindPath("discside/menus"))), std::vector<std::string>{});
    EXPECT_EQ(KeyNames(AsTree(tree->FindPath("discside/menus/vmg"))),
              (std::vector<std::string>{"aspect", "line21_1", "line21_2", "numaudio", "numbuttons",
                                        "numsubpicture", "tv"}));
    EXPECT_EQ(KeyNames(AsTree(tree->FindPath("discside/url"))),
              (std::vector<std::string>{"action", "link", "name", "target", "urlendtime",
                                        "urlstarttime"}));
    // Forcing defaults creates the fixed child trees but no array. Arrays appear only when
    // something is added to them.
    EXPECT_FALSE(HasArrayBelow(tree));
}

TEST_F(NetdiscTree, DefaultsWithoutForceRemoveKeysAndKeepChildrenAndArrays) {
    root.SetDefaults(true);
    const DiscSideAccessor side = root.GetDiscSide();
    side.AddTitle();
    // Unforced defaults on the side drop all its own keys but keep the menus, url and titles
    // children.
    side.SetDefaults(false);
    const AVTree* sideTree = AsTree(tree->FindPath("discside"));
    EXPECT_TRUE(KeyNames(sideTree).empty());
    EXPECT_NE(sideTree->FindChild("menus"), nullptr);
    EXPECT_NE(sideTree->FindChild("url"), nullptr);
    EXPECT_NE(sideTree->FindChild("titles"), nullptr);

    const AVTree* before = AsTree(tree->FindPath("authorinfo"));
    const size_t keys = before->Count();
    root.SetDefaults(false);
    // Unforced defaults on the root leave the number of author keys as it was.
    EXPECT_EQ(AsTree(tree->FindPath("authorinfo"))->Count(), keys);
}

TEST_F(NetdiscTree, TheForceFlagDecidesWhetherADefaultIsStored) {
    const AudioStreamAccessor stream =
        root.GetDiscSide().AddTitle().Current().AddAudioStream().Current();
    const AVTree* element = stream.GetTree();
    // Without force, an empty value is omitted. With force, it is stored as an empty string, and a
    // later unforced call removes it again.
    stream.SetAudioLang("", false);
    EXPECT_EQ(element->FindChild("audiolang"), nullptr);
    stream.SetAudioLang("", true);
    ASSERT_NE(element->FindChild("audiolang"), nullptr);
    EXPECT_EQ(element->FindChild("audiolang")->GetString(), "");
    stream.SetAudioLang("", false);
    EXPECT_EQ(element->FindChild("audiolang"), nullptr);
    // A forced 0 index is stored as an integer key.
    stream.SetAudioIndex(0, true);
    EXPECT_EQ(element->FindChild("audioindex")->GetInt(), 0);
}

TEST_F(NetdiscTree, ArraysGrowByOneNamedEmptyElementPerAddition) {
    const DiscSideAccessor side = root.GetDiscSide();
    side.AddTitle();
    const ArrayAccessor<TitleAccessor> second = side.AddTitle();
    // Each addition appends one element and returns an array cursor at its index, here 1 for the
    // second title.
    EXPECT_EQ(second.GetIndex(), 1);
    const AVTreeArray* titles = AsArray(tree->FindPath("discside/titles"));
    ASSERT_EQ(titles->Count(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(titles->ChildAt(i)->Name(), "GetUniqueName(title)");

    const PGCAccessor pgc = MakeTitleAccessor(second).AddPGC().Current();
    // A newly added chain is an empty tree with no keys.
    EXPECT_EQ(pgc.GetTree()->Count(), 0u);
    EXPECT_EQ(pgc.GetTree()->Name(), "GetUniqueName(pgc)");
}

TEST_F(NetdiscTree, TitleNumbersOfATitleSetFillTheGapsWithZeros) {
    const VTSAccessor vts = root.GetDiscSide().GetMenus().AddVTS().Current();
    const auto items = [&] {
        std::vector<int32_t> values;
        const AVTreeArray* array = AsArray(vts.GetTree()->FindChild("vtstitlenum"));
        for (size_t i = 0; i < array->Count(); ++i) values.push_back(array->ChildAt(i)->GetInt());
        return values;
    };
    // Setting index 2 on an empty list pads indices 0 and 1 with zeros. A later set at 0
    // overwrites the padding in place.
    vts.SetVTSTitleNum(2, 5);
    EXPECT_EQ(items(), (std::vector<int32_t>{0, 0, 5}));
    vts.SetVTSTitleNum(0, 7);
    EXPECT_EQ(items(), (std::vector<int32_t>{7, 0, 5}));
}

TEST(NetdiscAccessor, WithoutANodeItNamesItsClass) {
    try {
        // An accessor on a null node fails its validity check with an error that names its class.
        NetdiscXMLAccessor(nullptr, nullptr).CheckValid();
        FAIL() << "no exception";
    } catch (const BadAccessorExcept& e) {
        EXPECT_STREQ(e.what(), "Use of invalid accessor : NetdiscXML");
    }
}

}  // namespace
}  // namespace lumora
