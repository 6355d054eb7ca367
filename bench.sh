#!/usr/bin/env bash
# Builds the release build and runs every benchmark in bench/, the browser
# bench (bench/web_bench.mjs) last.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build window bench xvfb
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
status=0
# The window benchmarks need a display that holds 1080 x 1920; without one,
# a virtual one.
run=()
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x2000x24")
fi
for b in build/release/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "${run[@]}" "$b" "$@" || status=1
done
# The leaderboard server under wrk, beside nginx serving the same list.
echo "== server"
bench/server.sh || status=1
# The browser build in headless Chromium: its frames against a floor page,
# the first frame after load and the download size.
echo "== web"
scripts/deps.sh server web browser
# Built every time (a build that is up to date takes seconds): a site left
# from an earlier checkout would be measured in place of this one.
if scripts/web.sh build >/dev/null; then
  cmake --build --preset release --target dyeworks-server >/dev/null
  DYEWORKS_SERVER=build/release/dyeworks-server node bench/web_bench.mjs || status=1
else
  echo "web: the site did not build; nothing measured" >&2
  status=1
fi
exit $status
