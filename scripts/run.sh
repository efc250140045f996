#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the sample map.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/divudire ]; then
  exec bash scripts/start-editor.sh "$@"
fi
exec build/bin/divudire-cli info data/maps/sample.map
