#!/usr/bin/env bash
# Installs what is missing, builds Kelvor, runs the sanitizer build of the randomized model
# editing test, then every test (CTest).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KELVOR_BUILD_DIR:-$root/build}"
KELVOR_BUILD_DIR="$build" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

# The randomized model editing test, built on its own with AddressSanitizer and UBSan (a short
# build: the model library and one test file, lightly optimised). Run before the main tests so
# that CTest's summary of the whole suite stays the last line.
sanitize="${build}-sanitize"
cmake -S "$root" -B "$sanitize" -G Ninja -DKELVOR_SANITIZE=ON -DKELVOR_BUILD_UI=OFF -DKELVOR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 >/dev/null
cmake --build "$sanitize" --parallel "$(nproc)" --target model_random_edits
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$sanitize" -R '^model_random_edits$' --output-on-failure --timeout 600

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
