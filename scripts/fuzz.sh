#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed budget.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]   (default 60 per target)
#   FUZZ_BUILD_DIR  build folder (default build/fuzz)
#   FUZZ_OUT        corpus and findings (default fuzz-out)
# Inputs that crash are written to $FUZZ_OUT/; copy them into
# tests/persistence/regressions/ so the test suite keeps replaying them.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-build/fuzz}"
out="${FUZZ_OUT:-fuzz-out}"
scripts/deps.sh build fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_save_reader
mkdir -p "$out/corpus"
cp tests/persistence/regressions/* "$out/corpus/" 2>/dev/null || true
# Saves as the game writes them, and the long shapes (record runs, long
# lists) that mutation alone would not reach.
python3 fuzz/make_seeds.py "$out/corpus"
for target in "$build"/fuzz_*; do
  echo "== $(basename "$target") for ${budget}s"
  # Up to 256 KB: long runs of records and long lists fit, and the store
  # refuses anything above 1 MiB before decoding it anyway.
  "$target" -max_total_time="$budget" -max_len=262144 -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$out/" "$@" "$out/corpus"
done
