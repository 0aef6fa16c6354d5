#!/usr/bin/env bash
# Every handler of the module is connected through ConectaProtegido (or a
# timer through DisparaProtegido): a plain QObject::connect or
# QTimer::singleShot lets an error of the handler reach Qt, which ends the
# host. Lists each offending line and fails when there is one.
set -euo pipefail
raiz="${1:?checkout folder}"
cd "$raiz"
achados=$(grep -nE '(^|[^A-Za-z_:])connect\(|QObject::connect\(|QTimer::singleShot\(' \
  --include='*.cpp' --include='*.h' -r framework module station stops scale labels traceability \
  | grep -v '^framework/ErroNaoTratado.h:' || true)
if [ -n "$achados" ]; then
  echo "plain connect/singleShot of a module handler (use ConectaProtegido/DisparaProtegido):"
  echo "$achados"
  exit 1
fi
