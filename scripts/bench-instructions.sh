#!/usr/bin/env bash
# How the document steps of bench_scale grow in instructions, which the load of the machine does not
# change: each step run once untimed and once timed under callgrind at 2,000 and 32,000 links,
# counting only inside the step's own function, and the ratio printed (16.0 grows in proportion to
# the network; more is work that grows faster, less than linear time then means cache misses).
# With KELVOR_CACHE_MB=N callgrind also simulates the caches with a last level of N MB (1: about
# what one core has to itself; 32: a shared last level) and prints the ratios of the misses too
# (DLmr: reads that go to memory); a ratio far above 16 there is data that fits the cache at
# 2,000 links and not at 32,000.
# Usage: scripts/bench-instructions.sh [step ...]   (steps: Load TearDown TearDownRoutes Validate DeckBuild Undo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
KELVOR_BUILD_DIR="$build" KELVOR_BUILD_TARGETS=bench_scale "$root/scripts/build.sh" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# This valgrind cannot read the compiler's debug information: the symbols are enough for functions.
objcopy --strip-debug "$build/bench/bench_scale" "$work/bench_scale"
declare -A entry=(
  [Load]='OpenKelvorFile(*'
  [TearDown]='CKelvorDocContent::~CKelvorDocContent()'
  [TearDownRoutes]='CKelvorDocContent::~CKelvorDocContent()'
  [Validate]='CKelvorNetwork::Validate(int)'
  [DeckBuild]='CTransytDeckBuilder::Build()'
  [Undo]='CDocumentWithUndo::Step(int)'
)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(Load TearDown TearDownRoutes Validate DeckBuild Undo)
cache=()
[ -n "${KELVOR_CACHE_MB:-}" ] && cache=(--cache-sim=yes "--LL=$((KELVOR_CACHE_MB * 1048576)),16,64")
for step in "${steps[@]}"; do
  for links in 2000 32000; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no "${cache[@]}" \
      --toggle-collect="${entry[$step]}" --callgrind-out-file="$work/$step$links.out" "$work/bench_scale" \
      --benchmark_filter="^$step/$links\$" --benchmark_min_time=0 >"$work/$step$links.log" 2>&1 &
  done
done
wait
# The totals line of callgrind_annotate: instructions, then (with the caches) the misses.
totals() { callgrind_annotate "$1" 2>/dev/null | grep 'PROGRAM TOTALS' | sed 's/([^)]*)//g; s/,//g; s/PROGRAM TOTALS//'; }
events="$(callgrind_annotate "$work/${steps[0]}2000.out" 2>/dev/null | grep '^Events shown' | sed 's/Events shown: *//')"
echo "32,000 over 2,000 links (16.0 is linear): $events"
for step in "${steps[@]}"; do
  read -r -a small <<<"$(totals "$work/${step}2000.out")"
  read -r -a large <<<"$(totals "$work/${step}32000.out")"
  line="$step"
  for i in "${!small[@]}"; do
    s="${small[$i]}"; l="${large[$i]}"
    [ "$s" = . ] && s=0
    [ "$l" = . ] && l=0
    # A count too small at 2,000 links for a ratio is shown as both counts.
    if [ "$s" -ge 1000 ]; then line+=" $(awk -v a="$l" -v b="$s" 'BEGIN{printf "%.2f", a/b}')"; else line+=" $s->$l"; fi
  done
  echo "$line   (instructions $(printf %s "${small[0]}") -> $(printf %s "${large[0]}"))"
done
