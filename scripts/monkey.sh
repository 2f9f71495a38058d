#!/usr/bin/env bash
# The monkey for minutes under AddressSanitizer (with its leak check) and UBSan:
#
#   scripts/monkey.sh MINUTES [SEED]
#
# Builds the monkey and the stand-in TRANSYT as scripts/run-sanitized-tests.sh builds the whole
# suite, into the same tree (build-asan/, or $KELVOR_BUILD_DIR), so either script reuses what the
# other built; then runs one seed (1 unless given) for that long on the offscreen platform. Prints
# the steps run, the commands reached out of all the command table holds, the kinds of window
# reached, and every finding: the seed and step of a failure, the command that replays it, and
# the shortest sequence of steps found that still fails the same way. Every sanitizer report of
# the run (the stand-in TRANSYT's too) is kept in build-asan/monkey-reports/seed-SEED/, so that
# runs of several seeds at once share one build. Fails on a failure or any report. KELVOR_JOBS
# sets the build's parallel jobs (default: every processor); runs started together build one
# after another. MONKEY_STALL_LIMIT the seconds the window may go without answering: the normal
# build's 1 s times the sanitizer build's slowdown (see below); MONKEY_SHRINK_MINUTES how long
# each finding is shrunk (10), which does not count in the run's minutes. A finding does not end
# the run: it goes on from the next step in a new program.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/monkey.sh MINUTES [SEED]" >&2
  exit 2
fi
minutes="$1"
seed="${2:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVOR_BUILD_DIR:-$root/build-asan}"
jobs="${KELVOR_JOBS:-$(nproc)}"
mkdir -p "$build"
(
  flock 9
  cmake -S "$root" -B "$build" -G Ninja -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
  cmake --build "$build" --parallel "$jobs" --target kelvor_monkey transyt_standin
) 9>"$build/.monkey-build.lock"

# The stall limit under the sanitizers: the normal build's 1 s times the slowdown of this build,
# rounded up. The same seed for three minutes side by side, each build beside the other, made 3.6
# times fewer steps here ("The monkey" in docs/figures.md): 4 s.
sanitized_stall_limit=4

source "$root/scripts/sanitizer-reports.sh"
reports="$build/monkey-reports/seed-$seed"
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
status=0
(sanitizer_export "$reports" &&
  "$build/tests/app/kelvor_monkey" --seed "$seed" --minutes "$minutes" \
    --stall-limit "${MONKEY_STALL_LIMIT:-$sanitized_stall_limit}" --shrink-minutes "${MONKEY_SHRINK_MINUTES:-10}") || status=$?
sanitizer_report_check "$reports" || status=1
echo "monkey.sh: seed $seed, $minutes minutes, stall limit ${MONKEY_STALL_LIMIT:-$sanitized_stall_limit} s, exit status $status"
exit "$status"
