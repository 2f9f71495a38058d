#!/usr/bin/env bash
# Makes the user guide's pictures of the program again: runs the walk-through test, which goes
# through the guide's steps as written on a fresh account, offscreen, and keeps every picture the
# guide shows in build/test-artefacts/user_guide/; copies those into pictures/ and removes
# pictures the guide no longer shows. Look at the pictures and commit them; the normal build
# only turns the Markdown and the committed pictures into the PDF.
#
#   bash docs/user-guide/make-pictures.sh            # pictures of the guide
#   bash docs/user-guide/make-pictures.sh --example  # write the example network first
#
# The test starts the program with settings of its own (a fresh HOME), the offscreen platform
# and the stand-in TRANSYT of the build tree, so the pictures come out the same on every machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
targets=(--target qtest_user_guide_walkthrough transyt_standin)
[ "${1:-}" = "--example" ] && targets+=(--target write_guide_example)
cmake --build "$build" -j3 "${targets[@]}"

export LANG=C.UTF-8 TZ=UTC
if [ "${1:-}" = "--example" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" QT_QPA_PLATFORM=offscreen \
    "$build/tools/user-guide/write_guide_example" "$here/example/small-town.kvr"
fi

artefacts="$build/test-artefacts"
KELVOR_TEST_ARTEFACTS="$artefacts" QT_QPA_PLATFORM=offscreen "$build/tests/app/qtest_user_guide_walkthrough"

# The pictures the guide shows, from this run; the others go.
mapfile -t shown < <(grep -o '](pictures/[^)]*)' "$here/user-guide.md" | sed 's/^](pictures\///; s/)$//' | sort -u)
for picture in "${shown[@]}"; do
  cp "$artefacts/user_guide/$picture" "$here/pictures/$picture"
  echo "made pictures/$picture"
done
for existing in "$here"/pictures/*.png; do
  name="$(basename "$existing")"
  printf '%s\n' "${shown[@]}" | grep -qx "$name" || { rm "$existing"; echo "removed pictures/$name"; }
done
