#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed budget.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60 per target)
# Inputs that crash are written to fuzz-out/; copy them into
# tests/persistence/regressions/ so the test suite keeps replaying them.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
scripts/deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target fuzz_save_reader
mkdir -p fuzz-out/corpus
cp tests/persistence/regressions/* fuzz-out/corpus/ 2>/dev/null || true
for fixture in tests/persistence/fixtures/*.hex; do
  # Seed with the hand-written streams, turned into raw bytes.
  sed -e 's/#.*//' "$fixture" | python3 -c '
import re, sys
out = bytearray()
for tok in re.findall(r"\"[^\"]*\"|[0-9A-Fa-f]{2}", sys.stdin.read()):
    out += tok[1:-1].encode() if tok.startswith("\"") else bytes([int(tok, 16)])
sys.stdout.buffer.write(out)' > "fuzz-out/corpus/$(basename "$fixture" .hex).bin"
done
for target in build/fuzz/fuzz_*; do
  echo "== $(basename "$target") for ${budget}s"
  "$target" -max_total_time="$budget" -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix=fuzz-out/ fuzz-out/corpus
done
