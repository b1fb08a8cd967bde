#!/usr/bin/env bash
# Runs one fuzz harness: run-harness.sh PROGRAM SECONDS FOUND_DIR SEED_DIR.
# New inputs go to FOUND_DIR (the seed corpus is only read); a crashing input
# is kept there as crash-* and the run fails. The last line says how many
# inputs were run.
set -euo pipefail
program=$(realpath "$1") seconds=$2 found=$(realpath -m "$3") seeds=$(realpath "$4")
mkdir -p "$found"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # anything the code under test writes by a relative name lands here
set +e
"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$found/" "$found" "$seeds" >"$work/log" 2>&1
status=$?
set -e
grep -E '^(==|SUMMARY|INFO: Running|#[0-9]+ *DONE|stat::number_of_executed_units)' "$work/log" | tail -20 || true
if ((status != 0)); then
  tail -60 "$work/log"
  echo "$(basename "$program"): failed (status $status); the input is in $found" >&2
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
echo "$(basename "$program"): ${runs:-?} executions in ${seconds} s"
