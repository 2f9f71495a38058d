# Sourced by the test scripts: the sanitizer reports of every process of a run, children included.
# sanitizer_export FOLDER sets ASAN_OPTIONS and UBSAN_OPTIONS so that every report goes to a file in
# FOLDER (call it in a subshell); sanitizer_report_check FOLDER [RESULTS] prints the reports found
# there (the first 20) and fails when there is any.
# UBSan's reports in a build with both sanitizers do not follow log_path (GCC 12 runs UBSan in its
# own runtime beside ASan's, and that one writes to stderr whatever UBSAN_OPTIONS says): the check
# also counts the "runtime error:" lines in RESULTS, the run's JUnit file that keeps every test's
# whole output. Such an error stops its process (no recovery), so a test program with one fails
# in any case; the count catches a child that printed one while its parent passed.
sanitizer_export() {
  export ASAN_OPTIONS="detect_leaks=1:log_path=$1/asan"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$1/ubsan"
}

sanitizer_report_check() {
  local folder="$1" results="${2:-}" found report ubsan=0
  found=$(find "$folder" -type f | wc -l)
  for report in $(find "$folder" -type f | sort | head -n 20); do
    echo "---- $report"
    head -n 40 "$report"
  done
  if [ -n "$results" ] && [ -f "$results" ]; then
    ubsan=$(grep -c "runtime error:" "$results" || true)
    [ "$ubsan" -eq 0 ] || grep -m 20 "runtime error:" "$results"
  fi
  echo "sanitizer reports: $found in $folder, $ubsan undefined behaviour report(s) in the tests' output"
  [ "$found" -eq 0 ] && [ "$ubsan" -eq 0 ]
}
