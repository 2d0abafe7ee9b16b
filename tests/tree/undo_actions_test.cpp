// Actions: grouping of change records, nesting, undo and redo of whole actions, and the
// guard that rolls an uncommitted operation back.
#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "runtime/debug_output.h"
#include "tree/action_guard.h"
#include "tree/undo_history.h"
#include "tree/undo_recorders.h"

namespace lumora::AVUndo {
namespace {

using testing::Document;

// The root holds a = 1 and an array list with two empty trees, v1 and v2.
constexpr char kDoc[] = "doc = { a = 1; list = [ v1 = {}, v2 = {} ]; }";

// Sets name to value in the root through RemoveChild on the document's stack, adding one change
// record; later checks read the new value back, and the node lives only for this call.
void Write(const Document& doc, const char* name, int32_t value) {
    AVTreeNode node(name, value);
    RemoveChild(doc.Root(), name, &node, doc.Stack());
}

TEST(UndoActions, NestedActionsFoldIntoTheOuterOne) {
    Document doc(kDoc);
    UndoStack stack = doc.Stack();
    // Begin returns an action ID, and ending b inside a leaves only a, which covers all three
    // writes.
    uint32_t a = stack.Begin(7, false);
    Write(doc, "a", 2);
    uint32_t b = stack.Begin(8, false);
    Write(doc, "b", 3);
    stack.End(b);
    Write(doc, "c", 4);
    stack.End(a);
    ASSERT_EQ(stack.GetActionCount(), 1u);
    ActionAccessor action = stack.LastAction();
    EXPECT_EQ(action.GetID(), a);
    // Change numbers start at 1, so three writes give a start of 1 and an end of 3.
    EXPECT_EQ(action.GetStart(), 1u);
    EXPECT_EQ(action.GetEnd(), 3u);

    // Undoing the single action reverts all three writes and removes their records.
    doc.Undo().UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
    EXPECT_EQ(stack.GetActionCount(), 0u);
    EXPECT_EQ(stack.GetChangeCount(), 0u);
}

TEST(UndoActions, EndingInTheWrongOrderLeavesNoAction) {
    Document doc(kDoc);
    UndoStack stack = doc.Stack();
    uint32_t a = stack.Begin(1, false);
    uint32_t b = stack.Begin(1, false);
    Write(doc, "a", 2);
    // Ending a also closes b, so b no longer exists and the later End throws, while the change
    // stays on the stack outside any action.
    stack.End(a);
    try {
        stack.End(b);
        FAIL() << "ending an absorbed action succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AVUndo::End of an unknown Action.");
    }
    EXPECT_EQ(stack.GetActionCount(), 0u);
    EXPECT_EQ(stack.GetChangeCount(), 1u);
}

TEST(UndoActions, RepeatedBeginJoinsTheOpenActionOfTheSameType) {
    Document doc(kDoc);
    UndoStack stack = doc.Stack();
    // With the join flag set, a second Begin of type 5 returns the open action's ID instead of
    // opening another, while type 6 opens a second action.
    uint32_t first = stack.Begin(5, true);
    EXPECT_EQ(stack.Begin(5, true), first);
    EXPECT_NE(stack.Begin(6, true), first);
    EXPECT_EQ(stack.GetActionCount(), 2u);
}

// A joined action stays open until the last of its begins ends; empty, it is dropped then,
// and the action around it is left alone.
TEST(UndoActions, JoinedActionEndsWithItsLastBegin) {
    for (const bool with_change : {false, true}) {
        SCOPED_TRACE(with_change);
        Document doc(kDoc);
        UndoStack stack = doc.Stack();
        const uint32_t outer = stack.Begin(1, false);
        Write(doc, "a", 2);
        const uint32_t joined = stack.Begin(5, true);
        EXPECT_EQ(stack.Begin(5, true), joined);
        if (with_change) Write(doc, "b", 3);
        // The joined action was begun twice, so one End leaves it open.
        stack.End(joined);
        ASSERT_EQ(stack.GetActionCount(), 2u);
        EXPECT_TRUE(stack.LastAction().IsOpen());
        // Another Begin joins it again and needs another End.
        EXPECT_EQ(stack.Begin(5, true), joined);
        stack.End(joined);
        Write(doc, "c", 4);
        // This third End closes it. c was written while the action was still open, so it ends at
        // change 3 when b was written and at change 2 without it.
        stack.End(joined);
        ASSERT_EQ(stack.GetActionCount(), 2u);
        EXPECT_FALSE(stack.LastAction().IsOpen());
        EXPECT_EQ(stack.LastAction().GetEnd(), with_change ? 3u : 2u);
        // Ending outer folds the joined action into it, as with any nested action.
        stack.End(outer);
        ASSERT_EQ(stack.GetActionCount(), 1u);
        EXPECT_EQ(stack.LastAction().GetID(), outer);

        Document empty(kDoc);
        UndoStack lone = empty.Stack();
        // On its own, a joined action with no changes is dropped only when its last begin ends.
        const uint32_t first = lone.Begin(5, true);
        lone.Begin(5, true);
        lone.End(first);
        EXPECT_EQ(lone.GetActionCount(), 1u);
        lone.End(first);
        EXPECT_EQ(lone.GetActionCount(), 0u);
    }
}

TEST(UndoActions, EmptyActionIsDroppedAndUndoReachesThePreviousOne) {
    Document doc(kDoc);
    AVUndoAccessor undo = doc.Undo();
    uint32_t a = undo.BeginAction(1, false);
    Write(doc, "a", 2);
    undo.EndAction(a);
    uint32_t b = undo.BeginAction(1, false);
    // An action ended with no changes is not kept, so the undo below reaches action a.
    undo.EndAction(b);
    EXPECT_EQ(doc.Stack().GetActionCount(), 1u);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 1);
}

TEST(UndoActions, LastUndoSerialNumberFollowsTheRemainingRecords) {
    Document doc(kDoc);
    AVUndoAccessor undo = doc.Undo();
    uint32_t a = undo.BeginAction(1, false);
    Write(doc, "a", 2);
    Write(doc, "b", 2);
    undo.EndAction(a);
    uint32_t b = undo.BeginAction(1, false);
    Write(doc, "c", 2);
    undo.EndAction(b);
    undo.UndoLastAction(doc.Root(), false);
    // After undoing b, changes 1 and 2 remain and the value is 3; after undoing a, none remain and
    // it is 1, the number of the earliest undone change.
    EXPECT_EQ(undo.GetLastUndoSN(), 3u);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(undo.GetLastUndoSN(), 1u);
    // Change numbers keep growing after records were removed.
    uint32_t c = undo.BeginAction(1, false);
    Write(doc, "a", 5);
    undo.EndAction(c);
    EXPECT_EQ(doc.Stack().LastChangeNumber(), 4u);
}

TEST(UndoActions, LooseChangesAreUndoneWithTheActionBeforeThem) {
    Document doc(kDoc);
    AVUndoAccessor undo = doc.Undo();
    uint32_t a = undo.BeginAction(1, false);
    Write(doc, "a", 2);
    undo.EndAction(a);
    // z is written after a has ended, outside any action, yet undoing a also removes it.
    Write(doc, "z", 9);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
}

TEST(UndoActions, UndoThenRedoRestoresTheExactText) {
    Document doc(kDoc);
    const std::string before = testing::Text(*doc.Root());
    AVUndoAccessor undo = doc.Undo();
    // Type 3 is carried over to the action on the redo stack.
    uint32_t a = undo.BeginAction(3, false);
    Write(doc, "a", 2);
    AVTreeArray* list = AsArray(doc.Root()->Get("list"));
    AVTree element;
    // An array insert, a move and a remove are recorded in the same action as the value write.
    InsertNode(list, "v3", 1, &element, doc.Stack());
    MoveElement(list, 0, 3, doc.Stack());
    RemoveElement(list, 0, doc.Stack());
    undo.EndAction(a);
    const std::string after = testing::Text(*doc.Root());

    // With true, the undone action is kept on the redo stack, as the count of 1 shows.
    undo.UndoLastAction(doc.Root(), true);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
    EXPECT_EQ(undo.GetRedoStack().GetActionCount(), 1u);
    EXPECT_EQ(undo.GetRedoStack().LastAction().GetType(), 3u);

    undo.RedoLastAction(doc.Root());
    EXPECT_EQ(testing::Text(*doc.Root()), after);
    EXPECT_EQ(undo.GetRedoStack().GetActionCount(), 0u);

    // Undo works again after redo, so redo put undo records back on the stack.
    undo.UndoLastAction(doc.Root(), true);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
}

TEST(UndoActions, ReplayOnAReshapedDocumentNamesTheMissingContainer) {
    Document doc(kDoc);
    AVUndoAccessor undo = doc.Undo();
    uint32_t a = undo.BeginAction(1, false);
    // The change record names list by path, so swapping list for an int makes the replay target a
    // value.
    RemoveElement(AsArray(doc.Root()->Get("list")), 0, doc.Stack());
    undo.EndAction(a);
    doc.Root()->Remove("list");
    doc.Root()->SetInt("list", 3);
    try {
        undo.UndoLastAction(doc.Root(), false);
        FAIL() << "replay into a value succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Array undo on a non-container: /list");
    }
    // The failed undo leaves its one change record in place.
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);
}

TEST(UndoActions, EmptyAccessorsDoNothingAndReportTheirWordWhenChecked) {
    AVUndoAccessor none;
    // An empty accessor returns 0 from BeginAction without throwing, and only CheckValid raises
    // the error.
    EXPECT_EQ(none.BeginAction(1, false), 0u);
    EXPECT_FALSE(none.GetUndoStack().IsValid());
    EXPECT_EQ(UndoStack().Begin(1, false), 0u);
    // An empty UndoStack reports itself under the AVUndoAccessor name, as the expected messages
    // show.
    const struct {
        const AccessorBase& accessor;
        const char* message;
    } cases[] = {
        {none, "Use of invalid accessor : AVUndoAccessor"},
        {UndoStack(), "Use of invalid accessor : AVUndoAccessor"},
        {ActionAccessor(), "Use of invalid accessor : Action"},
    };
    for (const auto& c : cases) {
        try {
            c.accessor.CheckValid();
            ADD_FAILURE() << c.message;
        } catch (const BadAccessorExcept& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ActionGuard, UncommittedGuardRollsBackAndCommittedGuardKeeps) {
    Document doc(kDoc);
    const std::string before = testing::Text(*doc.Root());
    {
        // The guard begins an action of type 4 over the root, and leaving the scope without Commit
        // undoes both changes and drops the action.
        ActionGuard guard(doc.Undo(), 4, doc.Root());
        Write(doc, "a", 2);
        RemoveElement(AsArray(doc.Root()->Get("list")), 1, doc.Stack());
    }
    EXPECT_EQ(testing::Text(*doc.Root()), before);
    EXPECT_EQ(doc.Stack().GetActionCount(), 0u);
    {
        ActionGuard guard(doc.Undo(), 4, doc.Root());
        Write(doc, "a", 2);
        // Commit keeps the changes and closes the action, so the destructor has nothing to roll
        // back.
        guard.Commit();
    }
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 2);
    EXPECT_EQ(doc.Stack().GetActionCount(), 1u);
    EXPECT_FALSE(doc.Stack().LastAction().IsOpen());
}

TEST(ActionGuard, GuardWithoutChangesLeavesThePreviousActionAlone) {
    Document doc(kDoc);
    AVUndoAccessor undo = doc.Undo();
    uint32_t a = undo.BeginAction(1, false);
    Write(doc, "a", 2);
    undo.EndAction(a);
    { ActionGuard guard(undo, 4, doc.Root()); }
    EXPECT_EQ(doc.Root()->Get("a")->GetInt(), 2);
    EXPECT_EQ(doc.Stack().GetActionCount(), 1u);
}

TEST(ActionGuard, FailuresInTheDestructorAreLoggedNotThrown) {
    Document doc(kDoc);
    // Captures the debug output, where the guard's destructor reports errors instead of throwing
    // them.
    DebugOutputCapture capture;
    {
        ActionGuard outer(doc.Undo(), 1, doc.Root());
        auto inner = std::make_unique<ActionGuard>(doc.Undo(), 2, doc.Root());
        Write(doc, "a", 2);
        // Ending outer directly folds inner into it, so inner's destructor then ends an unknown
        // action and logs the error.
        doc.Stack().End(outer.GetID());  // absorbs the inner action
        inner.reset();
    }
    EXPECT_NE(capture.Text().find("AVUndo::End of an unknown Action."), std::string::npos);

    Document reshaped(kDoc);
    {
        // Swapping list for an int before the guard ends makes its rollback fail, and the
        // destructor logs that error rather than throwing it.
        ActionGuard guard(reshaped.Undo(), 1, reshaped.Root());
        RemoveElement(AsArray(reshaped.Root()->Get("list")), 0, reshaped.Stack());
        reshaped.Root()->Remove("list");
        reshaped.Root()->SetInt("list", 3);
    }
    EXPECT_NE(capture.Text().find("Array undo on a non-container"), std::string::npos);
}

}  // namespace
}  // namespace lumora::AVUndo
