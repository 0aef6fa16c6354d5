#!/usr/bin/env bash
# The one loader of the host database: every file of schema/ in name order,
# then with --demo every file of demo/. Each file runs in one transaction,
# as the owner role terva_owner: the connecting login (PG* environment
# variables) must be allowed to become it; the database is the argument.
set -euo pipefail
db=${1:?usage: load.sh DATABASE [--demo]}
here=$(cd "$(dirname "$0")" && pwd)
files=("$here"/schema/*.sql)
[ "${2:-}" = --demo ] && files+=("$here"/demo/*.sql)
for f in "${files[@]}"; do
  [ -e "$f" ] || continue
  PGOPTIONS="-c role=terva_owner -c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 --single-transaction -d "$db" -f "$f" >/dev/null
done
