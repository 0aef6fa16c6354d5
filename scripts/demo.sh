#!/usr/bin/env bash
# Everything from nothing, then the station on the demo plant: packages,
# build, the local cluster with the demo database, the device simulators,
# and the ERP host program with the module.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
# The test suite's runs (the guide's pictures) come with everything built.
if [ -z "${DEBONING_DEMO_BUILT:-}" ]; then
  bash "$here/setup.sh"
  bash "$here/build.sh"
fi
bash "$here/db.sh" demo
source "$DEBONING_PGDIR/env"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: there is no display (DISPLAY is empty). Starting a virtual one, Xvfb :99;"
  echo "      run with QT_QPA_PLATFORM=offscreen for a headless run instead."
  Xvfb :99 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=:99
  sleep 1
fi

# The demo plant's station is known by this terminal name.
export ClientName=DEMO-DESOSSA
tools="$DEBONING_BUILD/tools"
if [ -x "$tools/scale-sim" ]; then
  # The demo station's scales: TCP on 9101 and a serial line, frames ending in
  # ETX; cuts of 1.45 to 2.3 kg in the cuts' default container, the 12.5 kg
  # stainless cart, within the weight limits of the demo orders' products.
  "$tools/scale-sim" --tcp 9101 --pty --link /tmp/deboning-scale-tty --end 3 --weights 14.4,13.95,14.8 >"$DEBONING_ROOT/.local/scale-sim.log" 2>&1 &
  pids+=($!)
fi

if [ -x "$tools/printer-sim" ]; then
  # The demo station's label printer: a raw port on 9100 keeping every label
  # under .local/printer-jobs. The station runs in its own folder, whose port
  # files point the weighing screen and the GRF screen at it.
  jobs="$DEBONING_ROOT/.local/printer-jobs"
  "$tools/printer-sim" --tcp 9100 --png --dir "$jobs" >"$DEBONING_ROOT/.local/printer-sim.log" 2>&1 &
  pids+=($!)
  station="$DEBONING_ROOT/.local/demo-station"
  mkdir -p "$station"
  printf '[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=tcp://127.0.0.1:9100\r\n' >"$station/PORTIMPRESSORA.INI"
  [ -f "$station/PORT.INI" ] || printf '[PORTA] tcp://127.0.0.1:9100' >"$station/PORT.INI"
  cd "$station"
  echo "demo: labels print to printer-sim on 127.0.0.1:9100, stored (with a PNG of each label) in $jobs"
fi

if [ -x "$tools/reader-sim" ]; then
  # The demo station's serial barcode reader. Writing a code, one a line, into
  # .local/reader-in is reading it at the station; the FIFO is held open here
  # so the reader never sees the end of its input.
  fifo="$DEBONING_ROOT/.local/reader-in"
  [ -p "$fifo" ] || { rm -f "$fifo"; mkfifo "$fifo"; }
  exec 3<>"$fifo"
  "$tools/reader-sim" --link /tmp/deboning-reader-tty <&3 >"$DEBONING_ROOT/.local/reader-sim.log" 2>&1 &
  pids+=($!)
  echo "demo: barcode reader on /tmp/deboning-reader-tty; read a label with: echo 00000101 > $fifo"
fi

# Settings of the demo plant the station's login may not change: the line
# prints its own box label after each weighing; the station's reader is the
# serial one above (STX, code, CR LF); the chamber's Contra-filé boxes are raw
# material of table 1, read without a check weighing.
bash "$here/db.sh" psql -d "$DEBONING_DEMO_DB" -c "set role terva_owner" \
  -c "update terva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1 where id_linha_producao = 1" \
  -c "update terva_pcp.parametro_balanca set tipo_leitor = 'S', porta_leitor = '/tmp/deboning-reader-tty',
        string_inicio_leitor = chr(2), string_fim_leitor = chr(13) || chr(10) where id_parametro_balanca = 1" \
  -c "insert into terva_pcp.familia_materia_prima (id_familia, codigo_material)
        select 1, 2002 where not exists (select 1 from terva_pcp.familia_materia_prima where id_familia = 1 and codigo_material = 2002)" \
  -c "update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 1 where id_tabela_pcp = 1"

echo "demo: opening the station on database $DEBONING_DEMO_DB (terminal $ClientName)"
PGHOST="$PGHOST" PGPORT="$PGPORT" PGUSER="$DEBONING_DB_USER" PGPASSWORD="$DEBONING_DB_PASSWORD" \
  PGDATABASE="$DEBONING_DEMO_DB" "$DEBONING_BUILD/erp/host/terva-host" "$@"
