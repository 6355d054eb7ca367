#!/usr/bin/env bash
# Load figures for dyeworks-server with wrk on loopback, all in one run:
#   1. the list GET, against nginx serving the same JSON as a static file;
#   2. score posts per second on SQLite and on PostgreSQL;
#   3. the server's memory (resident now and at its peak) after the load.
# Usage: bench/server.sh [SECONDS per measurement, default 10] [CONNECTIONS, default 8]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-10}"
conns="${2:-8}"
scripts/deps.sh build bench server
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target dyeworks-server >/dev/null
bin="$PWD/build/release/dyeworks-server"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/dyeworks-bench.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  scripts/postgres.sh stop "$tmp/pg" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Starts the server on a free port; sets $port and $server_pid.
start_server() {
  "$bin" --listen 127.0.0.1:0 --quiet --threads 16 --post-limit 0 --device-limit 0 --list-limit 0 "$@" \
    >"$tmp/server.out" 2>"$tmp/server.err" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    port="$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\) with.*/\1/p' "$tmp/server.out")"
    [[ -n "$port" ]] && return 0
    sleep 0.1
  done
  echo "the server did not start:" >&2; cat "$tmp/server.err" >&2; exit 1
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; }

# wrk's "Requests/sec" and 99th percentile latency, on one line.
measure() {
  local label="$1"; shift
  wrk -t2 -c"$conns" -d"${secs}s" --latency "$@" >"$tmp/wrk.txt"
  local rps p99 errors
  rps="$(awk '/Requests\/sec/ {print $2}' "$tmp/wrk.txt")"
  p99="$(awk '$1 == "99%" {print $2}' "$tmp/wrk.txt")"
  errors="$(awk '/Non-2xx|Socket errors/ {printf "%s ", $0}' "$tmp/wrk.txt")"
  printf '%-34s %10s req/s   p99 %8s  %s\n' "$label" "$rps" "$p99" "$errors"
  echo "$rps" >"$tmp/last_rps"
}

memory() {
  awk '/VmRSS|VmHWM/ {printf "%s %s %s   ", $1, $2, $3} END {print ""}' "/proc/$server_pid/status"
}

cat >"$tmp/post.lua" <<'LUA'
-- Each post a new row from one of many devices, dated today.
local day = math.floor(os.time() / 86400)
local n = 0
request = function()
  n = n + 1
  local body = string.format("id=0&name=Bench+%d&level=%d&deviceId=bench-%d&dateStamp=%d&platform=Linux&version=0.1.0",
    n, 1 + n % 24, n % 1000, day)
  return wrk.format("POST", "/Projects/Quennel/Services/RegisterLeaderboardService.php",
    {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
LUA

list_path=/Projects/Quennel/Services/GetLeaderboardService.php
day=$(( $(date +%s) / 86400 ))

echo "== dyeworks-server bench: ${secs}s per measurement, $conns connections, $(nproc) cores"
echo "-- posts"
start_server --db "sqlite:$tmp/bench.sqlite3"
measure "POST score, SQLite" -s "$tmp/post.lua" "http://127.0.0.1:$port"
echo "   memory after posts: $(memory)"

# The list the game gets after all those posts, also saved for nginx.
mkdir -p "$tmp/www"
curl -s "http://127.0.0.1:$port$list_path" >"$tmp/www/list.json"
rows="$(grep -o '"id":' "$tmp/www/list.json" | wc -l)"
echo "-- list of $rows rows ($(wc -c <"$tmp/www/list.json") bytes)"
measure "GET list, dyeworks-server" "http://127.0.0.1:$port$list_path"
server_rps="$(cat "$tmp/last_rps")"
echo "   memory after the list load: $(memory)"
stop_server

# nginx as our own process: its own config, pid and logs in the temp folder.
mkdir -p "$tmp/nginx"
chmod 755 "$tmp" "$tmp/www"
chmod 644 "$tmp/www/list.json"
nginx_port=$(( 20000 + RANDOM % 20000 ))
cat >"$tmp/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $tmp/nginx/nginx.pid;
error_log $tmp/nginx/error.log;
daemon off;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $tmp/nginx/body;
  proxy_temp_path $tmp/nginx/proxy;
  fastcgi_temp_path $tmp/nginx/fastcgi;
  uwsgi_temp_path $tmp/nginx/uwsgi;
  scgi_temp_path $tmp/nginx/scgi;
  keepalive_requests 1000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $tmp/www;
    location = $list_path { default_type application/json; try_files /list.json =404; }
  }
}
CONF
nginx -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" &
pids+=("$!")
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$nginx_port$list_path" >/dev/null && break; sleep 0.1; done
measure "GET list, nginx static file" "http://127.0.0.1:$nginx_port$list_path"
nginx_rps="$(cat "$tmp/last_rps")"
awk -v s="$server_rps" -v n="$nginx_rps" 'BEGIN {printf "   dyeworks-server / nginx = %.2f (target at least 0.5)\n", s / n}'

scripts/postgres.sh start "$tmp/pg" >"$tmp/pg.uri"
start_server --db "$(cat "$tmp/pg.uri")"
measure "POST score, PostgreSQL" -s "$tmp/post.lua" "http://127.0.0.1:$port"
measure "GET list, PostgreSQL back end" "http://127.0.0.1:$port$list_path"
echo "   memory after the load: $(memory)"
stop_server
