#!/usr/bin/env bash
# Runs a command beside files on a file system that is full, or nearly so:
# a small tmpfs mounted in a mount namespace of its own, which nothing
# outside the command sees and which goes away with it.
#   run-on-full-filesystem.sh FOLDER FREE_KB FILE... -- COMMAND [ARGUMENT...]
# Mounts the tmpfs on FOLDER (an empty folder), copies each FILE into it,
# fills it up to FREE_KB kilobytes free, runs COMMAND, and copies what the
# command left in FOLDER into FOLDER.after/ for the caller to look at.
# Exits with the command's status, or 125 when no mount namespace can be made.
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  if [[ $EUID -eq 0 ]]; then
    exec unshare --mount --propagation private "$0" --inside "$@" || exit 125
  fi
  exec unshare --map-root-user --mount --propagation private "$0" --inside "$@" || exit 125
fi
shift
folder=$1 free_kb=$2
shift 2
files=()
while [[ $# -gt 0 && $1 != -- ]]; do files+=("$1"); shift; done
shift

mount -t tmpfs -o size=16m,mode=0755 velodrix-full "$folder" || exit 125
cp -- "${files[@]}" "$folder/"
# dd stops with "No space left on device": that is the point.
dd if=/dev/zero of="$folder/.filler" bs=4k 2>/dev/null || true
if ((free_kb > 0)); then
  truncate -s "-${free_kb}K" "$folder/.filler"
fi

status=0
"$@" || status=$?

rm -rf "$folder.after"
mkdir -p "$folder.after"
rm -f "$folder/.filler"
cp -a "$folder/." "$folder.after/"
exit "$status"
