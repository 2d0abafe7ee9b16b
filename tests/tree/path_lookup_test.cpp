/*
 * Checks how AVTree::Find turns path strings into nodes of one small fixed tree, and compares each
 * result by pointer with the nodes kept in the fixture fields, so a match means the very same
 * node. The paths cover dot, slash, brace and bracket separators, names in either case, digit
 * segments, and malformed paths that must give null. Further tests cover the optional out index,
 * the message Get throws for a missing path, and names longer than usual.
 */
#include <gtest/gtest.h>

#include <string>

#include "tree/avtree.h"

namespace lumora {
namespace {

// root { a { b = 1; }; arr [ 0, 1, {x = 1}, ]; count = 3; Title = 4; }
class PathLookupTest : public ::testing::Test {
  protected:
    // The root's children are added in the order a, arr, count, Title, and arr holds 0, 1 and a
    // tree with x as its elements 0 to 2.
    PathLookupTest() : root("root") {
        b = root.AddTree("a")->AddIntC("b", 1);
        arr = root.AddArray("arr");
        arr->AppendInt(0);
        arr->AppendInt(1);
        element2 = arr->AppendTree();
        element2->SetInt("x", 1);
        root.AddIntC("count", 3);
        title = root.AddIntC("Title", 4);
    }

    // The pointers below point into root's own children, so the tests compare Find results with
    // them by identity.
    AVTree root;
    AVTreeNode* b;
    AVTreeArray* arr;
    AVTree* element2;
    AVTreeNode* title;
};

TEST_F(PathLookupTest, EquivalentSpellingsFindTheSameNode) {
    // Separators can be mixed freely, leading and doubled slashes are skipped, and "A.B" finding b
    // shows that names match in any case.
    for (const char* path : {"a.b", "a/b", "/a/b", "a//b", "{a}{b}", "A.B", "a{b}"}) {
        EXPECT_EQ(root.Find(path), b) << path;
    }
    for (const char* path : {"arr[2]", "arr.2", "arr/2", "arr[2].x", "arr.2"}) {
        // Paths ending in x must reach the child of element 2, and the others element 2 itself, so
        // bracket, dot and slash indexes resolve alike on an array.
        AVTreeNode* expected = std::string(path).ends_with("x")
                                   ? element2->FindChild("x")
                                   : static_cast<AVTreeNode*>(element2);
        EXPECT_EQ(root.Find(path), expected) << path;
    }
    EXPECT_EQ(root.Find("dvdtitle"), nullptr);
    EXPECT_EQ(root.Find("title"), title);
    // An empty path names the starting node, and an empty bracket names the array itself rather
    // than an element.
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_EQ(root.Find("arr[]"), arr);
    EXPECT_EQ(root.Find("3"), title) << "a digit segment on a tree takes the sorted position";
}

TEST_F(PathLookupTest, MalformedOrMismatchedPathsFindNothing) {
    // Each path fails differently: braces after an array, brackets after a tree, unclosed
    // brackets, segments below a value, an unknown separator, a high byte, an index past the end,
    // and an index too large for any integer.
    for (const char* path : {"arr{2}", "a[0]", "arr[x", "arr[2", "count.x", "count/", "a.b.c",
                             "a-b", "a.\xe9", "arr[9]", "arr.99999999999999999999999", "nope"}) {
        EXPECT_EQ(root.Find(path), nullptr) << path;
    }
    // A lone value node answers only the empty path.
    AVTreeNode value("v", int32_t{1});
    EXPECT_EQ(value.FindPath(""), &value);
    EXPECT_EQ(value.FindPath("x"), nullptr);
}

TEST_F(PathLookupTest, GetNamesTheMissingPath) {
    try {
        // The message quotes the whole path as given, not only the segment that was missing.
        root.Get("a.y");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Named item (a.y) not found in container");
    }
}

TEST_F(PathLookupTest, OutIndexHoldsThePositionOfTheFoundNode) {
    // Adding a0 moves b to the second place in a, so the index reported for a.b must be 1.
    root.Find("a")->AsTree()->AddIntC("a0", 0);  // b now sits at position 1 of a
    size_t index = 99;
    EXPECT_EQ(root.Find("a.b", &index), b);
    EXPECT_EQ(index, 1u);
    // A failed lookup resets the out index to 0 instead of leaving the 1 from the call before.
    EXPECT_EQ(root.Find("a.zz", &index), nullptr);
    EXPECT_EQ(index, 0u);
}

TEST_F(PathLookupTest, LongNamesAreLookedUpWhole) {
    // A 70-character name is matched as one piece, and the same name under a, where it does not
    // exist, still fails.
    const std::string longName(70, 'n');
    AVTreeNode* node = root.AddIntC(longName, 5);
    EXPECT_EQ(root.Find(longName), node);
    EXPECT_EQ(root.Find("a/" + longName), nullptr);
}

}  // namespace
}  // namespace lumora
