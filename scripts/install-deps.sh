#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need (only what is missing).
set -euo pipefail
packages=(cmake g++ ninja-build ccache libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev libqt6opengl6-dev
          libgl-dev libglu1-mesa-dev libgl1-mesa-dri libjpeg-dev xvfb xauth clang libclang-rt-14-dev
          libembree-dev)  # libembree-dev: optional, only the shadow benchmark measures against it
# --list prints the names (scripts/check-deps.sh compares the build against them).
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
