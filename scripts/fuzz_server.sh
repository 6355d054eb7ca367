#!/usr/bin/env bash
# Builds the server's request fuzz target with clang and runs it for a budget.
# Usage: scripts/fuzz_server.sh [SECONDS] [extra libFuzzer flags...]   (default 60)
#   FUZZ_BUILD_DIR  build folder (default build/fuzz-server; apart from the
#                   saved-game and unlock-point fuzzing of scripts/fuzz.sh)
#   FUZZ_OUT        corpus and findings (default fuzz-out/server)
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-build/fuzz-server}"
out="${FUZZ_OUT:-fuzz-out/server}"
scripts/deps.sh build fuzz server
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_server_request
mkdir -p "$out/corpus"
cp fuzz/server_seeds/* "$out/corpus/"
echo "== fuzz_server_request for ${budget}s"
# Bodies past the largest the server reads (32 KiB) are refused unread.
"$build/fuzz_server_request" -max_total_time="$budget" -max_len=40000 -rss_limit_mb=1024 -timeout=10 \
  -artifact_prefix="$out/" "$@" "$out/corpus"
