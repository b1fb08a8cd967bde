#!/usr/bin/env bash
# Installs what the programs need, builds the two programs and the default
# data (scripts/test.sh builds the tests), and shows the whole job on a local
# application database: velodrix-db makes a new database file at the current
# schema version (from the default-data database), the program's unattended
# run records the document folder in it, and velodrix-db shows the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
demo=${DEMO_DIR:-$build/demo}

"$root/scripts/install-deps.sh" --programs
"$root/scripts/build.sh" --programs

mkdir -p "$demo/Documenten"
rm -f "$demo/Velodrix.mdb"

echo "== velodrix-db create $demo/Velodrix.mdb"
"$build/src/velodrix-db" create "$demo/Velodrix.mdb"

echo "== VelodrixDbSetup (unattended): record the document folder"
"$build/src/VelodrixDbSetup" "provider=msaccess|dbpath=$demo/Velodrix.mdb|savepath=$demo/Documenten"

echo "== velodrix-db status $demo/Velodrix.mdb"
"$build/src/velodrix-db" status "$demo/Velodrix.mdb"

echo "== velodrix-db settings $demo/Velodrix.mdb"
"$build/src/velodrix-db" settings "$demo/Velodrix.mdb"
