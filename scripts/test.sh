#!/usr/bin/env bash
# Everything from nothing: packages, build, the local cluster, then the
# whole test suite, then the Debian package (built, checked, installed and
# run), then a short pass of the fuzz targets. Exits non-zero
# on any failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
bash "$here/setup.sh"
bash "$here/build.sh"
bash "$here/db.sh" start
DEBONING_TEST_TEMPLATE=$(bash "$here/db.sh" template | tail -n1)
export DEBONING_TEST_TEMPLATE
# Twice as many tests as cores: most of a screen or device test is waiting
# on timers, frames and other processes, and the cores sat half idle.
(cd "$DEBONING_BUILD" && ctest --output-on-failure -j "$(($(nproc) * 2))" "$@")
# The Debian package, installed here and run on the demo database.
bash "$here/package.sh" --install
# A short pass of every fuzz target; the long campaign is scripts/fuzz.sh.
bash "$here/fuzz.sh" "${DEBONING_FUZZ_SECONDS:-30}"
