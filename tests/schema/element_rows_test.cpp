// Every row of the element tables, through the generated bases: value keys keep their
// defaults out of the tree and record only real changes; child getters create once.
#include <gtest/gtest.h>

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
bool Other(bool value) {
    return !value;
}
uint32_t Other(uint32_t value) {
    return value + 0x1234;
}
int32_t Other(int32_t value) {
    return value - 77;
}
uint64_t Other(uint64_t value) {
    return value + (uint64_t{1} << 40);
}
double Other(double value) {
    return value + 2.5;
}
std::string Other(const std::string& value) {
    return value + "x y";
}
[[maybe_unused]] std::u16string Other(const std::u16string& value) {
    return value + u"\u00e9";
}

AVNodeType StoredType(bool) {
    return tBool;
}
// uint32_t and int32_t keys share the tInt node type; only uint64_t values use tInt64.
AVNodeType StoredType(uint32_t) {
    return tInt;
}
AVNodeType StoredType(int32_t) {
    return tInt;
}
AVNodeType StoredType(uint64_t) {
    return tInt64;
}
AVNodeType StoredType(double) {
    return tDouble;
}
AVNodeType StoredType(const std::string&) {
    return tString;
}
[[maybe_unused]] AVNodeType StoredType(const std::u16string&) {
    return tWideString;
}

// One row of the tables; rows are plain functions, and every check below is instantiated once
// per value type rather than once per key, which keeps this file quick to compile.
struct Row {
    // Label shown through SCOPED_TRACE when any check of the row fails.
    std::string what;
    // A plain function pointer, so each row's lambda must capture nothing; the macros paste names
    // and defaults in as literals to make that possible.
    void (*check)();
};

// Counts the change records that one operation leaves, in an action of its own.
template <class Operation>
size_t RecordsOf(Document& doc, Operation operation) {
    // The operation runs in an action of its own; the difference in Changes counts only what it
    // recorded.
    AVUndo::AVUndoAccessor undo = doc.Undo();
    const size_t before = doc.Changes();
    const uint32_t action = undo.BeginAction(1, false);
    operation();
    undo.EndAction(action);
    return doc.Changes() - before;
}

// Accessors of one key through a fresh editor on the document's root.
template <class Value>
using Getter = Value (*)(const Document&);
template <class Value>
using Setter = void (*)(const Document&, const Value&);
using Counter = uint32_t (*)(const Document&);
using CountSetter = void (*)(const Document&, uint32_t);
template <class Value>
using ItemGetter = Value (*)(const Document&, uint32_t);
template <class Value>
using ItemSetter = void (*)(const Document&, uint32_t, const Value&);
using ChildGetter = EditorRecord (*)(const Document&);

template <class Value>
void CheckValueKey(const char* name, const Value& default_value, bool hex, Getter<Value> get,
                   Setter<Value> set) {
    Document doc("element = { }");
    // Order of checks: an absent key reads its default, a first set records once and stores a node
    // of the right name, type and display, the same value again records nothing, and the default
    // removes the node with one record.
    EXPECT_EQ(get(doc), default_value) << "an absent key reads its default";

    const Value other = Other(default_value);
    EXPECT_EQ(RecordsOf(doc, [&] { set(doc, other); }), 1u);
    const AVTreeNode* stored = doc.Root()->FindChild(name);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), name);
    EXPECT_EQ(stored->NodeType(), StoredType(default_value));
    // The row's hex flag decides whether the stored node displays in hex or decimal.
    EXPECT_EQ(stored->GetDisplay(), hex ? kDisplayHex : kDisplayDecimal);
    EXPECT_EQ(get(doc), other);

    EXPECT_EQ(RecordsOf(doc, [&] { set(doc, other); }), 0u) << "the current value";
    EXPECT_EQ(RecordsOf(doc, [&] { set(doc, default_value); }), 1u);
    EXPECT_EQ(doc.Root()->FindChild(name), nullptr) << "the default is never stored";
    EXPECT_EQ(RecordsOf(doc, [&] { set(doc, default_value); }), 0u);
}

template <class Value>
void CheckArrayKey(const char* name, const Value& item_default, Counter count,
                   CountSetter set_count, ItemGetter<Value> get, ItemSetter<Value> set) {
    Document doc("element = { }");
    EXPECT_EQ(count(doc), 0u);
    // Reading past the end of an absent array yields the item default instead of failing.
    EXPECT_EQ(get(doc, 2), item_default);
    set(doc, 1, Other(item_default));
    ASSERT_NE(doc.Root()->FindChild(name), nullptr);
    EXPECT_EQ(doc.Root()->FindChild(name)->NodeType(), tArray);
    EXPECT_EQ(count(doc), 2u);
    EXPECT_EQ(get(doc, 0), item_default);
    EXPECT_EQ(get(doc, 1), Other(item_default));
    // A count of 0 shrinks the array back to empty.
    set_count(doc, 0);
    EXPECT_EQ(count(doc), 0u);
}

// The getter of a child creates it with one record, and a second call creates nothing; a
// value node of the child's name gives way to the container.
void CheckChild(const char* name, const std::string& kind, ChildGetter get) {
    // kind is the stringified macro argument, so only the exact text "array" expects tArray; any
    // other kind expects a tree.
    const AVNodeType expected = kind == "array" ? tArray : tTree;
    Document doc("element = { }");
    EditorRecord handle;
    EXPECT_EQ(RecordsOf(doc, [&] { handle = get(doc); }), 1u);
    ASSERT_NE(handle.node, nullptr);
    EXPECT_EQ(handle.node->NodeType(), expected);
    EXPECT_EQ(handle.node->Name(), name);
    // The handle carries the document's root alongside the child node.
    EXPECT_EQ(handle.root, doc.Root());
    EXPECT_EQ(RecordsOf(doc, [&] { EXPECT_EQ(get(doc).node, handle.node); }), 0u);

    Document valued("element = { }");
    // An int node already holding the child's name must be replaced by the container with one
    // record, not read as a value.
    valued.Root()->AddIntC(name, 5);
    EXPECT_EQ(RecordsOf(valued, [&] { handle = get(valued); }), 1u);
    EXPECT_EQ(valued.Root()->FindChild(name)->NodeType(), expected);
}

template <class Base>
void CheckElement(const char* tag) {
    // The class key carries the table's tag, and an empty name resolves to no schema.
    EXPECT_EQ(Base::ClassKey().GetTag(), tag);
    EXPECT_EQ(Base::ResolveSchema(""), nullptr);
    Document doc("element = { }");
    Editor<Base> editor(doc.RootHandle());
    editor.CreateChildren();
    const std::string once = testing::Text(*doc.Root());
    // CreateChildren must be idempotent: a second call records nothing and leaves the text as it
    // was.
    EXPECT_EQ(RecordsOf(doc, [&] { editor.CreateChildren(); }), 0u);
    EXPECT_EQ(testing::Text(*doc.Root()), once);
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
// Each macro pushes one Row per line of schema_rows.inc; #base and #kind stringify arguments, and
// t_##type selects an alias above, so the type token must be one of bool, uint32, int32, uint64,
// double, string or wstring.
#define SCHEMA_ELEMENT(ns, base, tag) rows.push_back({tag, [] { CheckElement<ns::base>(tag); }});
// Beyond the value checks, the name test must accept the key's name, and the Has test must find it
// among other names and reject a list without it.
#define SCHEMA_KEY(ns, base, Upper, type, name, def, hex)                                 \
    rows.push_back({#base " " name, [] {                                                  \
                        CheckValueKey<t_##type>(                                          \
                            name, t_##type(def), hex, [](const Document& d) -> t_##type { \
                                return Editor<ns::base>(d.RootHandle()).Get##Upper();     \
                            },                                                            \
                            [](const Document& d, const t_##type& v) {                    \
                                Editor<ns::base>(d.RootHandle()).Set##Upper(v);           \
                            });                                                           \
                        EXPECT_TRUE(ns::base::Is##Upper##Name(name));                     \
                        EXPECT_TRUE(ns::base::Has##Upper(ChildNames{"x", name}));         \
                        EXPECT_FALSE(ns::base::Has##Upper(ChildNames{"x"}));              \
                    }});
// The array's own name is checked through its Is and Has tests before the count and item accessors
// are exercised.
#define SCHEMA_ARRAY_KEY(ns, base, Upper, type, name, ArrayUpper, array_name, def)           \
    rows.push_back({#base " " name, [] {                                                     \
                        EXPECT_TRUE(ns::base::Is##ArrayUpper##Name(array_name));             \
                        EXPECT_TRUE(ns::base::Has##ArrayUpper(ChildNames{array_name}));      \
                        CheckArrayKey<t_##type>(                                             \
                            name, t_##type(def),                                             \
                            [](const Document& d) -> uint32_t {                              \
                                return Editor<ns::base>(d.RootHandle()).Get##Upper##Count(); \
                            },                                                               \
                            [](const Document& d, uint32_t n) {                              \
                                Editor<ns::base>(d.RootHandle()).Set##Upper##Count(n);       \
                            },                                                               \
                            [](const Document& d, uint32_t i) -> t_##type {                  \
                                return Editor<ns::base>(d.RootHandle()).Get##Upper(i);       \
                            },                                                               \
                            [](const Document& d, uint32_t i, const t_##type& v) {           \
                                Editor<ns::base>(d.RootHandle()).Set##Upper(i, v);           \
                            });                                                              \
                    }});
#define SCHEMA_CHILD(ns, base, Upper, kind, name, class_tag, item_tag)                  \
    rows.push_back({#base " " name, [] {                                                \
                        CheckChild(name, #kind, [](const Document& d) -> EditorRecord { \
                            return Editor<ns::base>(d.RootHandle()).Get##Upper();       \
                        });                                                             \
                        EXPECT_TRUE(ns::base::Is##Upper##Name(name));                   \
                        EXPECT_FALSE(ns::base::Has##Upper(ChildNames{"x"}));            \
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
    // An empty table would let the loop pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.check();
    }
}

}  // namespace
}  // namespace lumora
