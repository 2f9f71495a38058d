#!/usr/bin/env bash
# The speed figures of docs/figures.md, several runs in a row (three by default): how the steps
# grow from 2,000 to 32,000 links (bench_scale), the diagram's redraws with the wheel sweep
# (bench_layout_render), the view's drags and pans (bench_layout_view), the paint budgets
# (bench_view_paint), Undo (bench_undo) and the document files' speed goals (bench_kelvor_file).
# Each benchmark's run is headed by the time and the load average. Builds the benchmarks first.
# Usage: scripts/bench-figures.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
benches=(bench_scale bench_layout_render bench_layout_view bench_view_paint bench_undo bench_kelvor_file)
KELVOR_BUILD_DIR="$build" KELVOR_BUILD_TARGETS="${benches[*]}" "$root/scripts/build.sh" >/dev/null
export QT_QPA_PLATFORM=offscreen
out="$build/bench-figures-$(date -u +%Y%m%dT%H%M%SZ).txt"
for run in $(seq "${1:-3}"); do
  for bench in "${benches[@]}"; do
    echo "== run $run: $bench, $(date -u +%FT%TZ), load average $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out"
    "$build/bench/$bench" 2>&1 | grep -v '^\*\*\*' | tee -a "$out"
  done
done
echo "The figures: $out"
