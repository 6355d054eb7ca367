#!/usr/bin/env bash
# The game in a browser page: the wasm build's browser configuration and the
# page around it (web/), put together as one site folder.
#   scripts/web.sh build          install what is missing, build, and fill build/wasm-web/site/
#   scripts/web.sh serve [PORT]   serve the site and the leaderboard on 127.0.0.1 (default port 8480)
# The build folder is build/wasm-web, or DYEWORKS_WEB_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${DYEWORKS_WEB_BUILD:-build/wasm-web}
site="$dir/site"

build() {
  scripts/deps.sh web
  cmake --preset wasm-web -B "$dir" >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target dyeworks_page
  rm -rf "$site"
  mkdir -p "$site"
  cp "$dir/game.js" "$dir/game.wasm" "$dir/game.data" "$site/"
  # The build's id: the same files make the same id, any change a new one,
  # and with it new file addresses and a new offline cache.
  local id
  id=$(cat "$site"/game.* web/* | sha256sum | cut -c1-16)
  for f in web/*; do
    sed "s/@BUILD@/$id/g" "$f" >"$site/$(basename "$f")"
  done
  echo "site: $site (build $id)"
  local total=0 packed=0
  for f in "$site"/*; do
    local raw gz
    raw=$(stat -c %s "$f")
    gz=$(gzip -9 -c "$f" | wc -c)
    total=$((total + raw))
    packed=$((packed + gz))
    printf '  %-16s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$raw" "$gz"
  done
  printf '  %-16s %9d bytes, %9d gzipped\n' "all" "$total" "$packed"
}

case "${1:-}" in
  build) build ;;
  serve)
    port=${2:-8480}
    [[ -f "$site/index.html" ]] || build
    # The page, the leaderboard and the error reports on one origin: our own
    # server, with a store that lasts as long as this command.
    server_dir=${DYEWORKS_SERVER_BUILD:-build/server}
    if [[ ! -x "$server_dir/dyeworks-server" ]]; then
      scripts/deps.sh build server
      cmake -S . -B "$server_dir" -DCMAKE_BUILD_TYPE=Release -DDYEWORKS_BUILD_TESTS=OFF -DDYEWORKS_WINDOW=OFF >/dev/null
      cmake --build "$server_dir" -j"$(nproc)" --target dyeworks-server
    fi
    store=$(mktemp -d "${TMPDIR:-/tmp}/dyeworks-web.XXXXXX")
    trap 'rm -rf "$store"' EXIT
    echo "Dyeworks on http://127.0.0.1:$port/"
    "$server_dir/dyeworks-server" --listen "127.0.0.1:$port" --db "sqlite:$store/leaderboard.sqlite3" --web-root "$site"
    ;;
  *)
    echo "usage: scripts/web.sh build | serve [PORT]" >&2
    exit 2
    ;;
esac
