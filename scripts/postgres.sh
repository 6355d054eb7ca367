#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for tests and benchmarks: a fresh data
# folder under a temporary folder, listening only on a Unix socket inside it,
# run by a non-root user (the package's postgres user when we are root).
#   scripts/postgres.sh start DIR   creates DIR, starts the cluster, prints its address
#   scripts/postgres.sh stop DIR    stops the cluster and removes DIR
# The address is a libpq URI of the cluster's "postgres" database; put another
# database name in place of the last path part to reach that one.
set -euo pipefail

action="${1:-}"
dir="${2:-}"
if [[ -z "$action" || -z "$dir" ]]; then
  echo "usage: scripts/postgres.sh start|stop DIR" >&2
  exit 2
fi

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [[ ! -x "$bin/pg_ctl" ]]; then
  echo "postgres.sh: PostgreSQL is not installed (scripts/deps.sh server)" >&2
  exit 1
fi

as_owner=()
if [[ $(id -u) -eq 0 ]]; then as_owner=(runuser -u postgres --); fi

case "$action" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    mkdir -p "$dir/sock"
    if [[ $(id -u) -eq 0 ]]; then chown -R postgres:postgres "$dir"; fi
    chmod 700 "$dir" "$dir/sock"
    # Trust is safe here: nothing listens on the network and only the owner
    # (and root) can reach the socket's folder.
    "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir/sock' -c max_connections=200" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    socket="${dir//\//%2F}%2Fsock"
    echo "postgresql://postgres@${socket}/postgres"
    ;;
  stop)
    if [[ -d "$dir/data" ]]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "postgres.sh: unknown action '$action'" >&2
    exit 2
    ;;
esac
