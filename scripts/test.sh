#!/usr/bin/env bash
# Builds the engine once with clang, AddressSanitizer and UndefinedBehaviorSanitizer (the same
# objects serve the tests and the libFuzzer harnesses), gives each harness a short run, then
# runs every test. Each phase prints its elapsed seconds.
# Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

phase_start=$SECONDS
phase() {
  echo "== phase $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

scripts/deps.sh
phase dependencies

# Every C++ file follows the checked-in .clang-format; a file that does not is named and the
# run fails before anything is built.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
phase format

build=${LUMORA_BUILD_DIR:-build/test}
jobs=$(nproc)
configure=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_FUZZ=ON
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
  # Line tables are all a sanitizer report needs; full debug information triples the link time.
  "-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only")
if command -v ccache >/dev/null; then
  # The cache lives outside the clone, so a fresh clone still finds it.
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora-ccache}
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  # The test executables compile against a precompiled GoogleTest header.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if command -v mold >/dev/null; then
  configure+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold)
fi
cmake -S . -B "$build" "${configure[@]}" >/dev/null
phase configure

cmake --build "$build" -j "$jobs"
phase build

export LUMORA_FUZZ_BUILD_DIR=$build
scripts/fuzz.sh --build-only
phase "fuzz build"
scripts/fuzz.sh --run-only "${LUMORA_FUZZ_SECONDS:-5}"
phase "fuzz runs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
phase tests
exit $status
