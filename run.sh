#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build window bench
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target dyeworks
exec build/release/dyeworks "$@"
