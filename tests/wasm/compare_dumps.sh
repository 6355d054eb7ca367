#!/usr/bin/env bash
# The headless game compiled to wasm and run under node must play seeded
# scripts exactly as the native build does: the same dumps, messages and exit
# status, and the same files left in its data folder, byte for byte. Played:
# the tutorial (a first start), the game it leaves resumed in a second run
# and a third, slides each way and the pause dialog, and a classic game to
# its end (its moves found by a simple player on the native build), then
# the replays all those runs recorded. Also
# compared: the number texts of a fixed set of floats and doubles, which the
# wasm build writes and reads with its own code. Last, the HTTP client's
# fetch back end is tried against a loopback server.
#
#   tests/wasm/compare_dumps.sh [NATIVE_BUILD_DIR]
#
# NATIVE_BUILD_DIR is a configured native build (default build/debug); the
# two programs needed are built in it. The wasm build is made with
# scripts/wasm.sh build. The game's online checks are pointed at a closed
# loopback port, so nothing leaves the machine and both fail alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
native_dir=${1:-build/debug}
wasm_dir=${DYEWORKS_WASM_BUILD:-build/wasm-node}
[[ -f "$native_dir/CMakeCache.txt" ]] || cmake --preset debug -B "$native_dir" >/dev/null
cmake --build "$native_dir" --target dyeworks dyeworks_number_texts -j"$(nproc)" >/dev/null
DYEWORKS_WASM_BUILD=$wasm_dir scripts/wasm.sh build >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/native" "$work/wasm"
urls=(--ping-url http://127.0.0.1:9/ --service-url http://127.0.0.1:9)
passed=0
failed=0

game() {  # BUILD ARGS...: the game of that build, run in that build's folder
  local build=$1
  shift
  if [[ $build == native ]]; then
    # The wasm build sees Emscripten's own environment, whose language is
    # C.UTF-8, not the host's; the native run is given the same.
    (cd "$work/native" && env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$root/$native_dir/dyeworks" "$@")
  else
    (cd "$work/wasm" && node --no-experimental-fetch "$root/$wasm_dir/dyeworks.js" "$@")
  fi
}

# Every card type already explained, so no explanation pauses a script
# where it does not expect one; "later" also has the tutorial behind it.
prefs() {  # FOLDER first|later
  mkdir -p "$1"
  {
    echo "dyeworks-prefs 1"
    [[ $2 == later ]] && printf 'i\tTutorial Started\t1\n'
    for type in OBSTACLE HEAVY BOMB STRIPE_H STRIPE_V; do printf 'i\tBLOCK TYPE REVEAL - %s\t1\n' "$type"; done
    echo "end $([[ $2 == later ]] && echo 6 || echo 5)"
  } >"$1/prefs.txt"
}

report() {  # NAME PROBLEM|""
  if [[ -z $2 ]]; then
    passed=$((passed + 1))
    echo "same: $1"
  else
    failed=$((failed + 1))
    echo "DIFFERENT: $1: $2"
  fi
}

# The lock file holds the process id, and a replay's name the time it was
# recorded, which are no part of the game: replays are compared in order.
same_folders() {  # NATIVE WASM
  diff -r -x .lock -x replays "$1" "$2" >/dev/null || return 1
  local a=() b=() i
  [[ -d $1/replays ]] && mapfile -t a < <(ls "$1/replays")
  [[ -d $2/replays ]] && mapfile -t b < <(ls "$2/replays")
  [[ ${#a[@]} == "${#b[@]}" ]] || return 1
  for i in "${!a[@]}"; do cmp -s "$1/replays/${a[$i]}" "$2/replays/${b[$i]}" || return 1; done
}

# NAME SEED DATA SCRIPT: plays SCRIPT on both builds with data folder DATA
# (kept from one scenario to the next) and compares all they leave.
play() {
  local name=$1 seed=$2 data=$3 script=$4 build problem=""
  for build in native wasm; do
    set +e
    game "$build" --headless --seed "$seed" --data-dir "$data" "${urls[@]}" --script "$script" \
      >"$work/$build/$name.out" 2>"$work/$build/$name.err"
    echo $? >"$work/$build/$name.status"
    set -e
  done
  local part
  for part in status out err; do
    if ! cmp -s "$work/native/$name.$part" "$work/wasm/$name.$part"; then
      problem+="$part differs; "
      diff "$work/native/$name.$part" "$work/wasm/$name.$part" | head -c 2000 >&2 || true
    fi
  done
  [[ $(cat "$work/native/$name.status") == 0 ]] || problem+="the native run failed ($(head -c 300 "$work/native/$name.err")); "
  [[ -s "$work/native/$name.out" ]] || problem+="no dumps; "
  same_folders "$work/native/$data" "$work/wasm/$data" || problem+="the data folders differ; "
  report "$name ($(wc -l <"$work/native/$name.out") dumps)" "$problem"
}

for build in native wasm; do
  prefs "$work/$build/first" first
  prefs "$work/$build/later" later
done

grep -v '^screenshot' docs/journey-first-start.script >"$work/tutorial.script"
cat docs/journey-next-start.script tests/wasm/scripts/slides.script >"$work/resume.script"
play tutorial 5 first "$work/tutorial.script"
play resume-and-slides 5 first "$work/resume.script"
play resume-again 5 first "$root/docs/journey-next-start.script"

prefs "$work/player" later
python3 tests/wasm/play_to_game_over.py "$root/$native_dir/dyeworks" "$work/player" 21 "$work/game-over.script" \
  "${urls[@]}" 2>/dev/null
play game-over 21 later "$work/game-over.script"
grep -q '"state":"GAME_OVER"' "$work/native/game-over.out" || report "game over reached" "no GAME_OVER dump"

# Every run above recorded a replay into its data folder; each is played
# back by both builds (in a throw-away folder of a random name, masked).
n=0
for replay in "$work"/native/{first,later}/replays/*.replay; do
  [[ -e $replay ]] || continue
  n=$((n + 1))
  problem=""
  for build in native wasm; do
    set +e
    game "$build" --replay "$replay" --headless >"$work/$build/replay$n.out" 2>"$work/$build/replay$n.raw"
    echo $? >"$work/$build/replay$n.status"
    set -e
    sed 's/dyeworks-replay-[A-Za-z0-9]*/dyeworks-replay-X/g' "$work/$build/replay$n.raw" >"$work/$build/replay$n.err"
  done
  for part in status out err; do
    cmp -s "$work/native/replay$n.$part" "$work/wasm/replay$n.$part" || problem+="$part differs; "
  done
  [[ $(cat "$work/native/replay$n.status") == 0 ]] || problem+="the native replay failed; "
  report "replay of $(basename "$(dirname "$(dirname "$replay")")")/$(basename "$replay")" "$problem"
done

"$native_dir/dyeworks_number_texts" >"$work/native/numbers.txt"
node --no-experimental-fetch "$wasm_dir/dyeworks_number_texts.js" >"$work/wasm/numbers.txt"
if cmp -s "$work/native/numbers.txt" "$work/wasm/numbers.txt"; then
  report "number texts ($(wc -l <"$work/native/numbers.txt") values)" ""
else
  report "number texts" "$(diff "$work/native/numbers.txt" "$work/wasm/numbers.txt" | head -5 | tr '\n' ' ')"
fi

# The fetch back end under node, against a loopback server, with a
# stand-in XMLHttpRequest (node has none) and AddressSanitizer.
coproc server { python3 tests/wasm/http_check_server.py; }
read -r port <&"${server[0]}"
if node --no-experimental-fetch "$wasm_dir/dyeworks_http_check.js" "$port" >"$work/http.out" 2>&1; then
  report "the HTTP client's fetch back end ($(grep -c '^ok' "$work/http.out") checks)" ""
else
  report "the HTTP client's fetch back end" "$(grep -v '^ok' "$work/http.out" | head -20 | tr '\n' ' ')"
fi
exec {server[1]}>&-
wait "$server_PID" 2>/dev/null || true

echo "wasm: $passed passed, $failed failed"
[[ $failed == 0 ]]
