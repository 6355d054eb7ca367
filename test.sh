#!/usr/bin/env bash
# Installs what is missing, builds the debug build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test window
cmake --preset debug >/dev/null
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug -j"$(nproc)"
