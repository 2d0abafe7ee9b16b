#!/usr/bin/env python3
"""The read-only editor generator refuses what the element table reader refuses, and a
namespace without classes, writing nothing; children of other namespaces, external classes and
item-less arrays get no getter."""

import os
import subprocess
import sys
import tempfile

GENERATOR = sys.argv[1]


def run(table, namespace="A"):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "group.schema")
        with open(path, "w", encoding="utf-8") as out:
            out.write(table)
        out_dir = os.path.join(folder, "out")
        result = subprocess.run([sys.executable, GENERATOR, "--out", out_dir, "--namespace", namespace, path],
                                capture_output=True, text=True)
        written = {}
        if os.path.isdir(out_dir):
            for name in os.listdir(out_dir):
                with open(os.path.join(out_dir, name), encoding="utf-8") as source:
                    written[name] = source.read()
        return result, written


failures = 0


def fail(what, result, written):
    global failures
    print(f"FAIL {what}: rc={result.returncode} stderr={result.stderr!r} written={sorted(written)}")
    failures += 1


result, written = run("namespace A\nelement E\n  key k int16 0\n")
if result.returncode == 0 or "group.schema:3" not in result.stderr or written:
    fail("bad key type", result, written)

result, written = run("namespace A\nelement E\n  key k uint32 7\n", namespace="B")
if result.returncode == 0 or "no element class in B" not in result.stderr or written:
    fail("empty namespace", result, written)

good = ("namespace B\nelement Other\n  key o bool false\n"
        "namespace A\nelement E\n  key k uint32 7\n  child e element E\n  child l array E tag=l\n"
        "  child o element Other\n  child x array - tag=x\n")
result, written = run(good)
header = written.get("group_const_editors.h", "")
rows = written.get("const_editor_rows.inc", "")
if (result.returncode != 0 or "ConstEditorArray<ConstEEditor> GetL() const;" not in header
        or "ConstEEditor GetE() const;" not in header or "GetO()" in header or "GetX()" in header
        or "ConstOtherEditor" in header or "CONST_SKIPPED_CHILD(ConstEEditor, EEditorBase, O, \"o\")" not in rows
        or "kK{\"k\", 7u};  // group.schema:6" not in header
        or "    // k: uint32 key, default 7 (group.schema:6)\n" not in header):
    fail("good table", result, written)

sys.exit(1 if failures else 0)
