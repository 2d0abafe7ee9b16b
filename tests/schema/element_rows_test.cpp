// Every row of the element tables, through the generated bases: value keys keep their
// defaults out of the tree and record only real changes; child getters create once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "schema/generated/element_bases.h"
#include "schema_test_support.h"

namespace lumora {
namespace {

using testing::Document;
using testing::Editor;

using t_bool = bool;
using t_uint32 = uint32_t;
using t_int32 = int32_t;
using t_uint64 = uint64_t;
using t_double = double;
using t_string = std::string;
using t_wstring = std::u16string;

// A value other than the default, and the node type it must be stored as.
bool Other(bool value) { return !value; }
uint32_t Other(uint32_t value) { return value + 0x1234; }
int32_t Other(int32_t value) { return value - 77; }
uint64_t Other(uint64_t value) { return value + (uint64_t{1} << 40); }
double Other(double value) { return value + 2.5; }
std::string Other(const std::string& value) { return value + "x y"; }
[[maybe_unused]] std::u16string Other(const std::u16string& value) { return value + u"\u00e9"; }

AVNodeType StoredType(bool) { return tBool; }
AVNodeType StoredType(uint32_t) { return tInt; }
AVNodeType StoredType(int32_t) { return tInt; }
AVNodeType StoredType(uint64_t) { return tInt64; }
AVNodeType StoredType(double) { return tDouble; }
AVNodeType StoredType(const std::string&) { return tString; }
[[maybe_unused]] AVNodeType StoredType(const std::u16string&) { return tWideString; }

struct Row {
    std::string what;
    std::function<void()> check;
};

// Counts the change records that one operation leaves, in an action of its own.
template <class Operation>
size_t RecordsOf(Document& doc, Operation operation) {
    AVUndo::AVUndoAccessor undo = doc.Undo();
    const size_t before = doc.Changes();
    const uint32_t action = undo.BeginAction(1, false);
    operation();
    undo.EndAction(action);
    return doc.Changes() - before;
}

template <class Base, class Value, class Get, class Set>
void CheckValueKey(const char* name, const Value& default_value, bool hex, Get get, Set set) {
    Document doc("element = { }");
    Editor<Base> editor(doc.RootHandle());
    EXPECT_EQ(get(editor), default_value) << "an absent key reads its default";

    const Value other = Other(default_value);
    EXPECT_EQ(RecordsOf(doc, [&] { set(editor, other); }), 1u);
    const AVTreeNode* stored = doc.Root()->FindChild(name);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), name);
    EXPECT_EQ(stored->NodeType(), StoredType(default_value));
    EXPECT_EQ(stored->GetDisplay(), hex ? kDisplayHex : kDisplayDecimal);
    EXPECT_EQ(get(editor), other);

    EXPECT_EQ(RecordsOf(doc, [&] { set(editor, other); }), 0u) << "the current value";
    EXPECT_EQ(RecordsOf(doc, [&] { set(editor, default_value); }), 1u);
    EXPECT_EQ(doc.Root()->FindChild(name), nullptr) << "the default is never stored";
    EXPECT_EQ(RecordsOf(doc, [&] { set(editor, default_value); }), 0u);
}

template <class Base, class Value, class Count, class SetCount, class Get, class Set>
void CheckArrayKey(const char* name, const Value& item_default, Count count, SetCount set_count,
                   Get get, Set set) {
    Document doc("element = { }");
    Editor<Base> editor(doc.RootHandle());
    EXPECT_EQ(count(editor), 0u);
    EXPECT_EQ(get(editor, 2), item_default);
    set(editor, 1, Other(item_default));
    ASSERT_NE(doc.Root()->FindChild(name), nullptr);
    EXPECT_EQ(doc.Root()->FindChild(name)->NodeType(), tArray);
    EXPECT_EQ(count(editor), 2u);
    EXPECT_EQ(get(editor, 0), item_default);
    EXPECT_EQ(get(editor, 1), Other(item_default));
    set_count(editor, 0);
    EXPECT_EQ(count(editor), 0u);
}

// The getter of a child creates it with one record, and a second call creates nothing; a
// value node of the child's name gives way to the container.
template <class Base, class Get>
void CheckChild(const char* name, const std::string& kind, Get get) {
    const AVNodeType expected = kind == "array" ? tArray : tTree;
    Document doc("element = { }");
    Editor<Base> editor(doc.RootHandle());
    EditorRecord handle;
    EXPECT_EQ(RecordsOf(doc, [&] { handle = get(editor); }), 1u);
    ASSERT_NE(handle.node, nullptr);
    EXPECT_EQ(handle.node->NodeType(), expected);
    EXPECT_EQ(handle.node->Name(), name);
    EXPECT_EQ(handle.root, doc.Root());
    EXPECT_EQ(RecordsOf(doc, [&] { EXPECT_EQ(get(editor).node, handle.node); }), 0u);

    Document valued("element = { }");
    valued.Root()->AddIntC(name, 5);
    Editor<Base> over_value(valued.RootHandle());
    EXPECT_EQ(RecordsOf(valued, [&] { handle = get(over_value); }), 1u);
    EXPECT_EQ(valued.Root()->FindChild(name)->NodeType(), expected);
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
#define SCHEMA_ELEMENT(ns, base, tag)                                                     \
    rows.push_back({tag, [] {                                                             \
                        EXPECT_EQ(ns::base::ClassKey().GetTag(), tag);                    \
                        EXPECT_EQ(ns::base::ResolveSchema(""), nullptr);                  \
                        Document doc("element = { }");                                    \
                        Editor<ns::base> editor(doc.RootHandle());                        \
                        editor.CreateChildren();                                          \
                        const std::string once = testing::Text(*doc.Root());                 \
                        EXPECT_EQ(RecordsOf(doc, [&] { editor.CreateChildren(); }), 0u); \
                        EXPECT_EQ(testing::Text(*doc.Root()), once);                         \
                    }});
#define SCHEMA_KEY(ns, base, Upper, type, name, def, hex)                                   \
    rows.push_back({#base " " name, [] {                                                    \
                        CheckValueKey<ns::base>(                                            \
                            name, t_##type(def), hex,                                       \
                            [](Editor<ns::base>& e) { return e.Get##Upper(); },             \
                            [](Editor<ns::base>& e, const t_##type& v) { e.Set##Upper(v); }); \
                        EXPECT_TRUE(ns::base::Is##Upper##Name(name));                       \
                        EXPECT_TRUE(ns::base::Has##Upper(ChildNames{"x", name}));           \
                        EXPECT_FALSE(ns::base::Has##Upper(ChildNames{"x"}));                \
                    }});
#define SCHEMA_ARRAY_KEY(ns, base, Upper, type, name, ArrayUpper, array_name, def)              \
    rows.push_back({#base " " name, [] {                                                        \
                        EXPECT_TRUE(ns::base::Is##ArrayUpper##Name(array_name));                \
                        EXPECT_TRUE(ns::base::Has##ArrayUpper(ChildNames{array_name}));         \
                        CheckArrayKey<ns::base>(                                                \
                            name, t_##type(def),                                                \
                            [](Editor<ns::base>& e) { return e.Get##Upper##Count(); },          \
                            [](Editor<ns::base>& e, uint32_t n) { e.Set##Upper##Count(n); },    \
                            [](Editor<ns::base>& e, uint32_t i) { return e.Get##Upper(i); },    \
                            [](Editor<ns::base>& e, uint32_t i, const t_##type& v) {           \
                                e.Set##Upper(i, v);                                             \
                            });                                                                 \
                    }});
#define SCHEMA_CHILD(ns, base, Upper, kind, name, class_tag, item_tag)                        \
    rows.push_back({#base " " name, [] {                                                      \
                        CheckChild<ns::base>(name, #kind, [](Editor<ns::base>& e) {           \
                            return static_cast<EditorRecord>(e.Get##Upper());                 \
                        });                                                                   \
                        EXPECT_TRUE(ns::base::Is##Upper##Name(name));                         \
                        EXPECT_FALSE(ns::base::Has##Upper(ChildNames{"x"}));                  \
                    }});
#include "schema/generated/schema_rows.inc"
#undef SCHEMA_ELEMENT
#undef SCHEMA_KEY
#undef SCHEMA_ARRAY_KEY
#undef SCHEMA_CHILD
    return rows;
}

TEST(ElementRows, EveryKeyAndChildOfEveryElementFollowsThePattern) {
    const std::vector<Row> rows = Rows();
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.check();
    }
}

}  // namespace
}  // namespace lumora
