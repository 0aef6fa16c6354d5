#!/usr/bin/env bash
# Stations recording at once on a fresh copy of the test template:
#   load.sh [STATIONS] [WEIGHINGS] [station-load options...]
# Defaults 20 x 500. Prints throughput, latencies, round trips and the
# invariants; exits non-zero when one fails. CI runs 4 x 25.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="${DEBONING_BUILD_DIR:-$DEBONING_BUILD}"
estacoes="${1:-20}"
pesagens="${2:-500}"
shift $(( $# > 2 ? 2 : $# ))
modelo=$(bash "$DEBONING_ROOT/scripts/db.sh" template | tail -n1)
pasta=$(mktemp -d "${TMPDIR:-/tmp}/station-load.XXXXXX")
trap 'rm -rf "$pasta"' EXIT
"$build/tools/station-load" --template "$modelo" --stations "$estacoes" --weighings "$pesagens" --dir "$pasta" "$@"
