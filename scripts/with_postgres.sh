#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster (scripts/postgres.sh)
# whose address is in DYEWORKS_TEST_POSTGRES, and stops the cluster after,
# however the command ends. Usage: scripts/with_postgres.sh COMMAND [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/dyeworks-pg.XXXXXX")"
trap '"$here/postgres.sh" stop "$dir"' EXIT
DYEWORKS_TEST_POSTGRES="$("$here/postgres.sh" start "$dir")"
export DYEWORKS_TEST_POSTGRES
"$@"
