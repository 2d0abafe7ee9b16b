// The recorders: what each change records, when an earlier record covers a change, and the
// name ledger that guards against changes made behind the recorders.
#include "tree/undo_recorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "tree/undo_history.h"

namespace lumora::AVUndo {
namespace {

using testing::Document;

// "a" and "ab" share their first letter so that coverage can be checked against a sibling, "list"
// holds five named elements for the move cases, and "set.x" has a key that lies below a recorded
// path.
constexpr char kDoc[] = R"(doc = {
    a = 1;
    ab = 2;
    list = [ v1 = {}, v2 = {}, v3 = {}, v4 = {}, v5 = {} ];
    set = { x = { k = 1; }; };
})";

// One change of the stack, reduced to the fields the tests compare: its type, its to and from
// indices and its path.
struct Record {
    uint32_t type;
    int32_t to;
    int32_t from;
    std::string path;
};

// Copies every change of the stack, in the stack's own index order, so records[0] is GetChange(0).
std::vector<Record> Records(const UndoStack& stack) {
    std::vector<Record> records;
    for (size_t i = 0; i < stack.GetChangeCount(); ++i) {
        Change change = stack.GetChange(i);
        records.push_back({change.GetType(), change.GetTo(), change.GetFrom(), change.GetPath()});
    }
    return records;
}

// The document's "list" array; each document handed to it has one.
AVTreeArray* List(const Document& doc) {
    return AsArray(doc.Root()->Get("list"));
}

TEST(UndoRecorders, MoveRecordsWhereTheElementEndsUpAndSkipsMovesInPlace) {
    // `to` counts positions in the list before the element is taken out. So 2->3 and 2->2 leave v3
    // where it is and record nothing. 1->4 puts v2 before v5, and the record holds the move back:
    // from index 3, where v2 now sits, to position 1 in the same counting. By the same counting,
    // 3->0 records a move back to 4.
    struct Case {
        size_t from, to;
        bool recorded;
        int32_t rec_to, rec_from;
        std::string order;
    } cases[] = {
        {1, 4, true, 1, 3, "v1 v3 v4 v2 v5"},  {3, 0, true, 4, 0, "v4 v1 v2 v3 v5"},
        {2, 3, false, 0, 0, "v1 v2 v3 v4 v5"}, {2, 2, false, 0, 0, "v1 v2 v3 v4 v5"},
        {0, 5, true, 0, 4, "v2 v3 v4 v5 v1"},
    };
    // Each case starts from a fresh document, because the previous move changed the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        Document doc(kDoc);
        AVTreeArray* list = List(doc);
        MoveElement(list, c.from, c.to, doc.Stack());
        std::string order;
        for (size_t i = 0; i < list->Count(); ++i) {
            order += (i ? " " : "") + list->GetChild(i)->Name();
        }
        EXPECT_EQ(order, c.order);
        std::vector<Record> records = Records(doc.Stack());
        ASSERT_EQ(records.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_EQ(records[0].type, kElementMoved);
            EXPECT_EQ(records[0].to, c.rec_to);
            EXPECT_EQ(records[0].from, c.rec_from);
            // The path names the element at rec_from, that is the moved element at its new place.
            EXPECT_EQ(records[0].path, "doc/list/" + list->GetChild(c.rec_from)->Name());
            // Applying the single record must give back exactly the parsed original text.
            doc.Stack().ApplyLast(doc.Root(), UndoStack());
            EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
        }
    }
}

// Position 10 in a three-element list clamps to 3. The record keeps that clamped index and the new
// element's name, and it is numbered 1 as the stack's first change.
TEST(UndoRecorders, InsertPastTheEndRecordsTheClampedIndex) {
    Document doc("doc = { list = [ v1 = {}, v2 = {}, v3 = {} ]; }");
    AVTree element;
    AVTreeNode* copy = InsertNode(List(doc), "v9", 10, &element, doc.Stack());
    EXPECT_EQ(List(doc)->IndexOf(copy), 3u);
    EXPECT_EQ(copy->Name(), "v9");
    std::vector<Record> records = Records(doc.Stack());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, kNodeInserted);
    EXPECT_EQ(records[0].to, 3);
    EXPECT_EQ(records[0].path, "doc/list/v9");
    EXPECT_EQ(doc.Stack().GetChange(0).GetNumber(), 1u);
}

// Every recorder accepts a default-constructed stack. The tree still changes ("a" becomes 7, and
// the list loses, moves and gains an element), but the history tree gets no entry.
TEST(UndoRecorders, EmptyStackChangesTheTreeWithoutAnyHistory) {
    Document doc(kDoc);
    AVTreeNode value("a", int32_t{7});
    RemoveChild(doc.Root(), "a", &value, UndoStack());
    RemoveElement(List(doc), 0, UndoStack());
    MoveElement(List(doc), 0, 3, UndoStack());
    InsertNode(List(doc), "n", 0, &value, UndoStack());
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 7);
    EXPECT_EQ(doc.history.AsTree()->Count(), 0u);
}

// Only the first write makes a record, holding the old value 1. Writes 11 and 12 fall under that
// record's path, so undoing once goes straight back to 1.
TEST(UndoRecorders, RepeatedWritesOfOneChildKeepTheFirstOldValue) {
    Document doc(kDoc);
    for (int32_t v : {10, 11, 12}) {
        AVTreeNode value("a", v);
        RemoveChild(doc.Root(), "a", &value, doc.Stack());
    }
    ASSERT_EQ(doc.Stack().GetChangeCount(), 1u);
    EXPECT_EQ(doc.Stack().GetChange(0).GetData()->GetInt(), 1);
    doc.Stack().ApplyLast(doc.Root(), UndoStack());
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 1);
}

// A record covers its own path and what lies below it, never a sibling whose name merely
// begins with the same letters; unnamed elements cannot be told apart, so each is recorded.
TEST(UndoRecorders, CoverageStopsAtPathSeparatorsAndUnnamedElements) {
    Document doc(kDoc);
    AVTreeNode one("a", int32_t{5});
    RemoveChild(doc.Root(), "a", &one, doc.Stack());
    AVTreeNode two("ab", int32_t{6});
    RemoveChild(doc.Root(), "ab", &two, doc.Stack());
    AVTreeNode item("", int32_t{1});
    // Both unnamed inserts are recorded even though they follow each other. records[3].to == 6
    // shows the second keeps its own index.
    InsertNode(List(doc), "", 5, &item, doc.Stack());
    InsertNode(List(doc), "", 6, &item, doc.Stack());
    AVTreeNode key("k", int32_t{9});
    AVTree* x = AsTree(doc.Root()->Get("set.x"));
    // Replacing set.x with its own node records "doc/set/x". The key written next lies under that
    // path, which is why five records remain and not six.
    RemoveChild(AsTree(doc.Root()->Get("set")), "x", x, doc.Stack());
    RemoveChild(AsTree(doc.Root()->Get("set.x")), "k", &key, doc.Stack());

    std::vector<Record> records = Records(doc.Stack());
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].path, "doc/ab");
    // An unnamed element's path ends at the separator, with nothing after it.
    EXPECT_EQ(records[2].path, "doc/list/");
    EXPECT_EQ(records[3].to, 6);
    EXPECT_EQ(records[4].path, "doc/set/x");

    std::string original = testing::Text(*testing::Parse(kDoc));
    while (doc.Stack().GetChangeCount() > 0) doc.Stack().ApplyLast(doc.Root(), UndoStack());
    EXPECT_EQ(testing::Text(*doc.Root()), original);
}

// The key written inside the freshly inserted v9 adds no record, since the insertion covers it.
// Moving v9 to position 6 (the end of six elements) and then removing index 5, which is v9 again,
// each add a record, giving 3.
TEST(UndoRecorders, InsertionCoversChangesInsideButNotMovesOfTheElement) {
    Document doc(kDoc);
    AVTree element;
    InsertNode(List(doc), "v9", 0, &element, doc.Stack());
    AVTreeNode key("k", int32_t{1});
    RemoveChild(AsTree(List(doc)->GetChild(0)), "k", &key, doc.Stack());
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);
    MoveElement(List(doc), 0, 6, doc.Stack());
    RemoveElement(List(doc), 5, doc.Stack());
    EXPECT_EQ(doc.Stack().GetChangeCount(), 3u);
    while (doc.Stack().GetChangeCount() > 0) doc.Stack().ApplyLast(doc.Root(), UndoStack());
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
}

TEST(UndoRecorders, TreeInsertionIsUndoneByName) {
    Document doc(kDoc);
    AVTreeNode value("", int32_t{3});
    // The index is not where the child lands: "aa" ends up at 1, between "a" and "ab". So undoing
    // it has to find it by name.
    InsertNode(doc.Root(), "aa", 0, &value, doc.Stack());
    ASSERT_EQ(doc.Root()->IndexOf(doc.Root()->Get("aa")), 1u);
    doc.Stack().ApplyLast(doc.Root(), UndoStack());
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
}

TEST(UndoRecorders, DuplicateTreeInsertionFailsWithoutARecord) {
    Document doc(kDoc);
    AVTreeNode value("", int32_t{3});
    // "A" matches the existing "a" because names compare without case. The insert throws before
    // recording anything and leaves "a" at 1.
    EXPECT_THROW(InsertNode(doc.Root(), "A", 0, &value, doc.Stack()), std::runtime_error);
    EXPECT_EQ(doc.Stack().GetChangeCount(), 0u);
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 1);
}

// AddTree on an existing child returns it unrecorded. A new child is recorded as kChildReplaced
// with no data, meaning there was no old value.
TEST(UndoRecorders, AddTreeRecordsOnlyWhatItCreates) {
    Document doc(kDoc);
    EXPECT_EQ(AddTree(doc.Root(), "set", doc.Stack()), doc.Root()->Get("set"));
    EXPECT_EQ(doc.Stack().GetChangeCount(), 0u);
    AVTree* made = AddTree(doc.Root(), "fresh", doc.Stack());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(doc.Stack().GetChangeCount(), 1u);
    EXPECT_EQ(doc.Stack().GetChange(0).GetData(), nullptr);
    EXPECT_EQ(doc.Stack().GetChange(0).GetType(), kChildReplaced);
}

TEST(UndoRecorders, LedgerRefusesContainersAddedTwiceOrBehindItsBack) {
    const std::string error =
        "Insert \"v1\" is not unique or the tree has been modified w/o AVUndo.";
    Document doc("doc = { list = []; }");
    AVTreeArray* list = AsArray(doc.Root()->Get("list"));
    // Starts the name ledger for the array, so the ledger from here on checks names inserted into
    // it.
    EnsureTreeCache(list);
    AVTree element;
    InsertNode(list, "v1", 0, &element, doc.Stack());
    try {
        InsertNode(list, "v1", 1, &element, doc.Stack());
        FAIL() << "second v1 accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), error);
    }
    EXPECT_EQ(list->Count(), 1u);
    // The refused duplicate left the list at one element and the stack at the first insertion's
    // record.
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);

    // Removing through the recorders frees "v1" for reuse. The move keeps both names known, so
    // another "v1" is still refused.
    RemoveElement(list, 0, doc.Stack());
    InsertNode(list, "v1", 0, &element, doc.Stack());
    InsertNode(list, "v2", 1, &element, doc.Stack());
    MoveElement(list, 0, 2, doc.Stack());
    EXPECT_THROW(InsertNode(list, "v1", 0, &element, doc.Stack()), std::runtime_error);

    // The ledger still lists v2, so reinserting it looks like a duplicate. This is the case the
    // error text's "modified w/o AVUndo" refers to.
    list->EraseChildAt(0);  // v2 leaves behind the recorders' back
    EXPECT_THROW(InsertNode(list, "v2", 0, &element, doc.Stack()), std::runtime_error);
}

// Names compare without regard to case in the tree, and so in the ledger and in the coverage of
// records: a container renamed by case is the same name to all three.
TEST(UndoRecorders, CaseVariantsOfANameAreOneNameToLedgerAndCoverage) {
    Document doc("doc = { t = { }; }");
    const std::string before = testing::Text(*doc.Root());
    AVTree* t = AsTree(doc.Root()->Get("t"));
    // An empty ledger for t. The four steps below switch between "a" and "A", and all of them fall
    // under one record.
    EnsureTreeCache(t);
    AVUndoAccessor undo = doc.Undo();
    const uint32_t action = undo.BeginAction(1, false);
    AddArray(t, "a", doc.Stack());
    AVTreeArray copy;
    copy.AppendInt(4);
    RemoveChild(t, "A", &copy, doc.Stack());
    RemoveChild(t, "a", nullptr, doc.Stack());
    AddArray(t, "A", doc.Stack());
    undo.EndAction(action);
    const std::string after = testing::Text(*doc.Root());
    // The first record covers the replacement, removal and re-adding under either case, so one
    // change describes the whole action.
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);

    undo.UndoLastAction(doc.Root(), true);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
    undo.RedoLastAction(doc.Root());
    EXPECT_EQ(testing::Text(*doc.Root()), after);
    undo.UndoLastAction(doc.Root(), true);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
    // The ledger knows "a" as absent again, in any case.
    AddTree(t, "A", doc.Stack());
    EXPECT_THROW(InsertNode(t, "a", 0, &copy, doc.Stack()), std::runtime_error);
}

// Inserting a copy indexes unnamed containers inside it too: items[1] of the copy gets a ledger.
TEST(UndoRecorders, CopiesHoldingUnnamedContainersAreIndexed) {
    Document doc("doc = { }");
    AVTreeNodeRef source = testing::Parse("s = { items = [ {a = 1;}, {a = 2;} ]; }");
    AVTreeNodeRef twins = testing::Parse("s = { items = [ t = {}, t = {} ]; }");
    EnsureTreeCache(doc.Root());
    AVTreeNode* copy = InsertNode(doc.Root(), "s", 0, source.Get(), doc.Stack());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(GetTreeCache(copy->FindPath("items[1]")), nullptr);
    // The two elements named "t" inside the copy clash in their array's ledger. The insert throws,
    // and no "t" is left in the root.
    EXPECT_THROW(InsertNode(doc.Root(), "t", 0, twins.Get(), doc.Stack()), std::runtime_error);
    EXPECT_EQ(doc.Root()->FindChild("t"), nullptr);
}

}  // namespace
}  // namespace lumora::AVUndo
