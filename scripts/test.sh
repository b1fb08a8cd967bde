#!/usr/bin/env bash
# Installs what is missing, builds, starts a MariaDB test server on loopback,
# runs every test through CTest and stops the server again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

server="$build/mariadb-test"
trap '"$root/scripts/mariadb-test-server.sh" stop "$server"' EXIT
"$root/scripts/mariadb-test-server.sh" start "$server"
# shellcheck source=/dev/null
source "$server/env"

# The tests' database files live in memory: each local-file commit flushes to
# disk, and the tests commit often (the benchmark measures the real disk).
TMPDIR=$(mktemp -d /dev/shm/velodrix-tests.XXXXXX)
export TMPDIR
chmod 755 "$TMPDIR"  # one test runs the program as another user
trap '"$root/scripts/mariadb-test-server.sh" stop "$server"; rm -rf "$TMPDIR"' EXIT

cd "$build"
ctest --output-on-failure --timeout 600 -j2
