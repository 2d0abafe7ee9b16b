/*
 * Checks single tree nodes and their handles. The modified flag is set on a change and carried up
 * the parent chain until it meets an ancestor that is already marked. Typed setters and getters
 * are checked: allowed type changes, refused ones that throw bad_cast without touching the node,
 * and the numeric conversions of the getters. Further cases cover string nodes, reference-counted
 * AVTreeNodeRef handles, deep clones, path names and the node-name rule.
 */
#include "tree/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/assertion.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// A newly added child starts modified; clearing the root clears the whole subtree.
TEST(NodeTest, ModifiedFlagWalksUpToTheFirstMarkedAncestor) {
    AVTree root("root");
    AVTree* middle = root.AddTree("middle");
    AVTreeNode* leaf = middle->AddIntC("leaf", 1);
    EXPECT_TRUE(leaf->IsModified());

    root.ClearModified();
    EXPECT_FALSE(root.IsModified());
    EXPECT_FALSE(leaf->IsModified());

    leaf->SetInt(2);
    EXPECT_TRUE(leaf->IsModified());
    EXPECT_TRUE(middle->IsModified());
    EXPECT_TRUE(root.IsModified());

    // A cleared child under a marked parent: marking stops at the parent, which keeps its flag.
    leaf->ClearModified();
    EXPECT_TRUE(middle->IsModified());
    // The node stays unmodified after a display change, so it is not a data change.
    leaf->SetDisplay(kDisplayHex);
    EXPECT_FALSE(leaf->IsModified()) << "the display form does not count as a change";
}

// A hex int keeps its hex form across integer writes, including from a 64-bit node. A double
// turned into an int gets the decimal form back, even though binary was set.
TEST(NodeTest, SettersChangeTypeAndKeepOrResetTheDisplayForm) {
    AVTreeNode hexInt("n", int32_t{7}, kDisplayHex);
    hexInt.SetInt(5);
    EXPECT_EQ(hexInt.NodeType(), tInt);
    EXPECT_EQ(hexInt.GetDisplay(), kDisplayHex);

    AVTreeNode hexInt64("n", int64_t{7}, kDisplayHex);
    hexInt64.SetInt(5);
    EXPECT_EQ(hexInt64.GetDisplay(), kDisplayHex);

    AVTreeNode fromDouble("n", 2.5);
    fromDouble.SetDisplay(kDisplayBinary);
    fromDouble.SetInt(5);
    EXPECT_EQ(fromDouble.NodeType(), tInt);
    EXPECT_EQ(fromDouble.GetDisplay(), kDisplayDecimal);

    fromDouble.SetDouble(1.5);
    fromDouble.SetInt64(9);
    EXPECT_EQ(fromDouble.NodeType(), tInt64);
    EXPECT_EQ(fromDouble.GetInt64(), 9);

    fromDouble.SetBool(true);
    EXPECT_EQ(fromDouble.NodeType(), tBool);
    EXPECT_EQ(fromDouble.GetInt(), 1);
}

// The failed SetDouble on an int64 node leaves both its type and its value as they were.
TEST(NodeTest, IllegalCastsThrowBadCastAndLeaveTheNodeUnchanged) {
    AVTreeNode int64Node("n", int64_t{-3});
    try {
        int64Node.SetDouble(1.0);
        FAIL() << "SetDouble on a 64-bit node must throw";
    } catch (const std::bad_cast& error) {
        EXPECT_STREQ(error.what(), "bad cast");
    }
    EXPECT_EQ(int64Node.NodeType(), tInt64);
    EXPECT_EQ(int64Node.GetInt64(), -3);

    AVTreeStringNode text("s", "abc");
    AVTreeWideStringNode wide("w", u"abc");
    AVTree tree("t");
    EXPECT_THROW(text.GetWString(), std::bad_cast);
    EXPECT_THROW(wide.GetString(), std::bad_cast);
    EXPECT_THROW(text.GetInt(), std::bad_cast);
    EXPECT_THROW(tree.SetInt(1), std::bad_cast);
    EXPECT_THROW(int64Node.GetChild(0), std::bad_cast);
    EXPECT_THROW(int64Node.Get("x"), std::bad_cast);
    EXPECT_THROW(int64Node.Assign(text), std::bad_cast);
    EXPECT_EQ(text.GetString(), "abc");
}

// One case of the conversion table: a source node and what each getter must return for it.
struct Conversion {
    const char* label;
    AVTreeNode node;
    bool asBool;
    int32_t asInt;
    uint32_t asUInt32;
    uint64_t asUInt64;
    double asDouble;
};

// Worked rows: int -1 reads as 4294967295 both as a 64-bit unsigned and as a double, so a 32-bit
// int widens as unsigned, while int64 -1 gives UINT64_MAX and -1.0. 2^32+5 cut to 32 bits gives 5.
// Doubles truncate toward zero: -2.9 gives -2, or 4294967294 unsigned. 3e9 as int32 wraps to 3e9 -
// 2^32 = -1294967296.
TEST(NodeTest, GettersConvertEveryNumericType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Conversion cases[] = {
        {"bool true", AVTreeNode("n", true), true, 1, 1, 1, 1.0},
        {"int -1", AVTreeNode("n", int32_t{-1}), true, -1, 4294967295u, 4294967295u, 4294967295.0},
        {"int64 -1", AVTreeNode("n", int64_t{-1}), true, -1, 4294967295u, UINT64_MAX, -1.0},
        {"int64 2^32+5", AVTreeNode("n", int64_t{4294967301}), true, 5, 5, 4294967301u,
         4294967301.0},
        {"double 2.9", AVTreeNode("n", 2.9), true, 2, 2, 2, 2.9},
        {"double -2.9", AVTreeNode("n", -2.9), true, -2, 4294967294u, UINT64_MAX - 1, -2.9},
        {"double -1.0", AVTreeNode("n", -1.0), true, -1, 4294967295u, UINT64_MAX, -1.0},
        {"double 3e9", AVTreeNode("n", 3000000000.0), true, -1294967296, 3000000000u, 3000000000u,
         3000000000.0},
        // Out of the 64-bit range or not a number: saturate (NaN reads 0), never undefined.
        {"double 1e30", AVTreeNode("n", 1e30), true, -1, 4294967295u, INT64_MAX, 1e30},
        {"double -1e30", AVTreeNode("n", -1e30), true, 0, 0, uint64_t{1} << 63, -1e30},
        {"double nan", AVTreeNode("n", nan), false, 0, 0, 0, nan},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.node.GetBool(), c.asBool);
        EXPECT_EQ(c.node.GetInt(), c.asInt);
        EXPECT_EQ(c.node.GetUInt32(), c.asUInt32);
        EXPECT_EQ(c.node.GetUInt64(), c.asUInt64);
        // NaN never compares equal, so the NaN row is checked with isnan.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.node.GetDouble()));
        } else {
            EXPECT_EQ(c.node.GetDouble(), c.asDouble);
        }
    }
}

// SetBytes switches the node to the hex form, and the three bytes including the zero come back
// whole.
TEST(NodeTest, StringNodesKeepTheirFormAndValue) {
    AVTreeStringNode text("s", "abc");
    const char bytes[] = {0, 1, 2};
    text.SetBytes(bytes, 3);
    EXPECT_EQ(text.GetDisplay(), kDisplayHex);
    EXPECT_EQ(text.GetString(), std::string(bytes, 3));
    text.SetString("plain");
    EXPECT_EQ(text.GetDisplay(), kDisplayHex) << "SetString keeps the hex-byte form";
    EXPECT_STREQ(text.CStr(), "plain");

    AVTreeWideStringNode wide("w", u"");
    // Even an empty wide string gives a non-null pointer.
    EXPECT_NE(wide.CStr(), nullptr);
    wide.SetWString(u"\u00e9\u4e2d");
    EXPECT_EQ(wide.GetWString(), u"\u00e9\u4e2d");
}

// A plain adopting handle on a node that already has a reference asserts; existingRefLegal allows
// another reference.
TEST(NodeTest, HandlesCountReferencesAndRefuseAdoptingAHeldNode) {
    auto* node = new AVTreeNode("n", int32_t{1});
    AVTreeNodeRef first(node);
    EXPECT_EQ(node->RefCount(), 1);
    EXPECT_THROW(AVTreeNodeRef(node, rcNone), AssertionException);
    {
        AVTreeNodeRef second(node, existingRefLegal);
        AVTreeNodeRef third = second;
        EXPECT_EQ(node->RefCount(), 3);
    }
    EXPECT_EQ(node->RefCount(), 1);

    // Detach gives up ownership without deleting, so the count drops to 0 and the handle tests
    // false.
    AVTreeNode* adopted = first.Detach();
    EXPECT_EQ(adopted->RefCount(), 0);
    EXPECT_FALSE(first);
    AVTreeNodeRef owner(adopted);  // deletes the node at the end of the test

    AVTreeNodeRef empty;
    // An empty handle asserts on Get, yet AsTree returns nullptr; a non-tree node throws bad_cast
    // from AsTree.
    EXPECT_THROW(empty.Get(), AssertionException);
    EXPECT_EQ(empty.AsTree(), nullptr);
    EXPECT_THROW(owner.AsTree(), std::bad_cast);
    EXPECT_THROW(owner = static_cast<AVTreeNode*>(nullptr), AssertionException);
}

// The clone counts as modified though the source was cleared. It has no parent, and its children
// point to the clone and not to the source.
TEST(NodeTest, CloneIsDeepDetachedAndModified) {
    AVTree source("src");
    source.AddTree("inner")->AddStringC("s", "v");
    source.ClearModified();
    AVTreeNodeRef copy(source.Clone());
    EXPECT_TRUE(copy->IsModified());
    EXPECT_EQ(copy->GetParent(), nullptr);
    copy->Get("inner.s")->SetString("changed");
    EXPECT_EQ(source.Get("inner.s")->GetString(), "v");
    EXPECT_EQ(copy->Get("inner")->GetParent(), copy.Get());
}

// The path joins the names of the ancestors with '/', starting at the top node.
TEST(NodeTest, PathNamesTheAncestors) {
    AVTree a("a");
    AVTreeNode* b = a.AddIntC("b", 1);
    EXPECT_EQ(b->GetPath(), "a/b");
    EXPECT_EQ(a.GetPath(), "a");
}

// Names must start with a letter or underscore, and the rest must be letters, digits or
// underscores; an empty name and a non-ASCII byte are both refused.
TEST(NodeTest, ValidNodeNameAcceptsIdentifiersOnly) {
    for (const char* name : {"a", "_x", "Title2", "A_b_9"})
        EXPECT_TRUE(ValidNodeName(name)) << name;
    for (const char* name : {"", "9a", "a-b", "a b", "\xe9t\xe9"}) {
        EXPECT_FALSE(ValidNodeName(name)) << name;
    }
}

}  // namespace
}  // namespace lumora
