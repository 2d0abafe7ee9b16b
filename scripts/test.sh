#!/usr/bin/env bash
# Builds the engine with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${LUMORA_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
# A short fuzzing run of each harness (clang-16, libFuzzer) before the tests proper.
LUMORA_FUZZ_BUILD_DIR=${LUMORA_FUZZ_BUILD_DIR:-build/fuzz} scripts/fuzz.sh "${LUMORA_FUZZ_SECONDS:-20}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
