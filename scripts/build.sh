#!/usr/bin/env bash
# Configures once and builds incrementally (ccache across build folders).
set -euo pipefail
source "$(dirname "$0")/env.sh"
export CCACHE_DIR="${CCACHE_DIR:-$DEBONING_ROOT/.local/ccache}"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ ! -f "$DEBONING_BUILD/build.ninja" ]; then
  cmake -S "$DEBONING_ROOT" -B "$DEBONING_BUILD" -G Ninja -DDEBONING_WERROR=$werror "$@" >/dev/null
fi
cmake --build "$DEBONING_BUILD" -j "$(nproc)"
