#!/usr/bin/env python3
"""Generates the element editor bases of the script schemas from the element tables.

Each *.schema file under elements/ describes a group of element classes, one line per value
key, array value key and child, in the words of the tables they are transcribed from:

    namespace AuthorCore
    element Command
      key    command     uint64  0
      key    isCompiled  bool    false
      child  components  element Components
    element CMD
      array  GPRM        string  ""  name=gprm
    element PGC
      child  PreCommand  array   Command  tag=preCommand
    external FileReference  resolver=FileReference::FileReferenceEditorBase::ChildSchema
                            header=files/references/file_reference_schema.h

Key types: bool uint32 int32 uint64 double string wstring; a trailing "hex" stores the value in
the "$" form. Array value key types: string bool; "name=" gives the array name (CreateChildren and
the Has/Is tests) when it differs, "key=" the child the count and item operations address when it
is not the key's own name. Child kinds: element, array and collection (the last two need "tag=",
the item tag); an array whose item class is "-" resolves no path below its items. An external
class lives in another folder and is reached only through its resolver.

Operation names are Get<K>, Set<K>, Has<K>, Is<K>Name with <K> the name with its first letter made
upper case; "namespace Image split_underscores" makes <K> of every part between underscores
("css_type" gives CssType).

For every group the generator writes <group>_bases.h and <group>_bases.cpp; beside them
element_bases.h includes every group and schema_rows.inc lists every key and child for the
tests (X-macros). Members are declared in the order of their names compared without regard to
case, whatever the order of the lines; each carries a comment with what the table says of it and
the table line it comes from ("entryType: bool key, default false (program_chains.schema:6)").
"""

import argparse
import os
import shlex
import sys

KEY_TYPES = {
    # schema type: (key class, C++ value type, parameter type)
    "bool": ("BoolEditorKey", "bool", "bool"),
    "uint32": ("IntEditorKey", "uint32_t", "uint32_t"),
    "int32": ("LongEditorKey", "int32_t", "int32_t"),
    "uint64": ("Int64EditorKey", "uint64_t", "uint64_t"),
    "double": ("DoubleEditorKey", "double", "double"),
    "string": ("StringEditorKey", "std::string", "const std::string&"),
    "wstring": ("WStringEditorKey", "std::u16string", "const std::u16string&"),
}
ARRAY_TYPES = {
    "string": ("StringArrayEditorKey", "std::string", "const std::string&"),
    "bool": ("BoolArrayEditorKey", "bool", "bool"),
}
CHILD_KINDS = ("element", "array", "collection")


class SchemaError(Exception):
    pass


def describe(member):
    """One line on what the member is, in the table's words, and the table line it comes from:
    "entryType: bool key, default false (program_chains.schema:7)"."""
    if member.what in ("key", "array"):
        default = member.default_text
        if member.kind in ("string", "wstring"):
            default = cpp_string(default)
    if member.what == "key":
        what = f"{member.kind} key, default {default}{' (stored in hex)' if member.hex else ''}"
    elif member.what == "array":
        what = f"{member.kind} array key, items default {default}"
        if member.array_name != member.name:
            what += f", array {member.array_name}"
        if member.stored != member.name:
            what += f", stored in {member.stored}"
    elif member.kind == "element":
        what = f"element child of class {member.item_class}"
    else:
        items = "items of no class" if member.item_class == "-" else member.item_class
        what = f"{member.kind} of {items}, item tag {member.tag}"
    return f"{member.name}: {what} ({member.source})"


def operation_name(name, split_underscores):
    """<K> of the naming rule: the first letter made upper case; in namespaces that split
    names, every part between underscores so and the parts joined."""
    if split_underscores:
        return "".join(part[:1].upper() + part[1:] for part in name.split("_") if part)
    return name[0].upper() + name[1:]


class Member:
    def __init__(self, what, name, line, source, split_underscores):
        self.what = what  # "key", "array" or "child"
        self.name = name  # the name the operations are named after
        self.stored = name  # the child the value operations address
        self.line = line  # path:number, for messages
        self.source = source  # table file name:number, for the generated comments
        self.split = split_underscores

    @property
    def upper(self):
        return operation_name(self.name, self.split)

    @property
    def array_upper(self):
        return operation_name(self.array_name, self.split)


class Element:
    def __init__(self, namespace, tag, group, where):
        self.namespace = namespace
        self.tag = tag
        self.group = group
        self.where = where
        self.members = []

    @property
    def cpp(self):
        return self.tag + "EditorBase"

    @property
    def qualified(self):
        return self.namespace + "::" + self.cpp

    def ordered(self):
        return sorted(self.members, key=lambda m: m.name.lower())


class External:
    def __init__(self, tag, resolver, header):
        self.tag = tag
        self.resolver = resolver
        self.header = header


def cpp_string(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\x%02x" % ord(ch))
    return '"' + "".join(out) + '"'


def default_literal(kind, text, where):
    if kind in ("string", "wstring"):
        return ("u" if kind == "wstring" else "") + cpp_string(text)
    if kind == "bool":
        if text not in ("true", "false"):
            raise SchemaError(f"{where}: a bool default is true or false, not {text!r}")
        return text
    try:
        if kind == "double":
            value = float(text)
            return repr(value)
        value = int(text, 0)
    except ValueError:
        raise SchemaError(f"{where}: {text!r} is no {kind} default")
    limits = {"uint32": (0, 2**32 - 1), "int32": (-2**31, 2**31 - 1), "uint64": (0, 2**64 - 1)}
    low, high = limits[kind]
    if not low <= value <= high:
        raise SchemaError(f"{where}: default {value} does not fit {kind}")
    suffix = {"uint32": "u", "int32": "", "uint64": "ull"}[kind]
    return str(value) + suffix


def parse_options(words, where, allowed):
    options = {}
    flags = set()
    for word in words:
        if "=" in word:
            name, value = word.split("=", 1)
            if name not in allowed:
                raise SchemaError(f"{where}: unknown option {name!r}")
            options[name] = value
        elif word in allowed:
            flags.add(word)
        else:
            raise SchemaError(f"{where}: unexpected {word!r}")
    return options, flags


def read_schema(path, elements, externals):
    group = os.path.splitext(os.path.basename(path))[0]
    namespace = None
    split_underscores = False
    current = None
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            where = f"{path}:{number}"
            try:
                words = shlex.split(raw, comments=True)
            except ValueError as error:
                raise SchemaError(f"{where}: {error}")
            if not words:
                continue
            head = words[0]
            if head == "namespace":
                namespace = words[1]
                _, flags = parse_options(words[2:], where, ("split_underscores",))
                split_underscores = "split_underscores" in flags
            elif head == "element":
                if namespace is None:
                    raise SchemaError(f"{where}: element before namespace")
                current = Element(namespace, words[1], group, where)
                if current.tag in elements or current.tag in externals:
                    raise SchemaError(f"{where}: element {current.tag} defined twice")
                elements[current.tag] = current
            elif head == "external":
                options, _ = parse_options(words[2:], where, ("resolver", "header"))
                externals[words[1]] = External(words[1], options["resolver"], options["header"])
            elif head in ("key", "array", "child"):
                if current is None:
                    raise SchemaError(f"{where}: {head} outside an element")
                if len(words) < 4:
                    raise SchemaError(f"{where}: {head} needs a name, a type and a value")
                member = Member(head, words[1], where, f"{os.path.basename(path)}:{number}",
                                split_underscores)
                kind = words[2]
                if head == "key":
                    if kind not in KEY_TYPES:
                        raise SchemaError(f"{where}: unknown key type {kind!r}")
                    member.kind = kind
                    member.default_text = words[3]
                    member.default = default_literal(kind, words[3], where)
                    _, flags = parse_options(words[4:], where, ("hex",))
                    member.hex = "hex" in flags
                    if member.hex and kind not in ("uint32", "int32", "uint64"):
                        raise SchemaError(f"{where}: only integer keys take the hex form")
                elif head == "array":
                    if kind not in ARRAY_TYPES:
                        raise SchemaError(f"{where}: unknown array type {kind!r}")
                    member.kind = kind
                    member.default_text = words[3]
                    member.default = default_literal(kind, words[3], where)
                    options, _ = parse_options(words[4:], where, ("name", "key"))
                    member.array_name = options.get("name", member.name)
                    member.stored = options.get("key", member.name)
                else:
                    if kind not in CHILD_KINDS:
                        raise SchemaError(f"{where}: unknown child kind {kind!r}")
                    member.kind = kind
                    member.item_class = words[3]
                    options, _ = parse_options(words[4:], where, ("tag",))
                    member.tag = options.get("tag")
                    if (kind == "element") != (member.tag is None):
                        raise SchemaError(f"{where}: arrays and collections need tag=, elements none")
                current.members.append(member)
            else:
                raise SchemaError(f"{where}: unknown line {head!r}")


def check(elements, externals):
    for element in elements.values():
        seen = {}
        for member in element.members:
            names = [member.name] + ([member.array_name] if member.what == "array" else [])
            for name in names:
                if name in seen and seen[name] is not member:
                    raise SchemaError(f"{member.line}: {name} twice in {element.tag}")
                seen[name] = member
            if member.what == "child":
                target = member.item_class
                if target == "-":
                    if member.kind == "element":
                        raise SchemaError(f"{member.line}: an element child needs a class")
                    continue
                if target not in elements and target not in externals:
                    raise SchemaError(f"{member.line}: unknown element class {target}")
                if target in externals and member.kind != "element":
                    raise SchemaError(f"{member.line}: an external class stands only as an element")


def resolver_of(tag, elements, externals):
    if tag in externals:
        return externals[tag].resolver
    return elements[tag].qualified + "::ResolveSchema"


def item_resolver(member, elements, externals):
    if member.item_class == "-":
        return "nullptr"
    return "&" + resolver_of(member.item_class, elements, externals)


def setter_parameter(member, elements):
    if member.item_class in elements:
        return "const " + elements[member.item_class].qualified + "&"
    return "const EditorBase&"


GENERATED_NOTE = "// Generated by src/schema/generate_bases.py from src/schema/elements/{}.schema: do not edit.\n"


def header_for(group, group_elements, elements, externals):
    out = [GENERATED_NOTE.format(group), "#pragma once\n\n", '#include "schema/element_support.h"\n\n']
    namespaces = sorted({e.namespace for e in group_elements})
    referenced = {m.item_class for e in group_elements for m in e.members
                  if m.what == "child" and m.item_class in elements}
    # Child setters name the child's base: declare the bases of other namespaces first.
    for namespace in sorted({elements[tag].namespace for tag in referenced} - set(namespaces)):
        out.append(f"namespace lumora::{namespace} {{\n")
        out += [f"class {elements[tag].cpp};\n" for tag in sorted(referenced)
                if elements[tag].namespace == namespace]
        out.append(f"}}  // namespace lumora::{namespace}\n\n")
    for namespace in namespaces:
        out.append(f"namespace lumora::{namespace} {{\n\n")
        for tag in sorted(referenced):
            if elements[tag].namespace == namespace:
                out.append(f"class {elements[tag].cpp};\n")
        out.append("\n")
        for element in group_elements:
            if element.namespace == namespace:
                out.append(class_declaration(element, elements))
        out.append(f"}}  // namespace lumora::{namespace}\n")
    return "".join(out)


def class_declaration(element, elements):
    c = element.cpp
    lines = [
        f'/// Typed, undoable access to one "{element.tag}" element; the concrete editor adds Clone.',
        f"class {c} : public EditorBase {{",
        "  public:",
    ]
    for member in element.ordered():
        if member.what == "key":
            key_class = KEY_TYPES[member.kind][0]
            lines.append(f"    static inline const {key_class} k{member.upper}{{{cpp_string(member.name)}, {member.default}}};  // {member.source}")
        elif member.what == "array":
            key_class = ARRAY_TYPES[member.kind][0]
            lines.append(f"    static inline const {key_class} k{member.upper}{{{cpp_string(member.stored)}, {member.default}}};  // {member.source}")
    lines += [
        "",
        f"    {c}() = default;",
        "    /// Edits the handle's node and stores this class's resolver on it.",
        f"    explicit {c}(const EditorHandle& handle);",
        "",
        "    /// Replaces every child by a copy of the other editor's children, with undo.",
        f"    void CopyFrom(const {c}& other);",
        "    /// Creates every absent child (elements, arrays and collections).",
        "    void CreateChildren();",
        "    /// The prototype of the element class at the path below this element, or null.",
        "    static EditorBase* ResolveSchema(const std::string& path);",
        "    /// Makes a clone of the editor the class prototype, deleting the previous one.",
        f"    static void SetPrototype(const {c}& editor);",
        "    /// The class prototype, null before SetPrototype.",
        "    static EditorBase* GetPrototype();",
        f'    /// The class key, tag "{element.tag}".',
        "    static EditorClassKey& ClassKey();",
        "",
    ]
    for member in element.ordered():
        u = member.upper
        lines.append(f"    // {describe(member)}")
        if member.what == "key":
            _, value, param = KEY_TYPES[member.kind]
            lines += [
                f"    {value} Get{u}() const {{ return k{u}.Get(AsTree()); }}",
                f"    void Set{u}({param} value) {{ k{u}.Set(AsTree(), value, GetUndoAccessor(), {'kDisplayHex' if member.hex else 'kDisplayDecimal'}); }}",
            ]
            lines += name_tests(u, member.name)
        elif member.what == "array":
            _, value, param = ARRAY_TYPES[member.kind]
            a = member.array_upper
            lines += [
                f"    uint32_t Get{u}Count() const {{ return k{u}.GetCount(AsTree()); }}",
                f"    void Set{u}Count(uint32_t count) {{ k{u}.SetCount(AsTree(), count, GetUndoAccessor()); }}",
                f"    {value} Get{u}(uint32_t index) const {{ return k{u}.GetItem(AsTree(), index); }}",
                f"    void Set{u}(uint32_t index, {param} value) {{ k{u}.SetItem(AsTree(), index, value, GetUndoAccessor()); }}",
            ]
            lines += name_tests(a, member.array_name)
        elif member.kind == "element":
            lines += [
                f"    EditorHandle Get{u}();",
                f"    void Set{u}({setter_parameter(member, elements)} editor);",
            ]
            lines += name_tests(u, member.name)
        else:
            lines += [
                f"    EditorArrayHandle Get{u}();",
                f'    /// The class key of the items, tag "{member.tag}".',
                f"    static EditorClassKey& {u}Key();",
            ]
            lines += name_tests(u, member.name)
    lines += ["};", "", ""]
    return "\n".join(lines)


def name_tests(u, name):
    return [
        f"    static bool Has{u}(const ChildNames& names) {{ return names.count({cpp_string(name)}) != 0; }}",
        f"    static bool Is{u}Name(std::string_view name) {{ return name == {cpp_string(name)}; }}",
    ]


def source_for(group, group_elements, elements, externals):
    headers = {f"schema/generated/{group}_bases.h"}
    for element in group_elements:
        for member in element.members:
            if member.what != "child" or member.item_class == "-":
                continue
            if member.item_class in externals:
                headers.add(externals[member.item_class].header)
            else:
                headers.add(f"schema/generated/{elements[member.item_class].group}_bases.h")
    out = [GENERATED_NOTE.format(group)]
    own = f"schema/generated/{group}_bases.h"
    out.append(f'#include "{own}"\n\n')
    for header in sorted(headers - {own}):
        out.append(f'#include "{header}"\n')
    out.append("\n")
    for namespace in sorted({e.namespace for e in group_elements}):
        out.append(f"namespace lumora::{namespace} {{\n\n")
        for element in group_elements:
            if element.namespace == namespace:
                out.append(class_definition(element, elements, externals))
        out.append(f"}}  // namespace lumora::{namespace}\n")
    return "".join(out)


def class_definition(element, elements, externals):
    c = element.cpp
    ordered = element.ordered()
    lines = [
        f"{c}::{c}(const EditorHandle& handle) : EditorBase(handle) {{",
        "    StoreResolver(handle, &ResolveSchema);",
        "}",
        "",
        f"void {c}::CopyFrom(const {c}& other) {{ CopyChildrenFrom(other.GetNode()); }}",
        "",
        f"void {c}::CreateChildren() {{",
    ]
    body = []
    for member in ordered:
        if member.what == "array":
            body.append(f"    CreateArrayChild(*this, {cpp_string(member.array_name)});")
        elif member.what == "child":
            if member.kind == "element":
                body.append(f"    Get{member.upper}();")
            elif member.kind == "array":
                body.append(f"    CreateArrayChild(*this, {cpp_string(member.name)});")
            else:
                body.append(f"    CreateTreeChild(*this, {cpp_string(member.name)});")
    if not body:
        lines[-1] = f"void {c}::CreateChildren() {{}}"
    else:
        lines += body + ["}"]
    lines += [
        "",
        f"EditorBase* {c}::ResolveSchema(const std::string& path) {{",
        "    std::string rest;",
        "    const std::string head = SplitPathHead(path, &rest);",
        "    if (head.empty()) return GetPrototype();",
    ]
    for member in ordered:
        if member.what != "child":
            continue
        if member.kind == "element":
            resolver = resolver_of(member.item_class, elements, externals)
            lines.append(f"    if (head == {cpp_string(member.name)}) return {resolver}(rest);")
        else:
            lines.append(f"    if (head == {cpp_string(member.name)}) return ResolveItemPath(rest, {member.upper}Key(), {item_resolver(member, elements, externals)});")
    lines += [
        "    return nullptr;",
        "}",
        "",
        f"void {c}::SetPrototype(const {c}& editor) {{ PrototypeSlot<{c}>().reset(editor.Clone()); }}",
        "",
        f"EditorBase* {c}::GetPrototype() {{ return PrototypeSlot<{c}>().get(); }}",
        "",
        f"EditorClassKey& {c}::ClassKey() {{",
        f"    static EditorClassKey key({cpp_string(element.tag)});",
        "    return key;",
        "}",
        "",
    ]
    for member in ordered:
        if member.what != "child":
            continue
        u = member.upper
        if member.kind == "element":
            lines += [
                f"EditorHandle {c}::Get{u}() {{ return GetTreeChild(*this, {cpp_string(member.name)}); }}",
                "",
                f"void {c}::Set{u}({setter_parameter(member, elements)} editor) {{",
                f"    ReplaceChild(*this, {cpp_string(member.name)}, editor);",
                "}",
                "",
            ]
        else:
            getter = "GetArrayChild" if member.kind == "array" else "GetCollectionChild"
            lines += [
                f"EditorArrayHandle {c}::Get{u}() {{ return {getter}(*this, {cpp_string(member.name)}, {u}Key()); }}",
                "",
                f"EditorClassKey& {c}::{u}Key() {{",
                f"    static EditorClassKey key({cpp_string(member.tag)});",
                "    return key;",
                "}",
                "",
            ]
    lines.append("")
    return "\n".join(lines)


def rows_for(elements):
    """X-macro rows over every element, key and child, for table-driven tests."""
    out = [GENERATED_NOTE.format("*"), "// Rows: SCHEMA_ELEMENT(ns, base, tag)\n",
           "//       SCHEMA_KEY(ns, base, Upper, type, name, default, hex)\n",
           "//       SCHEMA_ARRAY_KEY(ns, base, Upper, type, name, ArrayUpper, array name, item default)\n",
           "//       SCHEMA_CHILD(ns, base, Upper, kind, name, class tag, item tag or \"\")\n"]
    for element in elements.values():
        ns, c = element.namespace, element.cpp
        out.append(f"SCHEMA_ELEMENT({ns}, {c}, {cpp_string(element.tag)})\n")
        for m in element.ordered():
            if m.what == "key":
                out.append(f"SCHEMA_KEY({ns}, {c}, {m.upper}, {m.kind}, {cpp_string(m.name)}, {m.default}, {'true' if m.hex else 'false'})\n")
            elif m.what == "array":
                out.append(f"SCHEMA_ARRAY_KEY({ns}, {c}, {m.upper}, {m.kind}, {cpp_string(m.stored)}, {m.array_upper}, {cpp_string(m.array_name)}, {m.default})\n")
            else:
                out.append(f"SCHEMA_CHILD({ns}, {c}, {m.upper}, {m.kind}, {cpp_string(m.name)}, {cpp_string(m.item_class)}, {cpp_string(m.tag or '')})\n")
    return "".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as new:
        new.write(text)


def read_tables(paths):
    """The element and external classes of the tables, checked; SchemaError when one is bad."""
    elements, externals = {}, {}
    for path in paths:
        read_schema(path, elements, externals)
    check(elements, externals)
    return elements, externals


def write_groups(out, paths, elements, *, suffix, header, source, note, include_dir, umbrella):
    """For every table with classes among elements, in the tables' order, writes
    <group><suffix>.h and .cpp made by header(group, group_elements) and source(...), then the
    umbrella header that includes them all."""
    os.makedirs(out, exist_ok=True)
    groups = []
    for path in paths:
        group = os.path.splitext(os.path.basename(path))[0]
        group_elements = [e for e in elements.values() if e.group == group]
        if not group_elements:
            continue
        groups.append(group)
        write_if_changed(os.path.join(out, f"{group}{suffix}.h"), header(group, group_elements))
        write_if_changed(os.path.join(out, f"{group}{suffix}.cpp"), source(group, group_elements))
    lines = [note.format("*"), "#pragma once\n\n"]
    lines += [f'#include "{include_dir}/{g}{suffix}.h"\n' for g in groups]
    write_if_changed(os.path.join(out, umbrella), "".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder of the generated files")
    parser.add_argument("schemas", nargs="+")
    args = parser.parse_args()
    try:
        elements, externals = read_tables(args.schemas)
        write_groups(args.out, args.schemas, elements, suffix="_bases",
                     header=lambda g, ge: header_for(g, ge, elements, externals),
                     source=lambda g, ge: source_for(g, ge, elements, externals),
                     note=GENERATED_NOTE, include_dir="schema/generated",
                     umbrella="element_bases.h")
        write_if_changed(os.path.join(args.out, "schema_rows.inc"), rows_for(elements))
    except SchemaError as error:
        print(f"generate_bases: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
