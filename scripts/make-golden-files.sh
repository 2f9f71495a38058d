#!/usr/bin/env bash
# Makes every golden file again: the committed files that tests hold the program's output to,
# byte for byte or pixel for pixel. Each is made by the program's own code, through the test that
# compares it, run with KELVOR_UPDATE_GOLDEN=1 (tests/platform/golden_files.h): the test writes
# what the program makes now into the file, and only where it differs, so on an unchanged tree
# nothing changes (`git status` stays clean).
#
#   tests/data/transyt/golden/*.dat   the TRANSYT decks of the deck builder's small network, both
#                                     forms and with layout cards (TransytDeckBuilder.GoldenDecksOfASmallNetwork)
#   tests/data/cards/rich_2_13.kvr    the rich document read and saved again by the loader and the
#                                     writer, its report with every fragment kind as objects
#                                     (ReportDocumentRoundTrip.RichFixtureWithEveryKindSavesBackToTheSameBytes)
#   tests/data/dxf/empty_drawing.dxf  the DXF of an empty metafile (DxfConversion.AnEmptyDrawingIs...)
#   tests/data/layout/*.png           the diagram of Grid500 and SmallTown at every zoom
#                                     (qtest_layout_zoom_pictures; only pictures whose pixels differ)
#   docs/user-guide/pictures/*.png,   the user guide's pictures and its example network, by
#   docs/user-guide/example/*.kvr     docs/user-guide/make-pictures.sh --example
#
# The other files under tests/data are inputs written by hand, standing for files from outside
# (older document schemas, TRANSYT's own print and work files, damaged decks, the checks' small
# trees), and are never made again. src/platform/text_metrics_table.cpp is made once by
# tools/gen_text_metrics.py from the fonts.
#
# Usage: scripts/make-golden-files.sh [--no-guide]   (--no-guide: leave the user guide's files)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVOR_BUILD_DIR:-$root/build}"
guide=1
[ "${1:-}" = "--no-guide" ] && guide=0
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j3 --target test_transyt test_printing test_reportbuilder qtest_layout_zoom_pictures \
  transyt_standin

export KELVOR_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC
export KELVOR_TEST_ARTEFACTS="$build/test-artefacts"
# Runs a maker in its own folder: the files it wrote are named; a maker that fails stops the script.
run() {
  local log
  log="$(mktemp)"
  if ! (cd "$(dirname "$1")" && "$@") >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "failed: $*" >&2
    exit 1
  fi
  grep -o 'golden file written: .*' "$log" || true
  rm -f "$log"
}
run "$build/tests/transyt/test_transyt" --gtest_filter='TransytDeckBuilder.GoldenDecksOfASmallNetwork'
run "$build/tests/reportbuilder/test_reportbuilder" \
  --gtest_filter='ReportDocumentRoundTrip.RichFixtureWithEveryKindSavesBackToTheSameBytes'
run "$build/tests/printing/test_printing" \
  --gtest_filter='DxfConversion.AnEmptyDrawingIsExactlyTheSkeletonWithTheLayerHandles'
run "$build/tests/layout/qtest_layout_zoom_pictures"
[ "$guide" = 1 ] && KELVOR_BUILD_DIR="$build" bash "$root/docs/user-guide/make-pictures.sh" --example

echo "Golden files changed (look at each before committing it):"
git -C "$root" status --short -- tests/data docs/user-guide
