#!/usr/bin/env bash
# The guide's pictures, taken from the demo plant by the station itself: the
# host program walks part of a shift unattended (offscreen) and saves each
# screen as a PNG into docs/images, or the folder given. The test suite runs
# it, so the guide always shows today's screens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
out=$(realpath -m "${1:-$DEBONING_ROOT/docs/images}")
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
steps=(
  "wait:1500" "shot:$out/01-lista.png"
  "click:btnIniciar" "wait:2500" "shot:$out/02-pesagem.png"
  "type:Edit3=2001" "wait:4000" "shot:$out/03-peso-estavel.png"
  "click:CheckBox1" "wait:7000" "shot:$out/04-peso-confirmado.png"
  "click:CheckBox1" "click:btnRetornarMateriaPrima" "wait:2500" "shot:$out/05-retorno.png" "key:Escape" "wait:800"
  "mode:2" "wait:1500" "shot:$out/06-leitor.png"
  "close"
)
bash "$here/demo.sh" --auto "$(IFS=';'; echo "${steps[*]}")" >"$out/run.txt"
for shot in 01-lista 02-pesagem 03-peso-estavel 04-peso-confirmado 05-retorno 06-leitor; do
  [ -s "$out/$shot.png" ] || { echo "screenshots: $shot.png was not taken" >&2; exit 1; }
done
echo "screenshots: the guide's pictures are in $out"
