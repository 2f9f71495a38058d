#!/usr/bin/env bash
# Makes the user guide's pictures of the program again, offscreen, from the example network
# kept beside the guide (example/small-town.kvr), into pictures/. Run it after a window the
# guide shows has changed, look at the pictures and commit them; the normal build only turns
# the Markdown and the committed pictures into the PDF.
#
#   bash docs/user-guide/make-pictures.sh            # pictures of the example
#   bash docs/user-guide/make-pictures.sh --example  # write the example network first
#
# The program runs with settings of its own (a fresh HOME), the offscreen platform and the
# stand-in TRANSYT of the build tree, so the pictures come out the same on every machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j3 --target guide_pictures transyt_standin

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC

if [ "${1:-}" = "--example" ]; then
  "$build/tools/user-guide/guide_pictures" --write-example "$here/example/small-town.kvr"
fi
"$build/tools/user-guide/guide_pictures" "$here/example/small-town.kvr" "$here/pictures"
