#!/usr/bin/env bash
# Configures and builds Kelvor into build/ (or $KELVOR_BUILD_DIR). Extra arguments go to CMake.
# KELVOR_BUILD_TARGETS (space-separated) builds only those targets; everything by default.
# KELVOR_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
targets=()
for t in ${KELVOR_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${KELVOR_JOBS:-$(nproc)}" "${targets[@]}"
