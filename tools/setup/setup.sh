#!/usr/bin/env bash
# Installs, idempotently, everything the host needs to build, run and test on Debian.
# Debian packages through apt (as root, or through sudo); the TypeScript compiler through npm,
# pinned in game/package.json and installed into game/node_modules.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git curl
  libgtest-dev libgmock-dev libbenchmark-dev
  duktape-dev zlib1g-dev libwebp-dev liblzma-dev libcurl4-openssl-dev libfreetype-dev
  nlohmann-json3-dev libssl-dev libcpp-httplib-dev libsdl2-dev libzxing-dev
  libstb-dev libpng-dev libjpeg-dev fonts-wqy-microhei fonts-dejavu-core xvfb libcli11-dev
  nginx-light
  clang libclang-rt-14-dev
)
# Node.js with npm may come from elsewhere than Debian's packages; only add them when absent.
if ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # nginx is here only for the tests, which start it themselves on a loopback port: the
  # system service its package may have started (on every interface) is stopped and disabled.
  if printf '%s\n' "${missing[@]}" | grep -q '^nginx' && command -v systemctl >/dev/null 2>&1 &&
     [ -d /run/systemd/system ]; then
    "${sudo_cmd[@]}" systemctl disable --now nginx >/dev/null 2>&1 || true
  fi
fi

# The TypeScript compiler, pinned by game/package-lock.json.
if [ -f "$here/game/package.json" ]; then
  if [ ! -x "$here/game/node_modules/.bin/tsc" ]; then
    echo "setup: installing the TypeScript compiler"
    (cd "$here/game" && npm ci --no-audit --no-fund --silent 2>/dev/null || npm install --no-audit --no-fund --silent)
  fi
fi
