#!/usr/bin/env bash
# The whole suite under AddressSanitizer (with its leak check) and UBSan: installs what is missing,
# builds every target with -DKELVOR_SANITIZE=ON into build-asan/ (or $KELVOR_BUILD_DIR) and runs
# every test there. Each sanitizer report of any process (the tests and the programs they start,
# such as the stand-in TRANSYT) is written into build-asan/sanitizer-reports/. Fails on a failed
# test, on any report and on a skip without a listed reason (tests/allowed-skips.txt).
# KELVOR_JOBS sets the parallel jobs of the build and the tests (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVOR_BUILD_DIR:-$root/build-asan}"
jobs="${KELVOR_JOBS:-$(nproc)}"
# Lightly optimised, with line tables only: the reports name files and lines, and the tree stays
# a few gigabytes (full debug information would make it three times as large).
cmake -S "$root" -B "$build" -G Ninja -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build "$build" --parallel "$jobs"

source "$root/scripts/sanitizer-reports.sh"
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
status=0
(sanitizer_export "$reports" &&
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 1800 \
    --output-junit "$build/ctest-results.xml" --test-output-size-passed 4194304) || status=$?
python3 "$root/tests/check_skips.py" "$build/ctest-results.xml" || status=1
sanitizer_report_check "$reports" "$build/ctest-results.xml" || status=1
echo "run-sanitized-tests: exit status $status"
exit "$status"
