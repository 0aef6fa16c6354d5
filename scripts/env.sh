# Settings of the local development cluster. Sourced by the other scripts.
# The passwords are the demo cluster's deployment settings; override them in
# the environment for anything that is not a throwaway local cluster.
DEBONING_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DEBONING_ROOT
export DEBONING_PGDIR="${DEBONING_PGDIR:-$DEBONING_ROOT/.local/pg}"
export DEBONING_PGSOCK="$DEBONING_PGDIR/run"
# One port per checkout, so a second clone's cluster never meets this one's.
export DEBONING_PGPORT="${DEBONING_PGPORT:-$((54000 + $(printf '%s' "$DEBONING_ROOT" | cksum | cut -d' ' -f1) % 900))}"
export DEBONING_DB_USER="${DEBONING_DB_USER:-terva}"
export DEBONING_DB_PASSWORD="${DEBONING_DB_PASSWORD:-terva}"
export DEBONING_SUPERVISOR_USER="${DEBONING_SUPERVISOR_USER:-supervisor}"
export DEBONING_SUPERVISOR_PASSWORD="${DEBONING_SUPERVISOR_PASSWORD:-supervisor}"
export DEBONING_DEMO_DB="${DEBONING_DEMO_DB:-terva_demo}"
export DEBONING_BUILD="${DEBONING_BUILD:-$DEBONING_ROOT/build}"
