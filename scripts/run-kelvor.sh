#!/usr/bin/env bash
# Installs what is missing, builds Kelvor and starts it. Arguments are passed to kelvor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${KELVOR_BUILD_DIR:-$root/build}/src/app/kelvor" "$@"
