#!/usr/bin/env bash
# Builds a large plant database on the checkout's cluster: schema and demo
# plant as load.sh loads them, then a year of history (gera_planta_grande.sql).
#   bash erp/db/bench/load-large.sh [DBNAME] [DAYS]      (default terva_grande, 365)
# The database is replaced when it exists. Prints the time and row counts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
db=${1:-terva_grande}
dias=${2:-365}
source "$root/scripts/env.sh"
bash "$root/scripts/db.sh" start
admin() { bash "$root/scripts/db.sh" psql "$@"; }
inicio=$(date +%s)
admin -d postgres -c "drop database if exists \"$db\" with (force)"
admin -d postgres -c "create database \"$db\" owner terva_owner"
PGHOST=$DEBONING_PGSOCK PGPORT=$DEBONING_PGPORT PGUSER="$([ "$(id -u)" -eq 0 ] && echo postgres || id -un)" \
  bash "$root/erp/db/load.sh" "$db" --demo
echo "schema + demo: $(( $(date +%s) - inicio )) s"
# Superuser: the generator switches off per-row reference checks while loading.
PGOPTIONS="-c client_min_messages=warning" psql -X -v ON_ERROR_STOP=1 -h "$DEBONING_PGSOCK" -p "$DEBONING_PGPORT" \
  -U "$([ "$(id -u)" -eq 0 ] && echo postgres || id -un)" -d "$db" -v dias="$dias" -f "$here/gera_planta_grande.sql"
echo "total: $(( $(date +%s) - inicio )) s"
