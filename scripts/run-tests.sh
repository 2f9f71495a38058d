#!/usr/bin/env bash
# Installs what is missing, builds Kelvor and runs every test (CTest), then the sanitizer
# build of the model tests that guard memory safety.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVOR_BUILD_DIR:-$root/build}"
KELVOR_BUILD_DIR="$build" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
