#!/usr/bin/env bash
# The private PostgreSQL cluster of this checkout.
#   db.sh start           start (initialising on first use); a stale server is handled
#   db.sh stop
#   db.sh demo [--fresh]  the demo plant database (rebuilt when erp/db changed or with --fresh)
#   db.sh template        the test template database; prints its name
#   db.sh psql [args]     psql as the cluster's superuser
set -euo pipefail
source "$(dirname "$0")/env.sh"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
data="$DEBONING_PGDIR/data"
log="$DEBONING_PGDIR/server.log"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
server_user() { if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi; }
admin_psql() { PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 -h "$DEBONING_PGSOCK" -p "$DEBONING_PGPORT" -U "$(server_user)" "$@"; }

# Who may connect, rewritten at every start so that a cluster set up with an
# older rule gets this one. On the socket the server's own account gets in by
# its operating-system identity (and root as it, since root can become it
# anyway); everybody else gives a password, also on the socket. No local user
# is trusted by name alone.
write_access() {
  local me; me=$(id -un)
  {
    echo "# TYPE  DATABASE  USER  ADDRESS  METHOD (written by scripts/db.sh)"
    echo "local   all  $(server_user)  peer map=servidor"
    echo "local   all  all  scram-sha-256"
    echo "host    all  all  127.0.0.1/32  scram-sha-256"
    echo "host    all  all  ::1/128  scram-sha-256"
  } > "$data/pg_hba.conf"
  {
    echo "# MAPNAME  SYSTEM-USERNAME  PG-USERNAME (written by scripts/db.sh)"
    echo "servidor  $(server_user)  $(server_user)"
    [ "$me" != "$(server_user)" ] && echo "servidor  $me  $(server_user)"
  } > "$data/pg_ident.conf"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$data/pg_hba.conf" "$data/pg_ident.conf"
  chmod 600 "$data/pg_hba.conf" "$data/pg_ident.conf"
}

# The server's log may hold statements and user names: only its owner reads it.
prepare_log() {
  (umask 077; touch "$log")
  chmod 600 "$log"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$log"
  return 0
}

# The roles and their passwords: the names and secrets travel in psql's
# environment and reach SQL as quoted psql variables, never on a command line.
apply_roles() {
  admin_psql -d postgres -f "$DEBONING_ROOT/erp/db/roles.sql" >/dev/null
}

init_cluster() {
  mkdir -p "$DEBONING_PGDIR"
  [ -f "$data/PG_VERSION" ] && return
  rm -rf "$data"
  mkdir -p "$data" "$DEBONING_PGSOCK"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$data" "$DEBONING_PGSOCK"
  as_server "$pgbin/initdb" -D "$data" -U "$(server_user)" --auth-local=peer --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >/dev/null
  cat >> "$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $DEBONING_PGPORT
unix_socket_directories = '$DEBONING_PGSOCK'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 256MB
CONF
}

# Recordings are prepared before their labels print and committed after
# (two-phase commit): every connection may hold one prepared transaction.
# A cluster made before that gets the setting on its next start.
ensure_settings() {
  grep -q '^max_prepared_transactions' "$data/postgresql.conf" && return 1
  echo "max_prepared_transactions = 200" >> "$data/postgresql.conf"
}

running() { as_server "$pgbin/pg_ctl" -D "$data" status >/dev/null 2>&1; }

start() {
  init_cluster
  mkdir -p "$DEBONING_PGSOCK"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$DEBONING_PGSOCK"
  prepare_log
  write_access
  # A setting added to an existing cluster needs a restart, not a reload.
  if ensure_settings && running; then
    as_server "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 9>&-
  fi
  if running; then
    as_server "$pgbin/pg_ctl" -D "$data" reload >/dev/null
  else
    # A server killed with its machine leaves a pid file behind.
    rm -f "$data/postmaster.pid"
    # The server must not inherit the lock, or it would hold it for its life.
    as_server "$pgbin/pg_ctl" -D "$data" -l "$log" -w -t 60 start >/dev/null 9>&-
  fi
  apply_roles
  # Readers may be looking at the file right now: replace it whole.
  printf 'PGHOST=%s\nPGPORT=%s\n' "$DEBONING_PGSOCK" "$DEBONING_PGPORT" > "$DEBONING_PGDIR/env.$$"
  mv -f "$DEBONING_PGDIR/env.$$" "$DEBONING_PGDIR/env"
}

stop() { running && as_server "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null || true; }

# A name that changes whenever the schema, the demo data or the day changes
# (the demo plant's orders are dated the day it is loaded).
content_key() {
  (cd "$DEBONING_ROOT/erp/db" && find . -type f \( -name '*.sql' -o -name '*.sh' \) | sort | xargs cat; date +%F) |
    sha1sum | cut -c1-10
}

db_exists() { [ "$(admin_psql -d postgres -tAc "select 1 from pg_database where datname = '$1'")" = 1 ]; }

# Builds a database under a temporary name and renames it at the end, so a
# half-loaded database is never taken for a finished one.
build_db() {
  local name=$1 tmp="$1_loading_$$"
  admin_psql -d postgres -c "drop database if exists \"$tmp\"" >/dev/null
  admin_psql -d postgres -c "create database \"$tmp\" owner terva_owner" >/dev/null
  if ! PGHOST=$DEBONING_PGSOCK PGPORT=$DEBONING_PGPORT PGUSER=$(server_user) \
       bash "$DEBONING_ROOT/erp/db/load.sh" "$tmp" --demo; then
    admin_psql -d postgres -c "drop database if exists \"$tmp\"" >/dev/null
    echo "db.sh: loading erp/db into $name failed" >&2
    return 1
  fi
  admin_psql -d postgres -c "drop database if exists \"$name\" with (force)" >/dev/null
  admin_psql -d postgres -c "alter database \"$tmp\" rename to \"$name\"" >/dev/null
}

demo() {
  local key; key=$(content_key)
  local stamp="$DEBONING_PGDIR/demo.key"
  if [ "${1:-}" = --fresh ] || ! db_exists "$DEBONING_DEMO_DB" || [ "$(cat "$stamp" 2>/dev/null)" != "$key" ]; then
    build_db "$DEBONING_DEMO_DB"
    echo "$key" > "$stamp"
  fi
}

template() {
  local name; name="deboning_tpl_$(content_key)"
  if ! db_exists "$name"; then
    build_db "$name" || return 1
    admin_psql -d postgres -c "alter database \"$name\" is_template true" >/dev/null
    # Templates of earlier schema versions are of no further use.
    for old in $(admin_psql -d postgres -tAc "select datname from pg_database where datname like 'deboning_tpl_%' and datname <> '$name'"); do
      admin_psql -d postgres -c "alter database \"$old\" is_template false" >/dev/null 2>&1 &&
        admin_psql -d postgres -c "drop database if exists \"$old\"" >/dev/null 2>&1 || true
    done
  fi
  echo "$name"
}

# Parallel test processes may all ask for the cluster and the template at
# once: one at a time does the work, the others find it done.
lock() { mkdir -p "$DEBONING_PGDIR"; exec 9>"$DEBONING_PGDIR/db.lock"; flock 9; }

case "${1:-}" in
  start) lock; start ;;
  stop) lock; stop ;;
  demo) shift; lock; start; demo "$@" ;;
  template) lock; start; template ;;
  psql) shift; admin_psql "$@" ;;
  *) sed -n '2,8p' "$0" >&2; exit 2 ;;
esac
