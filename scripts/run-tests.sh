#!/usr/bin/env bash
# Installs what is missing, builds Kelvor, runs the short sanitizer run (below), then every test
# (CTest). A test skipped for a reason that tests/allowed-skips.txt does not list fails the run.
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
# object must be reported) and the fuzz corpus replay. A short build: the core libraries and
# these programs, lightly optimised, with line numbers for the reports. Run before the main tests so that CTest's summary of the
# whole suite stays the last line. The whole suite under the sanitizers: README, Development.
sanitize="${build}-sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_UI=OFF -DKELVOR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build "$sanitize" --parallel "$(nproc)" --target model_random_edits load_arena_sanitized test_fuzz fuzz_replay
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest "$sanitize" -R '^(model_random_edits|load_arena_sanitized|(Targets/)?Fuzz[A-Za-z]*\..*)$' \
  --output-on-failure --timeout 600

run_ctest "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
