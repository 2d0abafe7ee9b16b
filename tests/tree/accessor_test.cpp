/*
 * Tests the accessor layer over AVTree. AccessorComponentKey reads and writes one typed child of a
 * tree and stores nothing while the value equals the key's default. AccessorBase reports validity
 * and names its class when used invalid, and path helpers split a path at its first slash.
 * ArrayKey appends elements to a named child array, with each new element initialised by the
 * element class. An ArrayAccessor cursor over that array keeps its place through inserts, moves
 * and removals, including removals made by another cursor on the same array.
 */
#include "tree/accessor.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/assertion.h"
#include "tree/array_accessor.h"

namespace lumora {
namespace {

template <class T>
void ExpectDefaultIsNeverStored(const AccessorComponentKey<T>& key, const T& other) {
    SCOPED_TRACE(key.Name());
    AVTree tree("t");
    EXPECT_EQ(key.Get(&tree), key.Default());
    key.Set(&tree, other);
    EXPECT_EQ(key.Get(&tree), other);
    ASSERT_NE(tree.FindChild(key.Name()), nullptr);
    key.Set(&tree, key.Default());
    EXPECT_EQ(tree.FindChild(key.Name()), nullptr);
    key.Set(&tree, key.Default());
    EXPECT_EQ(tree.Count(), 0u);
    EXPECT_EQ(key.Get(&tree), key.Default());
    EXPECT_THROW(key.Get(nullptr), AssertionException);
    EXPECT_THROW(key.Set(nullptr, other), AssertionException);
}

TEST(AccessorTest, ComponentKeysStoreOnlyValuesOtherThanTheDefault) {
    // Defaults include true and -1, so "default" means the key's own value, not zero; the other
    // values reach past the int32 range and up to UINT64_MAX.
    ExpectDefaultIsNeverStored(AccessorComponentKey<bool>("flag", true), false);
    ExpectDefaultIsNeverStored(AccessorComponentKey<int32_t>("signed", -1), 7);
    ExpectDefaultIsNeverStored(AccessorComponentKey<uint32_t>("unsigned", 0), 4000000000u);
    ExpectDefaultIsNeverStored(AccessorComponentKey<uint64_t>("wide", 0), UINT64_MAX);
    ExpectDefaultIsNeverStored(AccessorComponentKey<double>("seconds", 0.0), 2.5);
    ExpectDefaultIsNeverStored(AccessorComponentKey<std::string>("text", ""), std::string("x"));
}

class UndoLikeAccessor : public AccessorBase {
  public:
    using AccessorBase::AccessorBase;
    // The class name passed here is the one the invalid-use message carries.
    void CheckValid() const override { AccessorBase::CheckValid("AVUndoAccessor"); }
};

TEST(AccessorTest, InvalidAccessorNamesItsClass) {
    // Built without a tree, the accessor is invalid.
    UndoLikeAccessor invalid;
    EXPECT_FALSE(invalid.IsValid());
    try {
        invalid.CheckValid();
        FAIL();
    } catch (const BadAccessorExcept& error) {
        EXPECT_STREQ(error.what(), "Use of invalid accessor : AVUndoAccessor");
    }
    AVTree tree;
    UndoLikeAccessor valid(&tree);
    EXPECT_NO_THROW(valid.CheckValid());
}

TEST(AccessorTest, PathSplitting) {
    const struct {
        const char* path;
        const char* head;
        const char* rest;
    } cases[] = {
        {"a/b/c", "a", "b/c"}, {"a", "a", ""}, {"a/", "a", ""}, {"/a", "", "a"}, {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string rest = "stale";
        EXPECT_EQ(SplitPathHead(c.path, &rest), c.head) << c.path;
        EXPECT_EQ(rest, c.rest) << c.path;
        EXPECT_EQ(PathAfterFirstSlash(c.path), c.rest) << c.path;
    }
}

TEST(AccessorTest, EmptyPrototypesAreSharedAndSurviveBorrowedHandles) {
    AVTree* tree = EmptyTreePrototype();
    // Two calls answer the same object.
    EXPECT_EQ(tree, EmptyTreePrototype());
    EXPECT_EQ(tree->Name(), "empty");
    EXPECT_EQ(tree->Count(), 0u);
    EXPECT_EQ(EmptyArrayPrototype()->NodeType(), tArray);
    { AVTreeNodeRef borrowed(tree, existingRefLegal); }
    EXPECT_EQ(EmptyTreePrototype()->Name(), "empty");
}

// An element class whose new elements get a marker value.
class Item : public AccessorBase {
  public:
    using AccessorBase::AccessorBase;
    void CheckValid() const override { AccessorBase::CheckValid("Item"); }
    // Elements made through an ArrayKey read 7, against 0 for a plain tree, which shows
    // InitElement ran.
    void InitElement() { kValue.Set(mTree, 7); }
    int32_t Value() const { return kValue.Get(mTree); }
    static inline const AccessorComponentKey<int32_t> kValue{"value", 0};
};

class ItemCursorTest : public ::testing::Test {
  protected:
    ItemCursorTest() : root("root") {
        // Five appends create the "items" child array holding item0 to item4, each with root as
        // its context.
        for (int i = 0; i < 5; ++i) kItems.Append(&root, "item" + std::to_string(i), &root);
        array = root.FindChild("items")->AsArray();
    }
    AVTree root;
    AVTreeArray* array;
    static inline const ArrayKey<Item> kItems{"items"};
};

TEST_F(ItemCursorTest, AppendInitialisesTheNewElement) {
    EXPECT_EQ(kItems.Count(&root), 5);
    ArrayAccessor<Item> cursor = kItems.Get(&root, 4, &root);
    EXPECT_EQ(cursor.GetName(), "item4");
    EXPECT_EQ(cursor.Current().Value(), 7);
    EXPECT_TRUE(cursor.IsLast());
    // InsertNew answers the new index and makes it current. Inserting at 5 in five elements
    // appends; the array then grows to 6, then 7 with "first", then 8 with AppendNew at index 7,
    // so index 9 is refused.
    EXPECT_EQ(cursor.InsertNew("inserted", 5), 5);
    EXPECT_EQ(cursor.GetName(), "inserted");
    EXPECT_EQ(cursor.InsertNew("first", 0), 0);
    EXPECT_EQ(cursor.Current().Value(), 7);
    EXPECT_EQ(cursor.AppendNew(), 7);
    EXPECT_EQ(cursor.GetName(), "");
    // The new element carries the cursor's context, root.
    EXPECT_EQ(cursor.Current().GetContext(), &root);
    EXPECT_THROW(cursor.InsertNew("late", 9), AssertionException);
    AVTree bare("bare");
    EXPECT_EQ(kItems.Count(&bare), 0);
}

TEST_F(ItemCursorTest, IndexSurvivesARemovalMadeByAnotherCursor) {
    // Two cursors share one array: removing index 0 through other shifts cursor from index 2 to 1,
    // and it still names item2.
    ArrayAccessor<Item> cursor(array, 2, &root);
    ArrayAccessor<Item> other(array, 0, &root);
    other.RemoveCurrent();
    EXPECT_EQ(cursor.GetIndex(), 1);
    EXPECT_EQ(cursor.GetName(), "item2");
    cursor.Next();
    EXPECT_EQ(cursor.GetName(), "item3");
    EXPECT_TRUE(root.IsModified());
}

TEST_F(ItemCursorTest, RemovalMovesTheCursorToTheNextOrLastElement) {
    ArrayAccessor<Item> cursor(array, 1, &root);
    // Removing item1 makes the next element, item2, current at the same index.
    cursor.RemoveCurrent();
    EXPECT_EQ(cursor.GetName(), "item2");
    cursor.SetIndex(3);
    cursor.RemoveCurrent();
    EXPECT_EQ(cursor.GetName(), "item3") << "removing the last makes the new last current";
    // Removal by name leaves the cursor at the removed index: item0 at 0 goes, so item2 becomes
    // current.
    cursor.Remove("item0");
    EXPECT_EQ(cursor.GetName(), "item2");
    while (cursor.GetCount() > 0) cursor.RemoveCurrent();
    EXPECT_EQ(cursor.GetCurrent(), nullptr);
    EXPECT_THROW(cursor.RemoveCurrent(), AssertionException);
}

TEST_F(ItemCursorTest, FindAndGetByPath) {
    ArrayAccessor<Item> cursor(array, 0, &root);
    // A failed Find leaves the cursor where it was, while Get of a missing name throws.
    EXPECT_FALSE(cursor.Find("missing"));
    EXPECT_EQ(cursor.GetName(), "item0");
    EXPECT_THROW(cursor.Get("missing"), std::runtime_error);
    // Find ignores case; "[1]" selects by index and answers it.
    EXPECT_TRUE(cursor.Find("ITEM3"));
    EXPECT_EQ(cursor.GetIndex(), 3);
    EXPECT_EQ(cursor.Get("[1]"), 1);
    EXPECT_EQ(cursor.GetName(), "item1");
    // Element 1 moved to 5 in a five-element array lands at 4, the last, and the cursor follows it
    // there.
    EXPECT_EQ(cursor.MoveElement(1, 5), 4);
    EXPECT_EQ(cursor.GetIndex(), 4);
    EXPECT_THROW(cursor.SetIndex(5), AssertionException);
}

TEST(ArrayCursorTest, EmptyOrMissingArrayHasNoCurrentElement) {
    AVTreeArray empty("e");
    // A cursor on an empty array has no current element, and a null context is accepted.
    ArrayAccessor<Item> onEmpty(&empty, 0, nullptr);
    EXPECT_EQ(onEmpty.GetCurrent(), nullptr);
    EXPECT_EQ(onEmpty.GetCount(), 0);
    // A default cursor has no array: its count reads 0, but index and Find assert.
    ArrayAccessor<Item> none;
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_THROW(none.GetIndex(), AssertionException);
    EXPECT_THROW(none.Find("x"), AssertionException);
}

}  // namespace
}  // namespace lumora
