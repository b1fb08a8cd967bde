#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job unattended:
# a local application database is prepared from the default-data database
# and the program records the document folder in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
demo=${DEMO_DIR:-$build/demo}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

mkdir -p "$demo/Documenten"
cp "$build/src/VelodrixDb.mdb" "$demo/Velodrix.mdb"

"$build/src/VelodrixDbSetup" "provider=msaccess|dbpath=$demo/Velodrix.mdb|savepath=$demo/Documenten"

echo "Settings in $demo/Velodrix.mdb:"
sqlite3 -header -column "$demo/Velodrix.mdb" "select Section, SKey, Value from tblSettings"
