/*
 * Tests the accessor helpers: the tree check, error texts, path lookups that find, create or fail,
 * positioning a cursor by element name, and reordering an array while a cursor is on it.
 */
#include "accessors/accessor_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "assert_modes.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// A cursor with nothing to set up per element, so the helpers can be tried on a bare array.
class PlainCursor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    void InitElement() override {}
};

TEST(AccessorSupport, RequireTreeThrowsEvenWhenTheCheckOnlyLogs) {
    // The check is set to only log here, yet a null tree must still throw.
    AssertModes logOnly(0);
    EXPECT_THROW(RequireTree(nullptr), AssertionException);
    AVTree tree("t");
    EXPECT_EQ(RequireTree(&tree), &tree);
}

TEST(AccessorSupport, NotFoundTextIsTheTreesOwn) {
    AVTree tree("t");
    std::string ours, trees;
    try {
        // ThrowNotFound has to produce the same text as the tree's own failing Get.
        ThrowNotFound("x");
    } catch (const std::runtime_error& error) {
        ours = error.what();
    }
    try {
        tree.Get("x");
    } catch (const std::runtime_error& error) {
        trees = error.what();
    }
    EXPECT_EQ(ours, "Named item (x) not found in container");
    EXPECT_EQ(ours, trees);
}

TEST(AccessorSupport, ArgumentOutOfRangeIsDVer50) {
    try {
        // The message joins method, argument and allowed range as "method: argument is outside
        // range".
        ThrowArgumentOutOfRange("SetUOP", "index 4", "0..24 without 4");
        FAIL();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), kAccessorArgumentOutOfRange);
        EXPECT_NE(std::string(error.what()).find("SetUOP: index 4 is outside 0..24 without 4"),
                  std::string::npos);
    }
}

TEST(AccessorSupport, PathsFindCreateAndFail) {
    AVTree root("root");
    EXPECT_EQ(FindTreeAt(&root, "a/b"), nullptr);
    EXPECT_THROW(GetTreeAt(&root, "a/b"), std::runtime_error);
    // Creating the path also adds the missing intermediate tree "a".
    AVTree* b = GetOrAddTreeAt(&root, "a/b");
    EXPECT_EQ(FindTreeAt(&root, "a/b"), b);
    EXPECT_EQ(GetTreeAt(&root, "a/b"), b);
    EXPECT_THROW(GetArrayAt(&root, "a/list"), std::runtime_error);
    AVTreeArray* list = GetOrAddArrayAt(&root, "a/c/list");
    EXPECT_EQ(GetArrayAt(&root, "a/c/list"), list);
    // An empty path names the root itself.
    EXPECT_EQ(GetTreeAt(&root, ""), &root);
    // A tree where an array is asked for is the tree's bad cast, not a null.
    EXPECT_THROW(GetArrayAt(&root, "a/b"), std::bad_cast);
}

TEST(AccessorSupport, PositionByIdFindsNamesAndRefusesTheEmptyId) {
    AVTreeArray array("list");
    array.AddTree("first");
    array.AddTree("second");
    PlainCursor cursor(&array, 0, nullptr);
    PositionById(cursor, "second");
    EXPECT_EQ(cursor.GetIndex(), 1);
    // A failed lookup, whether empty or unknown, leaves the cursor where it was.
    EXPECT_THROW(PositionById(cursor, ""), std::runtime_error);
    EXPECT_THROW(PositionById(cursor, "third"), std::runtime_error);
    EXPECT_EQ(cursor.GetIndex(), 1);
}

TEST(AccessorSupport, ReorderKeepsTheElements) {
    AVTreeArray array("list");
    AVTreeNode* a = array.AddTree("a");
    AVTreeNode* b = array.AddTree("b");
    AVTreeNode* c = array.AddTree("c");
    PlainCursor cursor(&array, 0, nullptr);
    // The cursor stays on the same element, a, which moves from index 0 to index 1.
    ReorderArray(&array, {c, a, b});
    EXPECT_EQ(array.GetChild(0), c);
    EXPECT_EQ(array.GetChild(1), a);
    EXPECT_EQ(array.GetChild(2), b);
    EXPECT_EQ(cursor.GetCurrent(), a);
    EXPECT_EQ(cursor.GetIndex(), 1);
    // A list that leaves out an element is refused by a check.
    EXPECT_THROW(ReorderArray(&array, {a, b}), AssertionException);
}

}  // namespace
}  // namespace lumora
