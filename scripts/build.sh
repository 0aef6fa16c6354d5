#!/usr/bin/env bash
# Configures once and builds incrementally (ccache across build folders).
set -euo pipefail
source "$(dirname "$0")/env.sh"
# One compiler cache for every checkout on the machine: paths relative to
# the checkout, so a fresh clone reuses what an earlier build compiled.
export CCACHE_BASEDIR="$DEBONING_ROOT"
export CCACHE_NOHASHDIR=1
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ ! -f "$DEBONING_BUILD/build.ninja" ]; then
  cmake -S "$DEBONING_ROOT" -B "$DEBONING_BUILD" -G Ninja -DDEBONING_WERROR=$werror "$@" >/dev/null
fi
cmake --build "$DEBONING_BUILD" -j "$(nproc)"
