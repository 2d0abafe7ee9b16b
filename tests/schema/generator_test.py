#!/usr/bin/env python3
"""The generator refuses tables it cannot turn into faithful bases, naming file and line, and
writes nothing for them; a good table gives its bases."""

import os
import subprocess
import sys
import tempfile

GENERATOR = sys.argv[1]

CASES = [
    ("unknown type", "namespace A\nelement E\n  key k int16 0\n", "unknown key type 'int16'"),
    ("default too wide", "namespace A\nelement E\n  key k uint32 4294967296\n", "does not fit uint32"),
    ("bad bool", "namespace A\nelement E\n  key k bool yes\n", "true or false"),
    ("unknown class", "namespace A\nelement E\n  child c element Nowhere\n", "unknown element class Nowhere"),
    ("array without tag", "namespace A\nelement E\n  child c array E\n", "need tag="),
    ("name twice", "namespace A\nelement E\n  key k bool false\n  key k uint32 0\n", "k twice in E"),
    ("hex string", "namespace A\nelement E\n  key k string \"\" hex\n", "only integer keys"),
    ("class twice", "namespace A\nelement E\nelement E\n", "defined twice"),
]


def run(table):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "group.schema")
        with open(path, "w", encoding="utf-8") as out:
            out.write(table)
        result = subprocess.run([sys.executable, GENERATOR, "--out", os.path.join(folder, "out"), path],
                                capture_output=True, text=True)
        out = os.path.join(folder, "out")
        written = {}
        if os.path.isdir(out):
            for name in os.listdir(out):
                with open(os.path.join(out, name), encoding="utf-8") as source:
                    written[name] = source.read()
        return result, written


failures = 0
for what, table, message in CASES:
    result, written = run(table)
    if result.returncode == 0 or message not in result.stderr or "group.schema:" not in result.stderr or written:
        print(f"FAIL {what}: rc={result.returncode} stderr={result.stderr!r} written={written}")
        failures += 1

result, written = run("namespace A\nelement E\n  key k uint32 7\n  child c array E tag=e\n")
if result.returncode != 0 or sorted(written) != ["element_bases.h", "group_bases.cpp", "group_bases.h", "schema_rows.inc"]:
    print(f"FAIL good table: rc={result.returncode} stderr={result.stderr!r} written={sorted(written)}")
    failures += 1

# Every member carries what the table says of it and the table line it comes from.
header = written.get("group_bases.h", "")
for comment in ("    // k: uint32 key, default 7 (group.schema:3)\n",
                "    // c: array of E, item tag e (group.schema:4)\n",
                'kK{"k", 7u};  // group.schema:3\n'):
    if comment not in header:
        print(f"FAIL member comment {comment!r} missing from:\n{header}")
        failures += 1
sys.exit(1 if failures else 0)
