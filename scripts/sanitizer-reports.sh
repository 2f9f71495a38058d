# Sourced by the test scripts: the sanitizer reports of every process of a run, children included.
# sanitizer_export FOLDER sets ASAN_OPTIONS and UBSAN_OPTIONS so that every report goes to a file in
# FOLDER (call it in a subshell); sanitizer_report_check FOLDER prints the reports found there (the
# first 20) and fails when there is any.
sanitizer_export() {
  export ASAN_OPTIONS="detect_leaks=1:log_path=$1/asan"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$1/ubsan"
}

sanitizer_report_check() {
  local folder="$1" found report
  found=$(find "$folder" -type f | wc -l)
  for report in $(find "$folder" -type f | sort | head -n 20); do
    echo "---- $report"
    head -n 40 "$report"
  done
  echo "sanitizer reports: $found in $folder"
  [ "$found" -eq 0 ]
}
