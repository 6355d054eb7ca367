#!/usr/bin/env bash
# Builds the persistence libFuzzer targets with clang and runs each for a budget.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]   (default 60)
#   FUZZ_BUILD_DIR  build folder (default build/fuzz)
#   FUZZ_OUT        corpus and findings (default fuzz-out)
# Runs the saved-game reader for SECONDS and the unlock-point file's reader for
# a third of that. Inputs that crash are written to $FUZZ_OUT/ (named after
# the target); copy them into tests/persistence/regressions/, which the tests
# of both readers replay.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-build/fuzz}"
out="${FUZZ_OUT:-fuzz-out}"
scripts/deps.sh build fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_save_reader fuzz_currency_reader
# Each reader has its own corpus: what one keeps means nothing to the other,
# and the saved-game seeds (up to 256 KB) would only slow the small one down.
# Both are seeded with every kept input, since both tests replay all of them.
mkdir -p "$out/corpus/save_reader" "$out/corpus/currency_reader"
for dir in "$out/corpus/save_reader" "$out/corpus/currency_reader"; do
  cp tests/persistence/regressions/* "$dir/" 2>/dev/null || true
done
# Saves as the game writes them, and the long shapes (record runs, long
# lists) that mutation alone would not reach.
python3 fuzz/make_seeds.py "$out/corpus/save_reader"
# The unlock-point file as the game writes it, from its hand-derived fixture.
python3 -c 'import sys; sys.path.insert(0, "fuzz"); import make_seeds
open(sys.argv[2], "wb").write(make_seeds.fixture(sys.argv[1]))' \
  tests/persistence/fixtures/currency.hex "$out/corpus/currency_reader/currency.bin"
run() {  # target seconds max_len [flags...]
  local target="$1" seconds="$2" max_len="$3"
  shift 3
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$out/$target-" "$@" "$out/corpus/$target"
}
# Up to 256 KB: long runs of records and long lists fit, and the store
# refuses anything above 1 MiB before decoding it anyway.
run save_reader "$budget" 262144 "$@"
# The unlock-point file is one small record, and its reader reaches all its
# branches within seconds: a third of the budget, and inputs up to 4 KB (the
# tests cover the long runs).
run currency_reader "$(( budget / 3 > 0 ? budget / 3 : 1 ))" 4096 "$@"
