/*
 * Checks the two container kinds of the tree. An AVTree keeps its children sorted by name,
 * ignoring case, and refuses a second child whose name differs only in case. An AVTreeArray keeps
 * insertion order and allows repeated names. Further cases cover how each container fails on bad
 * input, named setters, renaming, the parent link once a child is removed, and index moves. The
 * last cases cover deep copies and assignment, which clone any attached cache; the CountingCache
 * below counts live cache objects so each copy and release can be checked.
 */
#include "tree/multi_node.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/assertion.h"
#include "tree/factories.h"

namespace lumora {
namespace {

// Lists child names in container order, which shows the sort order a tree keeps and the insertion
// order an array keeps.
std::vector<std::string> ChildNames(const AVTreeMultiNode& container) {
    std::vector<std::string> names;
    for (size_t i = 0; i < container.Count(); ++i) names.push_back(container.GetChild(i)->Name());
    return names;
}

// Turns a thrown std::exception into its message so tests can compare error text directly; an
// action that does not throw yields "(no error)".
std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The order is case-insensitive, so "Title" sorts after "b". The clash with "TITLE" leaves the
// count at four, and lookup by "TITLE" finds the child first stored as "Title".
TEST(MultiNodeTest, TreeKeepsChildrenSortedAndUniqueWithoutRegardToCase) {
    AVTree tree("X");
    tree.AddIntC("b", 1);
    tree.AddIntC("Title", 2);
    tree.AddIntC("a", 3);
    tree.AddIntC("ab", 4);
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"a", "ab", "b", "Title"}));

    EXPECT_EQ(ErrorText([&] { tree.AddIntC("TITLE", 5); }), "Item TITLE already exists in tree X");
    EXPECT_EQ(tree.Count(), 4u);
    EXPECT_EQ(tree.GetChildCount(), 4u);
    EXPECT_EQ(tree.FindChild("TITLE")->GetInt(), 2);
}

// FindChild returns the first name match and writes its position through the pointer: "x" at 1,
// not "X" at 2.
TEST(MultiNodeTest, ArrayKeepsOrderAndAllowsRepeatedNames) {
    AVTreeArray array("arr");
    array.AppendInt(1);
    array.AddIntC("x", 2);
    array.AddIntC("X", 3);
    EXPECT_EQ(array.Count(), 3u);
    EXPECT_EQ(array.GetChildCount(), 3u);
    size_t index = 99;
    EXPECT_EQ(array.FindChild("x", &index)->GetInt(), 2);
    EXPECT_EQ(index, 1u);
}

// With one element, index 1 is already past the end for GetChild, and 2 is past the end for
// InsertAt. ChildAt does not throw: it returns nullptr and still writes the asked-for index.
TEST(MultiNodeTest, ChildAccessErrors) {
    AVTreeArray array("arr");
    array.AppendInt(1);
    EXPECT_EQ(ErrorText([&] { array.GetChild(1); }), "index out of range");
    EXPECT_EQ(ErrorText([&] { array.InsertAt(NewIntValue(2), 2); }),
              "insertion point out of array bounds");
    EXPECT_EQ(ErrorText([&] { array.Remove("nope"); }), "Named item (nope) not found in container");
    AVTreeNode outsider("o", true);
    EXPECT_EQ(ErrorText([&] { array.IndexOf(&outsider); }), "can't find node by pointer");
    size_t index = 99;
    EXPECT_EQ(array.ChildAt(5, &index), nullptr);
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(array.Count(), 1u);
}

// ClearModified first, so the modified flags checked next come only from the insert of "b".
TEST(MultiNodeTest, NamedSettersUpdateInPlaceOrInsertSorted) {
    AVTree tree("t");
    tree.SetDouble("m", 2.5);
    tree.ClearModified();

    AVTreeNode* added = tree.SetInt("b", 7);
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"b", "m"}));
    EXPECT_TRUE(added->IsModified());
    EXPECT_TRUE(tree.IsModified());

    // "M" matches the existing "m" regardless of case; the child keeps its stored name and its
    // type changes from double to int.
    AVTreeNode* changed = tree.SetInt("M", 3);
    EXPECT_EQ(changed->Name(), "m");
    EXPECT_EQ(changed->NodeType(), tInt);
    EXPECT_EQ(tree.Count(), 2u);

    tree.SetInt64("big", 1);
    // A 64-bit node refuses a double, and an int node refuses a string; both throw bad_cast
    // instead of changing the type.
    EXPECT_THROW(tree.SetDouble("big", 1.0), std::bad_cast);
    EXPECT_THROW(tree.SetString("b", "text"), std::bad_cast);

    // GetOrAdd only adds when the name is absent, so the second call returns the stored 42 and not
    // the new default.
    EXPECT_EQ(tree.GetOrAddInt("n", 42), 42);
    EXPECT_EQ(tree.GetOrAddInt("n", 1), 42);
    EXPECT_EQ(tree.GetOrAddString("s", "dflt"), "dflt");
    EXPECT_EQ(tree.FindChild("s")->GetString(), "dflt");

    tree.AddArrayC("list");
    // GetOrAdd of a container kind on an existing child of another kind fails the cast; it does
    // not replace the child.
    EXPECT_EQ(ErrorText([&] { tree.GetOrAddTree("list"); }), "Bad dynamic_cast!");
    EXPECT_EQ(ErrorText([&] { tree.GetOrAddArray("b"); }), "Bad dynamic_cast!");
    AVTree* sub = tree.GetOrAddTree("sub");
    EXPECT_EQ(tree.GetOrAddTreeS("SUB"), sub);
}

// After the rename from "a" to "q", the tree sorts again, giving m, q, z.
TEST(MultiNodeTest, RenameResortsAndRefusesAClash) {
    AVTree tree("t");
    AVTreeNode* a = tree.AddIntC("a", 1);
    tree.AddIntC("m", 2);
    tree.AddIntC("z", 3);

    a->SetName("q");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m", "q", "z"}));

    tree.ClearModified();
    a->SetName("Q");
    EXPECT_EQ(a->Name(), "q") << "a rename that differs only in case changes nothing";
    EXPECT_TRUE(a->IsModified());

    // The clash with "z" throws, and neither the order nor the lookup of "q" changes.
    EXPECT_EQ(ErrorText([&] { a->SetName("Z"); }), "Item Z already exists in tree t");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m", "q", "z"}));
    EXPECT_EQ(tree.FindChild("q"), a);
}

// The handle made with existingRefLegal adds a reference, so the child outlives the removal and
// then its parent.
TEST(MultiNodeTest, RemovedChildForgetsItsParent) {
    AVTreeNodeRef survivor;
    {
        AVTreeNodeRef parent(new AVTree("p"));
        survivor = AVTreeNodeRef(parent->AsTree()->AddIntC("c", 1), existingRefLegal);
        parent->AsTree()->Remove("c");
        EXPECT_EQ(survivor->GetParent(), nullptr);
        EXPECT_TRUE(parent->IsModified());
    }
    survivor->ClearModified();
    survivor->SetInt(2);  // would write into the freed parent if the link were kept
    EXPECT_TRUE(survivor->IsModified());

    // The same holds for an element erased from an array that goes out of scope; the write through
    // the held element below is the real check.
    AVTreeNodeRef element;
    {
        AVTreeArray array("a");
        element = AVTreeNodeRef(array.AppendInt(5), existingRefLegal);
        AVTreeNodeRef other(array.AppendInt(6), existingRefLegal);
        array.EraseChildAt(0);
        EXPECT_EQ(element->GetParent(), nullptr);
    }
    element->ClearModified();
    element->SetInt(3);
}

// Move returns the index where the element lands. Moving 0 to 3 removes it first, so it ends up
// before the old element 3, at index 2. A target equal to the count (5) moves the element to the
// end, index 4.
TEST(MultiNodeTest, MoveReportsTheNewIndex) {
    struct Case {
        int from, to, result;
        std::vector<int> order;
    } cases[] = {
        {0, 3, 2, {1, 2, 0, 3, 4}},
        {3, 0, 0, {3, 0, 1, 2, 4}},
        {1, 1, 1, {0, 1, 2, 3, 4}},
        {1, 5, 4, {0, 2, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        AVTreeArray array("a");
        for (int i = 0; i < 5; ++i) array.AppendInt(i);
        EXPECT_EQ(array.Move(c.from, c.to), c.result) << c.from << "->" << c.to;
        std::vector<int> order;
        for (size_t i = 0; i < array.Count(); ++i) order.push_back(array.GetChild(i)->GetInt());
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
    AVTreeArray array("a");
    array.AppendInt(0);
    // A source index equal to the count is out of range and trips an assertion.
    EXPECT_THROW(array.Move(1, 0), AssertionException);
}

// Raises the shared counter when created and lowers it when destroyed. Clone shares the same
// counter, so the counter equals the number of caches alive.
class CountingCache : public AVTreeCacheBase {
  public:
    explicit CountingCache(int* live) : mLive(live) { ++*mLive; }
    ~CountingCache() override { --*mLive; }
    AVTreeCacheBase* Clone() const override { return new CountingCache(mLive); }

  private:
    int* mLive;
};

// Copy construction clones the cache (two live). Assignment replaces name and children, re-parents
// the copied children to the target and clones again (three live). Every cache is gone when the
// trees leave scope.
TEST(MultiNodeTest, CopiesAreDeepAndCarryAClonedCache) {
    int liveCaches = 0;
    {
        AVTree source("s");
        source.AddTree("inner")->SetInt("v", 1);
        source.SetCache(std::make_unique<CountingCache>(&liveCaches));

        AVTree copy(source);
        EXPECT_EQ(liveCaches, 2);
        copy.Get("inner.v")->SetInt(2);
        EXPECT_EQ(source.Get("inner.v")->GetInt(), 1);

        AVTree assigned("other");
        assigned.SetInt("old", 1);
        assigned = source;
        EXPECT_EQ(assigned.Name(), "s");
        EXPECT_EQ(assigned.FindChild("old"), nullptr);
        EXPECT_EQ(assigned.Get("inner")->GetParent(), &assigned);
        EXPECT_EQ(liveCaches, 3);

        AVTreeArray array("a");
        // An array cannot take a tree's content; the kind mismatch throws bad_cast.
        EXPECT_THROW(array.Assign(source), std::bad_cast);
    }
    EXPECT_EQ(liveCaches, 0);
}

// The source is a child of the target. Its content and cache must be cloned before the old
// children, inner among them, are released. Afterwards exactly one cache lives, the clone on root,
// and SetCache(nullptr) frees it.
TEST(MultiNodeTest, AssigningFromAnOwnDescendantCopiesBeforeReleasing) {
    int liveCaches = 0;
    AVTree root("r");
    AVTree* inner = root.AddTree("inner");
    inner->SetInt("v", 1);
    inner->SetCache(std::make_unique<CountingCache>(&liveCaches));
    root.Assign(*inner);  // the only handle on inner goes with the old children
    EXPECT_EQ(root.Name(), "inner");
    EXPECT_EQ(root.Get("v")->GetInt(), 1);
    EXPECT_EQ(liveCaches, 1);
    root.SetCache(nullptr);
    EXPECT_EQ(liveCaches, 0);
}

// The name matches "slot" regardless of case. The child is replaced by a copy of the source under
// the given spelling, with none of the old content, and the source keeps its own name.
TEST(MultiNodeTest, InsertCopyNamedReplacesTheChild) {
    AVTree tree("t");
    tree.AddTree("slot")->SetInt("old", 1);
    AVTree source("src");
    source.SetInt("new", 2);
    AVTree* copy = tree.InsertCopyNamed(source, "Slot");
    EXPECT_EQ(tree.Count(), 1u);
    EXPECT_EQ(copy->Name(), "Slot");
    EXPECT_NE(copy->FindChild("new"), nullptr);
    EXPECT_EQ(copy->FindChild("old"), nullptr);
    EXPECT_EQ(source.Name(), "src");
}

}  // namespace
}  // namespace lumora
