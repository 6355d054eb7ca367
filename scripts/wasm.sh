#!/usr/bin/env bash
# The WebAssembly build: the headless game compiled by Emscripten and run
# under node, where it reads scripts and keeps its data folder on the real
# file system like the native one.
#   scripts/wasm.sh build          install Emscripten if missing, configure and build
#   scripts/wasm.sh run ARGS...    run the built game, e.g. run --headless --script FILE
#   scripts/wasm.sh tool NAME ARGS...  run another program of the build (dyeworks_number_texts)
# The build folder is build/wasm-node, or DYEWORKS_WASM_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${DYEWORKS_WASM_BUILD:-build/wasm-node}

node_run() {
  # Node 18 and later have a fetch of their own that Emscripten's loader
  # takes for a browser's, and fails on a file path.
  exec node --no-experimental-fetch "$@"
}

case "${1:-}" in
  build)
    scripts/deps.sh wasm
    cmake --preset wasm-node -B "$dir" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
    ;;
  run)
    shift
    node_run "$dir/dyeworks.js" "$@"
    ;;
  tool)
    name=${2:?scripts/wasm.sh tool NAME}
    shift 2
    node_run "$dir/$name.js" "$@"
    ;;
  *)
    echo "usage: scripts/wasm.sh build | run ARGS... | tool NAME ARGS..." >&2
    exit 2
    ;;
esac
