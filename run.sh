#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game.
# When the game talks to the default local leaderboard (DYEWORKS_SERVICE_URL
# unset or http://127.0.0.1:8479), a dyeworks-server is started for it on
# loopback, keeping its scores in the player's data folder, and stopped when
# the game ends. The game plays the same if the server cannot start.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build window bench server
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target dyeworks dyeworks-server

local_service="http://127.0.0.1:8479"
service="${DYEWORKS_SERVICE_URL:-$local_service}"
if [[ "${service%/}" != "$local_service" ]]; then
  exec build/release/dyeworks "$@"
fi

# The data folder the game uses: --data-dir when given, else its default.
data="${XDG_DATA_HOME:-${HOME:-.}/.local/share}/dyeworks"
[[ -n "${XDG_DATA_HOME:-}${HOME:-}" ]] || data="./dyeworks-data"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [[ "${args[i]}" == "--data-dir" && $((i + 1)) -lt ${#args[@]} ]]; then data="${args[i + 1]}"; fi
done
mkdir -p "$data"

build/release/dyeworks-server --listen 127.0.0.1:8479 --quiet --db "sqlite:$data/leaderboard.sqlite3" \
  >/dev/null 2>>"$data/server.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
status=0
build/release/dyeworks "$@" || status=$?
exit $status
