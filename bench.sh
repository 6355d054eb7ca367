#!/usr/bin/env bash
# Builds the release build and runs every benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build window bench
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
status=0
for b in build/release/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
