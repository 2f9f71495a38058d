#!/usr/bin/env bash
# Installs what is missing, builds Kelvor, runs the short sanitizer run (below), then every test
# (CTest). A test skipped for a reason that tests/allowed-skips.txt does not list fails the run.
# KELVOR_JOBS sets the parallel jobs of the builds and the tests (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVOR_BUILD_DIR:-$root/build}"
KELVOR_BUILD_DIR="$build" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

# CTest in a build tree (further arguments go to CTest), then the check of its skips: the whole
# output of every test is kept in the tree's ctest-results.xml for it.
run_ctest() {
  local tree="$1"
  shift
  ctest --test-dir "$tree" --output-junit "$tree/ctest-results.xml" --test-output-size-passed 4194304 "$@"
  python3 "$root/tests/check_skips.py" "$tree/ctest-results.xml"
}

# The short sanitizer run, with AddressSanitizer (which watches the reading memory too) and UBSan:
# the randomized model editing test, the reading memory's tests (a use after free of a read
# object must be reported), the fuzz corpus replay and the windows' lifetimes (every window kind
# opened and closed in many orders, the program closed with an edit pending and with a refusal
# held: qtest_window_lifetime). A short build: the libraries and these programs only (no other
# test program), lightly optimised, with line numbers for the reports. Run before the main tests so that CTest's summary of the
# whole suite stays the last line. The whole suite under the sanitizers: README, Development.
# Every process of the run, the children the tests start included, writes its reports into
# sanitizer-reports/ of the tree (log_path): any report there fails the run, also one of a
# child whose parent passed. A probe whose child leaks proves first that such a report is seen.
sanitize="${build}-sanitize"
source "$root/scripts/sanitizer-reports.sh"
cmake -S "$root" -B "$sanitize" -G Ninja -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_UI=ON -DKELVOR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build "$sanitize" --parallel "${KELVOR_JOBS:-$(nproc)}" \
  --target model_random_edits load_arena_sanitized test_fuzz fuzz_replay sanitizer_child_probe qtest_window_lifetime
probe="$sanitize/sanitizer-probe"
rm -rf "$probe" && mkdir -p "$probe"
(sanitizer_export "$probe" && "$sanitize/tests/platform/sanitizer_child_probe")
if sanitizer_report_check "$probe" >/dev/null; then
  echo "run-tests: the sanitizer run would not see a report of a child process" >&2
  exit 1
fi
reports="$sanitize/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
sanitized_status=0
(sanitizer_export "$reports" &&
  run_ctest "$sanitize" -R '^(model_random_edits|load_arena_sanitized|qtest_window_lifetime|(Targets/)?Fuzz[A-Za-z]*\..*)$' \
    --output-on-failure --timeout 600) || sanitized_status=$?
sanitizer_report_check "$reports" "$sanitize/ctest-results.xml" || sanitized_status=1
[ "$sanitized_status" -eq 0 ] || exit "$sanitized_status"

run_ctest "$build" --output-on-failure --parallel "${KELVOR_JOBS:-$(nproc)}" --timeout 600
