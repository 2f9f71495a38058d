#!/usr/bin/env bash
# Installs what is missing, builds Kelvor and starts it. Arguments are passed to kelvor.
# Only the program and the stand-in TRANSYT are built: the tests are left to run-tests.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
KELVOR_BUILD_TARGETS="kelvor transyt_standin" "$root/scripts/build.sh"
exec "${KELVOR_BUILD_DIR:-$root/build}/src/app/kelvor" "$@"
