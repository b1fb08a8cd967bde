#!/usr/bin/env bash
# Makes docs/setup-window.png, the README's picture of the setup window: the
# real window, drawn offscreen, with a copy of the default-data database set
# and a document folder recorded in it by the program itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
output=${1:-$root/docs/setup-window.png}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# A fixed folder, so that the picture shows the same paths on every machine.
demo=/tmp/velodrix-demo
rm -rf "$demo"
mkdir -p "$demo/Documenten"
cp "$build/src/VelodrixDb.mdb" "$demo/Velodrix.mdb"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$config
"$build/src/VelodrixDbSetup" "provider=msaccess|dbpath=$demo/Velodrix.mdb|savepath=$demo/Documenten"
mkdir -p "$(dirname "$output")"
"$build/src/VelodrixSetupScreenshot" "$output" "$demo/Velodrix.mdb"
echo "Wrote $output"
