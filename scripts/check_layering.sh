#!/usr/bin/env bash
# Fails when a file under src/<a> includes a header of a folder built later than <a>.
# The order is LUMORA_SUBSYSTEMS of the top CMakeLists.txt.
# Usage: check_layering.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

order=$(sed -n '/^set(LUMORA_SUBSYSTEMS/,/)/p' CMakeLists.txt |
  sed -e 's/set(LUMORA_SUBSYSTEMS//' -e 's/)//' | tr -s ' \n' '\n' | sed '/^$/d' | tr '\n' ' ')
test -n "$order" || { echo "no LUMORA_SUBSYSTEMS list in CMakeLists.txt"; exit 1; }

grep -rnH --include='*.h' --include='*.cpp' --include='*.c' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src |
  awk -v order="$order" '
    function folder_of(path) {
      sub(/\/.*/, "", path)
      return path
    }
    BEGIN {
      count = split(order, folders, " ")
      for (i = 1; i <= count; i++) rank[folders[i]] = i
      status = 0
    }
    {
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      header = $0
      sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      path = file; sub(/^src\//, "", path)
      from = folder_of(path)
      to = folder_of(header)
      if (!(from in rank)) {
        if (!(from in unknown)) print file ": src/" from " is not in the build order"
        unknown[from] = 1; status = 1; next
      }
      if ((to in rank) && rank[to] > rank[from]) {
        print file ":" line ": src/" from " includes \"" header "\" of src/" to ", built later"
        status = 1
      }
    }
    END { exit status }'
