#!/usr/bin/env bash
# Builds every libFuzzer target (clang, ASan and UBSan) and runs each for
# SECONDS (default 600); with TARGET names after SECONDS, only those. The
# test command runs a short pass; the long campaign is this command on its
# own. Corpora grow under .local/fuzz/, seeded from tests/fuzz/corpus/<target>
# where such a folder exists.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
segundos="${1:-600}"
shift || true
build="$DEBONING_ROOT/build-fuzz"
export CCACHE_BASEDIR="$DEBONING_ROOT" CCACHE_NOHASHDIR=1
# Configured every time (quick when nothing changed), so the list of
# targets below is never older than the tree. Optimised as libFuzzer
# advises, with line tables only: enough for the sanitizers' file and line.
cmake -S "$DEBONING_ROOT" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DDEBONING_FUZZ=ON \
  -DDEBONING_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" >/dev/null
alvos=$(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | grep -v '_autogen' | sort -u)
[ $# -eq 0 ] || alvos="$*"
[ -n "$alvos" ] || { echo "fuzz: no fuzz targets" >&2; exit 1; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $alvos
# Targets that reach the label rules read a fresh copy of the test template,
# logged in as the station is.
modelo=$(bash "$here/db.sh" template | tail -n1)
bash "$here/db.sh" psql -d postgres -c "drop database if exists deboning_fuzz with (force)" \
  -c "create database deboning_fuzz template \"$modelo\" owner terva_owner"
# shellcheck disable=SC1091
source "$DEBONING_PGDIR/env"
export PGHOST PGPORT PGDATABASE=deboning_fuzz PGUSER="$DEBONING_DB_USER" PGPASSWORD="$DEBONING_DB_PASSWORD"
corre() {
  local alvo=$1 corpus="$DEBONING_ROOT/.local/fuzz/$1" log="$DEBONING_ROOT/.local/fuzz/$1.log"
  mkdir -p "$corpus"
  local sementes=() dicionario=()
  [ -d "$DEBONING_ROOT/tests/fuzz/corpus/$alvo" ] && sementes=("$DEBONING_ROOT/tests/fuzz/corpus/$alvo")
  [ -f "$DEBONING_ROOT/tests/fuzz/${alvo#fuzz_}.dict" ] && dicionario=("-dict=$DEBONING_ROOT/tests/fuzz/${alvo#fuzz_}.dict")
  if ! "$build/tests/fuzz/$alvo" -max_total_time="$segundos" -print_final_stats=1 -artifact_prefix="$DEBONING_ROOT/.local/fuzz/$alvo-" "${dicionario[@]}" "$corpus" "${sementes[@]}" >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "fuzz: $alvo FAILED (crash input and log: $log, $build)" >&2
    return 1
  fi
  echo "fuzz: $alvo ran for ${segundos}s"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
}
# One target per core at a time: each is a single process, so the pass
# takes the time of the targets divided by the cores, with none run shorter.
falhas=0
em_curso=0
for alvo in $alvos; do
  if [ "$em_curso" -ge "$(nproc)" ]; then
    wait -n || falhas=1
    em_curso=$((em_curso - 1))
  fi
  corre "$alvo" &
  em_curso=$((em_curso + 1))
done
while [ "$em_curso" -gt 0 ]; do
  wait -n || falhas=1
  em_curso=$((em_curso - 1))
done
exit "$falhas"
