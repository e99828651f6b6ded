#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=OFF >/dev/null
cmake --build build/play --target vorn -j"$(nproc)"
exec build/play/vorn "$@"
