#!/usr/bin/env bash
# Installs what is missing, builds, starts a MariaDB test server on loopback,
# runs every test through CTest and stops the server again. Then the sanitizer
# stage: the whole suite again, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, and each fuzz harness of
# tests/fuzz for a short budget; any sanitizer report fails the run.
#   scripts/test.sh                   both stages
#   scripts/test.sh --sanitizers-only the sanitizer stage alone
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
sanitize_build=${SANITIZE_BUILD_DIR:-$root/build-asan}

regular=1
case "${1:-}" in
  "") ;;
  --sanitizers-only) regular=0 ;;
  *) echo "usage: scripts/test.sh [--sanitizers-only]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
((regular)) && "$root/scripts/build.sh"
"$root/scripts/build-sanitizers.sh"

server="$build/mariadb-test"
mkdir -p "$build"
trap '"$root/scripts/mariadb-test-server.sh" stop "$server"' EXIT
"$root/scripts/mariadb-test-server.sh" start "$server"
# shellcheck source=/dev/null
source "$server/env"

# The tests' database files live in memory: each local-file commit flushes to
# disk, and the tests commit often (the benchmark measures the real disk).
TMPDIR=$(mktemp -d /dev/shm/velodrix-tests.XXXXXX)
export TMPDIR
chmod 755 "$TMPDIR"  # one test runs the program as another user
# A test that was killed (a timeout) leaves its private MariaDB server behind.
trap '"$root/scripts/mariadb-test-server.sh" stop "$server"
      pkill -f "^mariadbd --no-defaults --datadir=$TMPDIR/" || true
      rm -rf "$TMPDIR"' EXIT

if ((regular)); then
  echo "== Tests"
  (cd "$build" && ctest --output-on-failure --timeout 600 -j2)
fi

echo "== Sanitizer stage (AddressSanitizer, UndefinedBehaviorSanitizer, fuzz budgets)"
SANITIZER_REPORTS="$TMPDIR/sanitizer-reports"
mkdir -p "$SANITIZER_REPORTS"
# shellcheck source=scripts/sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
status=0
(cd "$sanitize_build" && ctest --output-on-failure --timeout 900 -j2) || status=$?
# The executions of each harness (the last line of each fuzz test's output).
grep -h ' executions in ' "$sanitize_build/Testing/Temporary/LastTest.log" || true
sanitizer_reports_check || status=1
exit "$status"
