#!/usr/bin/env bash
# Builds and runs the benchmarks, with a throwaway MariaDB server on loopback.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
BUILD_TYPE=Release "$root/scripts/build.sh"

server="$build/mariadb-bench"
trap '"$root/scripts/mariadb-test-server.sh" stop "$server"' EXIT
"$root/scripts/mariadb-test-server.sh" start "$server"
# shellcheck source=/dev/null
source "$server/env"
"$build/bench/velodrix_bench" "$@"
"$build/bench/velodrix_import_bench"
"$build/bench/velodrix_import_bench" p1 100000 5
"$build/bench/velodrix_import_bench" p4
"$build/bench/velodrix_upgrade_bench"
