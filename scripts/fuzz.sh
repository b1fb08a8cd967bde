#!/usr/bin/env bash
# Runs every fuzz harness of tests/fuzz for as long as asked:
#   scripts/fuzz.sh [SECONDS [HARNESS]]   (60 seconds each by default)
# e.g. scripts/fuzz.sh 3600 fuzz_access_sql. Builds build-asan/ first (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer). What the harnesses find is
# kept in build-asan/tests/fuzz/found/<harness>/; a crashing input is saved
# there as crash-* and ends the run: make it a regular test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-asan}
seconds=${1:-60}
only=${2:-}

"$root/scripts/install-deps.sh"
"$root/scripts/build-sanitizers.sh"
# shellcheck source=scripts/sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
# libFuzzer prints the report itself and keeps the input; no report files here.
export ASAN_OPTIONS=${ASAN_OPTIONS%%:log_path=*} UBSAN_OPTIONS=${UBSAN_OPTIONS%%:log_path=*}

status=0
for source in "$root"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  [[ -n $only && $name != "$only" ]] && continue
  QT_QPA_PLATFORM=offscreen "$root/tests/fuzz/run-harness.sh" "$build/tests/fuzz/$name" "$seconds" \
    "$build/tests/fuzz/found/$name" "$root/tests/fuzz/corpus/$name" || status=1
done
exit "$status"
