#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer for a given time:
#   scripts/fuzz.sh TARGET SECONDS [extra libFuzzer options]
# TARGET: document_loader, undo_snapshot, transyt_data_import, print_file, work_file,
# metafile_to_dxf (or "list"). Builds the fuzz programs with clang into build-fuzz/ (or
# $KELVOR_FUZZ_BUILD_DIR) with AddressSanitizer, UBSan and libFuzzer's coverage, installing clang
# and libFuzzer (Debian's libclang-rt-14-dev) when missing. The normal build and tests never need
# clang: they replay the corpus with test_fuzz.
#
# The run starts from the regression corpus (tests/fuzz/corpus/TARGET, read only) and keeps what
# it finds new in build-fuzz/corpus/TARGET; findings (crashes, sanitizer reports, unclean
# outcomes, leaks, timeouts, inputs over the memory limit) are written to
# build-fuzz/findings/TARGET/. Each finding belongs in the regression corpus once mended. It runs
# under nice 19, so that the other work on the machine keeps its speed, and starts libFuzzer
# again after a finding until the time is up. The time limit of one input is generous (60 s of
# wall-clock time): under nice 19 on a busy machine a fast input can wait long for the processor.
# The log is build-fuzz/logs/TARGET.log; the last line printed gives the runs (executed inputs),
# the starts and the findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=(document_loader undo_snapshot transyt_data_import print_file work_file metafile_to_dxf)
if [ "${1:-}" = "list" ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]   (TARGET: list to see them)" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
case " ${targets[*]} " in *" $target "*) ;; *) echo "fuzz.sh: no target $target" >&2; exit 2 ;; esac

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

build="${KELVOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
# Several scripts may start at once (one per target): one configures and builds at a time.
mkdir -p "$build"
(
  flock 9
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DKELVOR_FUZZ=ON -DKELVOR_BUILD_UI=OFF -DKELVOR_BUILD_BENCH=OFF >/dev/null
  nice -n 19 cmake --build "$build" --parallel "$(nproc)" --target "fuzz_$target"
) 9>"$build/.fuzz-build.lock"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
logs="$build/logs"
mkdir -p "$corpus" "$findings" "$logs"
log="$logs/$target.log"
echo "fuzzing $target for $seconds s; log in $log"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$findings"
# libFuzzer stops at a finding; the run is started again (from the grown corpus) until the time
# is up, so that one finding does not end the session. Each start appends to the log.
: >"$log"
end=$((SECONDS + seconds))
starts=0
status=0
while [ $SECONDS -lt $end ]; do
  left=$((end - SECONDS))
  starts=$((starts + 1))
  status=0
  nice -n 19 "$build/tests/fuzz/fuzz_$target" \
    -max_total_time="$left" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" \
    "$corpus" "$root/tests/fuzz/corpus/$target" >>"$log" 2>&1 || status=$?
  [ $status -eq 0 ] && break
done
runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{n += $2} END {print n + 0}')
found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
echo "fuzz.sh: $target: $seconds s, $runs runs in $starts start(s), $found finding(s) in $findings"
