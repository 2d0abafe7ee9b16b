// Every read-only editor against its mutable twin, row by row of the element tables: each key
// has its twin with equal name, type and default and reads what the mutable editor writes; each
// child getter reads the child the mutable editor makes, and the shared empty node when the
// child is absent or of the other kind; nothing is read into being.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "editor_test_support.h"
#include "editors/generated/const_editors.h"
#include "schema/generated/element_bases.h"

namespace lumora {
namespace {

using testing::Script;

using t_bool = bool;
using t_uint32 = uint32_t;
using t_int32 = int32_t;
using t_uint64 = uint64_t;
using t_double = double;
using t_string = std::string;
using t_wstring = std::u16string;

// These map the kind token of a child row to the type the getter must return. CONST_CHILD pastes
// kind##_of<Item>, so element gives Item itself, array gives a ConstEditorArray and collection
// gives a ConstEditorSet.
template <class Item>
using element_of = Item;
template <class Item>
using array_of = ConstEditorArray<Item>;
template <class Item>
using collection_of = ConstEditorSet<Item>;

// Each Other overload returns a value different from its input, so a written value can never be
// mistaken for the key's default. For example, uint32 default 0 becomes 0x1234.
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
// The attribute allows a build whose rows use no wide string key.
[[maybe_unused]] std::u16string Other(const std::u16string& value) {
    return value + u"\u00e9";
}

/// The concrete editor of a generated base, as the script's editors give one.
template <class Base>
class Mutable : public Base {
  public:
    using Base::Base;
    // Overriding Clone makes the generated base instantiable and copies it as the derived type.
    EditorBase* Clone() const override { return new Mutable(*this); }
};

// A labelled check. The label goes into SCOPED_TRACE, so a failure names its class and member.
struct Row {
    std::string what;
    std::function<void()> check;
};

/// An element with no children in a script of its own, and the history it would record on.
struct Element {
    // Clearing the flag after parsing lets ExpectUntouched catch any modification caused by
    // reading alone.
    Element() : script("element = { }") { script.Root()->ClearModified(); }

    template <class Base>
    Mutable<Base> Editor() const {
        // The editor uses the script's root both as its node and as its document, with the
        // script's undo history.
        return Mutable<Base>(EditorRecord(script.Root(), script.Root(), script.Undo()));
    }
    // Passes only if reading created no child, set no modified flag and recorded no change.
    void ExpectUntouched() const {
        EXPECT_EQ(script.Root()->Count(), 0u);
        EXPECT_FALSE(script.Root()->IsModified());
        EXPECT_EQ(script.Changes(), 0u);
    }

    Script script;
};

template <class Const, class Base, class Value, class ConstKey, class BaseKey, class Get, class Set>
void CheckKey(const ConstKey& read_key, const BaseKey& write_key, Get get, Set set) {
    // Both editors must expose the same key class. The address check then demands two distinct key
    // objects.
    static_assert(std::is_same_v<ConstKey, BaseKey>, "the key classes differ");
    EXPECT_NE(static_cast<const void*>(&read_key), static_cast<const void*>(&write_key))
        << "the read-only key is an object of its own";
    EXPECT_EQ(read_key.Name(), write_key.Name());
    EXPECT_EQ(read_key.KeyDefault(), write_key.KeyDefault());

    Element element;
    const Const reader(element.script.Root());
    // A reader over an empty element answers the key's default without creating anything.
    EXPECT_EQ(get(reader), write_key.KeyDefault());
    element.ExpectUntouched();

    auto editor = element.template Editor<Base>();
    // Converting the default to Value first lets Other pick the right overload. For example, a
    // uint32 key with default 2 is written as 0x1236.
    const Value other = Other(Value(write_key.KeyDefault()));
    set(editor, other);
    // The reader built before the write now sees the written value, so it reads the live node at
    // each call.
    EXPECT_EQ(get(reader), other);
}

template <class Const, class Base, class Value, class ConstKey, class BaseKey, class Count,
          class Get, class SetCount, class Set>
void CheckArrayKey(const ConstKey& read_key, const BaseKey& write_key, Count count, Get get,
                   SetCount set_count, Set set) {
    static_assert(std::is_same_v<ConstKey, BaseKey>, "the key classes differ");
    EXPECT_EQ(read_key.Name(), write_key.Name());
    EXPECT_EQ(read_key.KeyDefault(), write_key.KeyDefault());

    Element element;
    const Const reader(element.script.Root());
    // Before any write the array counts zero, and index 0 already reads the default.
    EXPECT_EQ(count(reader), 0u);
    EXPECT_EQ(get(reader, 0), write_key.KeyDefault());
    element.ExpectUntouched();

    auto editor = element.template Editor<Base>();
    const Value other = Other(Value(write_key.KeyDefault()));
    // Count 2 with only index 1 set. Index 2 is past the end and must still read the default
    // rather than fail.
    set_count(editor, 2);
    set(editor, 1, other);
    EXPECT_EQ(count(reader), 2u);
    EXPECT_EQ(get(reader, 1), other);
    EXPECT_EQ(get(reader, 2), write_key.KeyDefault()) << "past the end";
}

template <class Const, class Base, class Returned, class Get, class Make>
void CheckChild(const std::string& name, const AVTreeMultiNode* empty, bool wants_array, Get get,
                Make make) {
    // decltype leaves get unevaluated, so Const() only names the getter's result type and nothing
    // is called.
    static_assert(std::is_same_v<decltype(get(Const())), Returned>, "the getter's class differs");
    {
        Element element;
        // An absent child reads as the shared empty prototype node, not as a newly created child.
        EXPECT_EQ(get(Const(element.script.Root())).GetNode(), empty) << "absent";
        element.ExpectUntouched();

        auto editor = element.template Editor<Base>();
        // The mutable getter creates the child and returns its node, and the reader must then
        // return that same node.
        const AVTreeMultiNode* made = make(editor);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(get(Const(element.script.Root())).GetNode(), made);
    }
    Element element;
    // Puts the other kind under the child's name: a tree where an array is wanted, an array where
    // a tree is wanted.
    if (wants_array) {
        element.script.Root()->AddTree(name);
    } else {
        element.script.Root()->AddArray(name);
    }
    EXPECT_EQ(get(Const(element.script.Root())).GetNode(), empty) << "of the other kind";
}

// Calls the probe's templated call operator with Const. The probe's requires-expression turns a
// missing member into false at compile time.
template <class Const>
bool HasGetterOf(auto probe) {
    return probe.template operator()<Const>();
}

std::vector<Row> Rows() {
    using namespace AuthorCore;
    std::vector<Row> rows;
// Each macro appends one Row per line of the generated table included below, turning table rows
// into runtime checks. CONST_ELEMENT requires the reader to derive from ConstEditorBase with no
// extra fields. Its tag must match the base's class key, and its name must be Const<tag>Editor.
#define CONST_ELEMENT(C, B, tag)                                                           \
    rows.push_back({#C, [] {                                                               \
                        static_assert(std::is_base_of_v<ConstEditorBase, C>);              \
                        static_assert(sizeof(C) == sizeof(ConstEditorBase));               \
                        EXPECT_EQ(B::ClassKey().GetTag(), tag);                            \
                        EXPECT_EQ(std::string(#C), "Const" + std::string(tag) + "Editor"); \
                    }});
// t_##type turns the table's type token into one of the aliases above, e.g. uint32 into uint32_t.
#define CONST_KEY(C, B, U, type)                                                     \
    rows.push_back({#C "::Get" #U, [] {                                              \
                        CheckKey<C, B, t_##type>(                                    \
                            C::k##U, B::k##U, [](const C& r) { return r.Get##U(); }, \
                            [](Mutable<B>& e, const t_##type& v) { e.Set##U(v); });  \
                    }});
#define CONST_ARRAY_KEY(C, B, U, type)                                                             \
    rows.push_back({#C "::Get" #U, [] {                                                            \
                        CheckArrayKey<C, B, t_##type>(                                             \
                            C::k##U, B::k##U, [](const C& r) { return r.Get##U##Count(); },        \
                            [](const C& r, uint32_t i) { return r.Get##U(i); },                    \
                            [](Mutable<B>& e, uint32_t n) { e.Set##U##Count(n); },                 \
                            [](Mutable<B>& e, uint32_t i, const t_##type& v) { e.Set##U(i, v); }); \
                    }});
// wants_array compares the kind token's spelling. Only array expects the empty array. Element and
// collection expect the empty tree.
#define CONST_CHILD(C, B, U, kind, name, Item)                                               \
    rows.push_back({#C "::Get" #U, [] {                                                      \
                        constexpr bool wants_array = std::string_view(#kind) == "array";     \
                        const AVTreeMultiNode* empty =                                       \
                            wants_array                                                      \
                                ? static_cast<const AVTreeMultiNode*>(EmptyArrayPrototype()) \
                                : EmptyTreePrototype();                                      \
                        CheckChild<C, B, kind##_of<Item>>(                                   \
                            name, empty, wants_array, [](const C& r) { return r.Get##U(); }, \
                            [](Mutable<B>& e) { return e.Get##U().node; });                  \
                    }});
// Rows for children the reader leaves out. The check passes only if C has no such getter.
#define CONST_SKIPPED_CHILD(C, B, U, name)                          \
    rows.push_back({#C " has no Get" #U, [] {                       \
                        EXPECT_FALSE(HasGetterOf<C>([]<class T>() { \
                            return requires(const T& t) {           \
                                t.Get##U();                         \
                            };                                      \
                        }));                                        \
                    }});
#include "editors/generated/const_editor_rows.inc"
#undef CONST_ELEMENT
#undef CONST_KEY
#undef CONST_ARRAY_KEY
#undef CONST_CHILD
#undef CONST_SKIPPED_CHILD
    return rows;
}

// Every row runs on its own, and SCOPED_TRACE tags its failures with the row label.
TEST(ConstEditorRows, EveryKeyAndChildOfEveryClassReadsAsItsMutableTwinWrites) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
        row.check();
    }
}

// The read-only rows and the element tables' rows of the authoring script name the same
// classes with the same number of keys and children each.
TEST(ConstEditorRows, EveryScriptElementClassHasItsTwin) {
    // Both maps count keys and children per base class. The element macros only touch operator[],
    // which inserts a zero, so classes with no members still appear.
    std::map<std::string, int> schema_members;
    std::map<std::string, int> const_members;
// Only AuthorCore rows count, matching the namespace that Rows() opens.
#define SCHEMA_ELEMENT(ns, base, tag) \
    if (std::string(#ns) == "AuthorCore") schema_members[#base];
#define SCHEMA_KEY(ns, base, ...) \
    if (std::string(#ns) == "AuthorCore") ++schema_members[#base];
#define SCHEMA_ARRAY_KEY(ns, base, ...) \
    if (std::string(#ns) == "AuthorCore") ++schema_members[#base];
#define SCHEMA_CHILD(ns, base, ...) \
    if (std::string(#ns) == "AuthorCore") ++schema_members[#base];
#include "schema/generated/schema_rows.inc"
#undef SCHEMA_ELEMENT
#undef SCHEMA_KEY
#undef SCHEMA_ARRAY_KEY
#undef SCHEMA_CHILD
#define CONST_ELEMENT(C, B, tag) const_members[#B];
#define CONST_KEY(C, B, ...) ++const_members[#B];
#define CONST_ARRAY_KEY(C, B, ...) ++const_members[#B];
#define CONST_CHILD(C, B, ...) ++const_members[#B];
// Skipped children count too, so each schema child must appear in the reader table, either as a
// getter or as skipped.
#define CONST_SKIPPED_CHILD(C, B, ...) ++const_members[#B];
#include "editors/generated/const_editor_rows.inc"
#undef CONST_ELEMENT
#undef CONST_KEY
#undef CONST_ARRAY_KEY
#undef CONST_CHILD
#undef CONST_SKIPPED_CHILD
    // The reader table names 49 classes, and the equality then requires the same classes with the
    // same member counts.
    EXPECT_EQ(const_members.size(), 49u);
    EXPECT_EQ(const_members, schema_members);
}

}  // namespace
}  // namespace lumora
