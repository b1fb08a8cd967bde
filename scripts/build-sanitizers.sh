#!/usr/bin/env bash
# Configures and builds the sanitized build (build-asan/, or $SANITIZE_BUILD_DIR):
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, the whole test
# suite and the libFuzzer harnesses of tests/fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-asan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 with line tables only: fast enough to run, quick to build, and every
# report still names file and line.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DVELODRIX_SANITIZE=ON -DVELODRIX_BUILD_FUZZ=ON -DVELODRIX_BUILD_BENCH=OFF \
  -DVELODRIX_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" "${launcher[@]}" >/dev/null
# The build lists the tests by running the sanitized test program.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
cmake --build "$build" --parallel "$(nproc)"
