#!/usr/bin/env bash
# Configures and builds the sanitized build (build-asan/, or $SANITIZE_BUILD_DIR):
# clang with AddressSanitizer and UndefinedBehaviorSanitizer, the whole test
# suite and the libFuzzer harnesses of tests/fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-asan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELODRIX_SANITIZE=ON -DVELODRIX_BUILD_FUZZ=ON -DVELODRIX_BUILD_BENCH=OFF \
  -DVELODRIX_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
