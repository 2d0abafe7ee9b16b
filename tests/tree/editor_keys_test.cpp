// Typed keys: defaults are never stored, every write is undoable (also writing the default),
// writes of the current value change nothing, and the display form reaches the text.
#include "tree/editor_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor_test_support.h"

namespace lumora {
namespace {

using testing::Document;

// The second argument is the default: Get returns it when the child is absent, and writing it
// removes the child.
const IntEditorKey kCount{"count", 3};
const LongEditorKey kOffset{"offset", -1};
const Int64EditorKey kSize{"size", 0};
const BoolEditorKey kFlag{"flag", false};
const DoubleEditorKey kRate{"rate", 1.5};
const StringEditorKey kName{"name", "none"};
const WStringEditorKey kWide{"wide", u""};
const StringArrayEditorKey kTags{"tags", "t"};

// count and name are stored with values other than their defaults; the other keys are absent.
constexpr char kDoc[] = "doc = { count = 7; name = \"x\"; tags = [ \"a\", \"b\" ]; }";

TEST(EditorKeys, AbsentKeysReadTheirDefaultAndStoredOnesTheirValue) {
    Document doc(kDoc);
    EXPECT_EQ(kCount.Get(doc.Root()), 7u);
    EXPECT_EQ(kOffset.Get(doc.Root()), -1);
    EXPECT_EQ(kSize.Get(doc.Root()), 0u);
    EXPECT_FALSE(kFlag.Get(doc.Root()));
    EXPECT_EQ(kRate.Get(doc.Root()), 1.5);
    EXPECT_EQ(kName.Get(doc.Root()), "x");
    EXPECT_EQ(kWide.Get(doc.Root()), u"");
    // A key whose kind does not match the stored child throws bad_cast and does not fall back to
    // its default.
    EXPECT_THROW(StringEditorKey("count", "").Get(doc.Root()), std::bad_cast);
    EXPECT_THROW(LongEditorKey("name", 0).Get(doc.Root()), std::bad_cast);
}

TEST(EditorKeys, WritingTheDefaultRemovesTheChildUndoably) {
    Document doc(kDoc);
    const std::string before = testing::Text(*doc.Root());
    AVUndo::AVUndoAccessor undo = doc.Undo();
    uint32_t action = undo.BeginAction(1, false);
    // Both writes give back nullptr, since no child is left, and each removal counts as one
    // change.
    EXPECT_EQ(kCount.Set(doc.Root(), 3, undo), nullptr);
    EXPECT_EQ(kName.Set(doc.Root(), "none", undo), nullptr);
    EXPECT_EQ(doc.Root()->FindChild("count"), nullptr);
    EXPECT_EQ(doc.Root()->FindChild("name"), nullptr);
    EXPECT_EQ(doc.Stack().GetChangeCount(), 2u);
    kFlag.Set(doc.Root(), false, undo);  // absent default: nothing at all
    EXPECT_EQ(doc.Stack().GetChangeCount(), 2u);
    undo.EndAction(action);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), before);
}

TEST(EditorKeys, WritingTheCurrentValueRecordsNothingAndKeepsTheForm) {
    Document doc(kDoc);
    // The value is already 7, so nothing is written; the hex form asked for is dropped as well and
    // the node stays decimal.
    kCount.Set(doc.Root(), 7, doc.Undo(), kDisplayHex);
    kName.Set(doc.Root(), "x", doc.Undo());
    EXPECT_EQ(doc.Stack().GetChangeCount(), 0u);
    EXPECT_EQ(doc.Root()->Get("count")->GetDisplay(), kDisplayDecimal);
}

// Hex text uses a '$' prefix, and binary uses '%' followed by all 32 bits.
TEST(EditorKeys, DisplayFormOfAWriteReachesTheText) {
    struct Case {
        uint16_t format;
        uint32_t value;
        std::string text;
    } cases[] = {
        {kDisplayHex, 255, "count = $ff;"},
        {kDisplayBinary, 5, "count = %00000000000000000000000000000101;"},
        {kDisplayDecimal, 12, "count = 12;"},
    };
    for (const Case& c : cases) {
        Document doc(kDoc);
        AVTreeNode* written = kCount.Set(doc.Root(), c.value, doc.Undo(), c.format);
        ASSERT_NE(written, nullptr);
        EXPECT_NE(testing::Text(*doc.Root()).find(c.text), std::string::npos) << c.text;
        EXPECT_EQ(kCount.Get(doc.Root()), c.value);
    }
}

// Each key kind stores its own node type: a long key stores tInt, and a 1<<40 size needs a tInt64
// node. Undoing the one action brings back the parsed text.
TEST(EditorKeys, EveryKindWritesANodeOfItsTypeThatUndoRemoves) {
    Document doc(kDoc);
    AVUndo::AVUndoAccessor undo = doc.Undo();
    uint32_t action = undo.BeginAction(1, false);
    kOffset.Set(doc.Root(), -7, undo);
    kSize.Set(doc.Root(), 1ull << 40, undo);
    kFlag.Set(doc.Root(), true, undo);
    kRate.Set(doc.Root(), 2.25, undo);
    kWide.Set(doc.Root(), u"\u00e9t\u00e9", undo);
    undo.EndAction(action);
    EXPECT_EQ(doc.Root()->Get("offset")->NodeType(), tInt);
    EXPECT_EQ(doc.Root()->Get("size")->NodeType(), tInt64);
    EXPECT_EQ(kSize.Get(doc.Root()), 1ull << 40);
    EXPECT_EQ(doc.Root()->Get("flag")->NodeType(), tBool);
    EXPECT_EQ(kRate.Get(doc.Root()), 2.25);
    EXPECT_EQ(kWide.Get(doc.Root()), u"\u00e9t\u00e9");
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));
}

TEST(EditorKeys, ArrayKeysGrowShrinkAndReplaceItemsThroughTheRecorders) {
    Document doc(kDoc);
    AVUndo::AVUndoAccessor undo = doc.Undo();
    uint32_t action = undo.BeginAction(1, false);
    // Growing from two to five items appends three unnamed items, each its own record, which gives
    // 3.
    kTags.SetCount(doc.Root(), 5, undo);
    EXPECT_EQ(kTags.GetCount(doc.Root()), 5u);
    EXPECT_EQ(kTags.GetItem(doc.Root(), 4), "t");
    EXPECT_EQ(doc.Stack().GetChangeCount(), 3u);  // each unnamed append has its own record
    // The replacement is a removal and an insertion, so two more changes give 5 even though the
    // value is the same.
    kTags.SetItem(doc.Root(), 1, "b", undo);      // same value: still removed and inserted
    EXPECT_EQ(doc.Stack().GetChangeCount(), 5u);
    kTags.SetCount(doc.Root(), 0, undo);
    EXPECT_EQ(kTags.GetCount(doc.Root()), 0u);
    undo.EndAction(action);
    undo.UndoLastAction(doc.Root(), false);
    EXPECT_EQ(testing::Text(*doc.Root()), testing::Text(*testing::Parse(kDoc)));

    // Writing item 3 of an absent array first fills items 0 to 2 with the item default "en".
    const StringArrayEditorKey langs{"langs", "en"};
    langs.SetItem(doc.Root(), 3, "fr", undo);
    ASSERT_EQ(langs.GetCount(doc.Root()), 4u);
    EXPECT_EQ(langs.GetItem(doc.Root(), 2), "en");
    EXPECT_EQ(langs.GetItem(doc.Root(), 3), "fr");
    EXPECT_EQ(langs.GetItem(doc.Root(), 4), "en");  // beyond the end: the item default
}

// The first write changes 2.5 to 3.0, one record. The second write of 3.0 records nothing. NaN and
// the infinities throw, leaving 3.0 stored.
TEST(EditorKeys, DoubleKeysRecordOnlyRealChangesAndRefuseWhatHasNoTextForm) {
    Document doc("doc = { rate = 2.5; }");
    const DoubleEditorKey time{"rate", 0.0};
    AVUndo::AVUndoAccessor undo = doc.Undo();
    uint32_t action = undo.BeginAction(1, false);
    time.Set(doc.Root(), 3.0, undo);
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);
    undo.EndAction(action);
    action = undo.BeginAction(1, false);
    time.Set(doc.Root(), 3.0, undo);
    undo.EndAction(action);
    EXPECT_EQ(doc.Stack().GetChangeCount(), 1u);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_THROW(time.Set(doc.Root(), bad, undo), std::runtime_error) << bad;
    }
    EXPECT_EQ(time.Get(doc.Root()), 3.0) << "a refused value leaves the child alone";
}

// A string child with the key's name is no array: it counts 0 items and reads the item default. A
// tree child counts its three children, but a non-string child reads as the default "d".
TEST(EditorKeys, ArrayItemWritesGrowWithDefaultsWithinTheBound) {
    Document doc("doc = { GPRM = \"names\"; nested = { a = 1; b = 2; c = 3; }; }");
    const StringArrayEditorKey names{"GPRM", ""};
    EXPECT_EQ(names.GetCount(doc.Root()), 0u) << "a value child is no array";
    EXPECT_EQ(names.GetItem(doc.Root(), 0), "");
    EXPECT_EQ(StringArrayEditorKey("nested", "d").GetCount(doc.Root()), 3u);
    EXPECT_EQ(StringArrayEditorKey("nested", "d").GetItem(doc.Root(), 1), "d");

    const StringArrayEditorKey labels{"labels", ""};
    AVUndo::AVUndoAccessor undo = doc.Undo();
    const uint32_t action = undo.BeginAction(1, false);
    labels.SetItem(doc.Root(), 3, "four", undo);
    undo.EndAction(action);
    ASSERT_EQ(labels.GetCount(doc.Root()), 4u);
    EXPECT_EQ(labels.GetItem(doc.Root(), 0), "");
    EXPECT_EQ(labels.GetItem(doc.Root(), 3), "four");

    // Writing item 1 replaces the string child with an array of two: the default and "x".
    names.SetItem(doc.Root(), 1, "x", undo);  // the string child gives way to an array
    EXPECT_EQ(names.GetCount(doc.Root()), 2u);

    // An index of 65536 and a count of UINT32_MAX are both refused before anything changes, while
    // growing to 16 is allowed.
    EXPECT_THROW(labels.SetItem(doc.Root(), 65536, "far", undo), std::out_of_range);
    EXPECT_THROW(labels.SetCount(doc.Root(), static_cast<uint32_t>(-1), undo), std::out_of_range);
    EXPECT_EQ(labels.GetCount(doc.Root()), 4u) << "a refused write changes nothing";
    labels.SetCount(doc.Root(), 16, undo);
    EXPECT_EQ(labels.GetCount(doc.Root()), 16u);
}

// Read takes the tree by reference and looks only for the key's own name; an absent child gives
// the default.
TEST(EditorKeys, StringKeysReadUnderTheirOwnName) {
    Document doc("doc = { name = \"x\"; wide = \"y\"; }");
    EXPECT_EQ(kName.Read(*doc.Root()), "x");
    EXPECT_EQ(StringEditorKey("other", "d").Read(*doc.Root()), "d");
    EXPECT_EQ(kWide.Read(*testing::Parse("doc = { }").AsTree()), u"");
}

}  // namespace
}  // namespace lumora
