#!/usr/bin/env bash
# Installs the built library into a temporary prefix, checks that it exports nothing but the
# C interface, then builds the host program against the installed files twice (pkg-config and
# find_package) and runs each build.
# Usage: install_test.sh BUILD_DIR C_COMPILER [C_FLAGS [LINK_FLAGS]]
set -euo pipefail
build=$1
cc=$2
flags=${3:-}
link_flags=${4:-}
host=$(cd "$(dirname "$0")/host" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name liblumora.so -print -quit)
test -n "$library" || { echo "liblumora.so was not installed"; exit 1; }
for file in include/lumora/lumora.h; do
  test -f "$prefix/$file" || { echo "$file was not installed"; exit 1; }
done
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
test "$soname" = liblumora.so.0 || { echo "SONAME is '$soname'"; exit 1; }

exported=$(nm -D --defined-only "$library" | awk '{print $3}')
leaked=$(echo "$exported" | grep -v '^LM_' || true)
if [ -n "$leaked" ]; then
  echo "exported beyond the C interface:"
  echo "$leaked" | head -20
  exit 1
fi
# Every function lumora.h declares is exported under its plain C name.
declared=$(grep -o 'LM_EXPORT [^(]*(' "$prefix/include/lumora/lumora.h" | grep -o 'LM_[A-Za-z]*($' |
  tr -d '(')
for name in $declared; do
  echo "$exported" | grep -qx "$name" || { echo "$name is declared but not exported"; exit 1; }
done

PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name lumora.pc -print -quit)")
export PKG_CONFIG_PATH
# shellcheck disable=SC2046,SC2086
"$cc" $flags -Wall -Wextra -Werror "$host/host.c" -o "$work/host_pkg_config" \
  $(pkg-config --cflags lumora) -Wl,--no-as-needed $(pkg-config --libs lumora) \
  -Wl,-rpath,"$(pkg-config --variable=libdir lumora)" $link_flags
"$work/host_pkg_config"

# A plain C99 host drives every object export, NULL and disposed handles included.
# shellcheck disable=SC2046,SC2086
"$cc" $flags -std=c99 -pedantic-errors -Wall -Wextra -Werror "$host/objects.c" \
  -o "$work/objects" $(pkg-config --cflags --libs lumora) \
  -Wl,-rpath,"$(pkg-config --variable=libdir lumora)" $link_flags
"$work/objects"

cmake -S "$host" -B "$work/host_cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags -Wall -Wextra -Werror" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags $link_flags" >/dev/null
cmake --build "$work/host_cmake" >/dev/null
"$work/host_cmake/lumora_host"
echo "installed library: pkg-config and find_package hosts ran"
