#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are
# missing. Usage: scripts/deps.sh GROUP...   (groups: build test bench window fuzz xvfb server wasm web browser)
set -euo pipefail

declare -A GROUPS_PKGS=(
  [build]="cmake g++ make pkg-config libcurl4-openssl-dev libstb-dev"
  [test]="libgtest-dev libgmock-dev openssl"
  [bench]="libbenchmark-dev wrk nginx linux-perf"
  [xvfb]="xvfb xauth"
  [fuzz]="clang libclang-rt-14-dev python3"
  [server]="libsqlite3-dev libpqxx-dev postgresql libcpp-httplib-dev nlohmann-json3-dev"
  [window]="libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core fonts-quicksand libpng-dev"
  [wasm]="emscripten cmake make libstb-dev"
  [web]="emscripten cmake make libstb-dev fonts-dejavu-core fonts-quicksand"
  [browser]="chromium nodejs"
)

wanted=()
for group in "$@"; do
  if [[ -z "${GROUPS_PKGS[$group]+set}" ]]; then
    echo "deps.sh: unknown package group '$group'" >&2
    exit 2
  fi
  for pkg in ${GROUPS_PKGS[$group]}; do wanted+=("$pkg"); done
done

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests drive Debian's chromium with playwright-core, from the npm
# registry at the version its lock file pins (it downloads no browser).
if [[ " $* " == *" browser "* ]]; then
  web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  installed="$web_tests/node_modules/.package-lock.json"
  if [[ ! -f $installed || $web_tests/package-lock.json -nt $installed ]]; then
    echo "Installing the browser tests' node modules"
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
