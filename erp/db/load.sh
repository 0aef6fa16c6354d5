#!/usr/bin/env bash
# The one loader of the host database: every file of schema/ in name order,
# then with --demo every file of demo/. Each file runs in one transaction,
# as the owner role terva_owner: the connecting login (PG* environment
# variables) must be allowed to become it; the database is the argument.
# Each schema file is recorded in terva.esquema_aplicado with it.
set -euo pipefail
db=${1:?usage: load.sh DATABASE [--demo]}
here=$(cd "$(dirname "$0")" && pwd)
files=("$here"/schema/*.sql)
[ "${2:-}" = --demo ] && files+=("$here"/demo/*.sql)
record_schema_file() {
  case $1 in
    "$here"/schema/*) echo "INSERT INTO terva.esquema_aplicado (arquivo) VALUES (:'arquivo') ON CONFLICT (arquivo) DO UPDATE SET aplicado_em = clock_timestamp();" ;;
  esac
}
for f in "${files[@]}"; do
  [ -e "$f" ] || continue
  record_schema_file "$f" |
    PGOPTIONS="-c role=terva_owner -c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 --single-transaction \
      -v arquivo="$(basename "$f")" -d "$db" -f "$f" -f - >/dev/null
done
