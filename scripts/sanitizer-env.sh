# Sourced by scripts/test.sh and scripts/fuzz.sh: how the sanitized programs
# report. Every report ends the program, and is also written to a file in
# $SANITIZER_REPORTS, so a report of a program that a test starts (and whose
# status the test may expect to be non-zero) is not lost.
root=${root:?}
SANITIZER_REPORTS=${SANITIZER_REPORTS:-$(mktemp -d)}
chmod 1777 "$SANITIZER_REPORTS"  # one test runs the program as another user
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:log_path=$SANITIZER_REPORTS/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$SANITIZER_REPORTS/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

# Prints the reports and fails when there is any.
sanitizer_reports_check() {
  local reports=("$SANITIZER_REPORTS"/*)
  if [[ -e ${reports[0]} ]]; then
    echo "Sanitizer reports (${#reports[@]}):" >&2
    for report in "${reports[@]}"; do
      echo "--- $report" >&2
      cat "$report" >&2
    done
    return 1
  fi
  echo "Sanitizer reports: none"
}
