#!/usr/bin/env bash
# Installs what is missing, builds the debug build and runs every test; the
# server's PostgreSQL tests get a throw-away cluster for the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test window server
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
scripts/with_postgres.sh ctest --preset debug -j"$(nproc)"
