#!/usr/bin/env bash
# The layering check must pass on the sources and fail on a tree with includes against the
# order: one into a later subsystem, one from the subpicture codec into sessions, one from
# sessions into planning. Includes along the order must pass.
# Usage: check_layering_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check=$source_dir/scripts/check_layering.sh
"$check" "$source_dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/CMakeLists.txt" "$work/"
mkdir -p "$work/src/runtime" "$work/src/sessions" "$work/src/subpicture_codec"
printf '#include "runtime/a.h"\n#include "platform/avi/x.h"\n' > "$work/src/runtime/a.cpp"
printf '#include "records/r.h"\n#include "build/b.h"\n' > "$work/src/subpicture_codec/c.cpp"
printf '#include "subpicture_codec/c.h"\n' > "$work/src/sessions/s.cpp"
"$check" "$work"

printf '#include "files/model/x.h"\n' >> "$work/src/runtime/a.cpp"
printf '#include "sessions/s.h"\n' >> "$work/src/subpicture_codec/c.cpp"
printf '#include "planning/p.h"\n' >> "$work/src/sessions/s.cpp"
if report=$("$check" "$work"); then
  echo "includes against the order passed the check"
  exit 1
fi
test "$(echo "$report" | wc -l)" -eq 3 || { echo "expected three findings:"; echo "$report"; exit 1; }
echo "layering check: passes the sources and finds all three planted includes"
