#!/usr/bin/env bash
# The headless player's check of every level the runs list (tools/player/README.md):
# levelplayer built without sanitizers in its own folder (build-player), then every
# stored plan replayed, the par bounds, windows, pickups and difficulty orders checked,
# one level per run searched afresh, and the report printed.
#   scripts/levelcheck.sh [levelplayer check options]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake -S . -B build-player -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUMBIT_TESTS=OFF -DTUMBIT_BENCH=OFF >/dev/null
cmake --build build-player -j "$jobs" --target levelplayer
export SDL_AUDIODRIVER=dummy
exec ./build-player/tools/player/levelplayer check --jobs "$jobs" --search-sample --seconds 120 "$@"
