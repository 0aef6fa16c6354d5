#!/usr/bin/env bash
# Kills a recording station with SIGKILL at N different moments (default
# 120) and checks after every kill that the database and the printers hold
# together: each weighing whole with its label, or nothing of it.
#   kill-campaign.sh [N]
# The moments: the named points of the recording (before the transaction,
# before and after the block, before the labels are built, before and after
# PREPARE TRANSACTION, after the printer took the label and before COMMIT
# PREPARED, after the commit), each at successive weighings of a station
# (plain and quartered weighings alternate), every other one a station
# weighing rail pallets as loads of three boxes, the same recording path
# (a load's pieces, all its labels, its pallet dismantled); a kill between
# the boxes of a load; a kill after the label and
# another during the recovery that follows it; kills at random times of a
# running station; kills while the printer stalls (mid-label); and printers
# that drop the connection mid-label. A killed station is started again, and
# its start resolves what it left prepared, before the checks run: every
# label has its committed weighing, a label whose fate was unknown printed
# again as a second copy.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="${DEBONING_BUILD_DIR:-$DEBONING_BUILD}"
carga="$build/tools/station-load"
total="${1:-120}"
modelo=$(bash "$DEBONING_ROOT/scripts/db.sh" template | tail -n1)
pasta=$(mktemp -d "${TMPDIR:-/tmp}/kill-campaign.XXXXXX")
banco=""
limpa() {
  [ -n "$banco" ] && bash "$DEBONING_ROOT/scripts/db.sh" psql -d postgres -c "DROP DATABASE IF EXISTS $banco WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$pasta"
}
trap limpa EXIT

# A database of its own, kept across the runs: every check spans all of them.
banco=$("$carga" --template "$modelo" --keep --stations 1 --weighings 2 --dir "$pasta/inicio" |
        sed -n 's/^stations [0-9]*, database \([a-z0-9_]*\),.*/\1/p')
[ -n "$banco" ] || { echo "kill-campaign: could not create the database" >&2; exit 2; }

pontos=(antes-transacao antes-bloco apos-bloco antes-impressao antes-prepare apos-prepare apos-impressao
        antes-commit-preparado apos-commit)
mortes=0; execucoes=0; ultimo=""
roda() {  # roda LABEL [env...] -- [station-load options...]
  local rotulo=$1; shift
  local ambiente=()
  while [ "$1" != "--" ]; do ambiente+=("$1"); shift; done
  shift
  execucoes=$((execucoes + 1))
  local saida
  if ! saida=$(env "${ambiente[@]}" "$carga" --db "$banco" --dir "$pasta" --stations 1 --allow-kills --allow-failures "$@" 2>"$pasta/erros.txt"); then
    echo "$saida"
    tail -n 20 "$pasta/erros.txt" >&2
    echo "kill-campaign: invariants broken after $rotulo (run $execucoes)" >&2
    exit 1
  fi
  if grep -q 'stations killed 1' <<<"$saida"; then mortes=$((mortes + 1)); fi
  ultimo=$saida
}

vez=1
while [ "$execucoes" -lt "$total" ]; do
  for i in "${!pontos[@]}"; do
    ponto=${pontos[$i]}
    [ "$execucoes" -ge "$total" ] && break
    pallets=()
    if (( (i + vez) % 2 == 0 )); then pallets=(--pallet-stations 1); fi
    roda "$ponto:$vez${pallets:+ (pallet)}" DEBONING_KILL_AT="$ponto:$vez" -- --weighings $((vez + 1)) --interval 10 \
      "${pallets[@]}"
  done
  [ "$execucoes" -ge "$total" ] && break
  # A kill after the label, then another during the recovery at the next start.
  roda "recuperacao:$vez" DEBONING_KILL_AT="apos-impressao:$vez,recuperacao:1" -- --weighings $((vez + 1)) --interval 10
  [ "$execucoes" -ge "$total" ] && break
  # A kill at a random moment of a running station, anywhere in its cycle.
  roda "random" X=1 -- --weighings 40 --interval 10 --kill-after-ms $((RANDOM % 400 + 20))
  [ "$execucoes" -ge "$total" ] && break
  # A kill while the printer takes nothing: the label is being written.
  roda "stall" DEBONING_PRINTER_TIMEOUT_MS=3000 -- --weighings 3 --interval 10 --printer-fault stall \
    --kill-after-ms $((RANDOM % 1500 + 100))
  [ "$execucoes" -ge "$total" ] && break
  # A printer that drops mid-label, and a kill on top.
  roda "drop" X=1 -- --weighings 6 --interval 10 --printer-fault drop-after=$((RANDOM % 30 + 1)) \
    --kill-after-ms $((RANDOM % 200 + 20))
  [ "$execucoes" -ge "$total" ] && break
  # A kill between two boxes of a pallet's load: one box written, the next not.
  roda "pallet-meio:$vez" DEBONING_KILL_AT="antes-bloco:$((vez + 1))" -- --weighings 2 --interval 10 --pallet-stations 1
  vez=$((vez + 1))
done
echo "$ultimo" | sed -n '/^\[/,$p'
echo "kill campaign: $execucoes runs, $mortes stations killed by SIGKILL, invariants held after every run"
