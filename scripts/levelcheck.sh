#!/usr/bin/env bash
# The headless player's check of every level the runs list (tools/player/README.md):
# levelplayer built without sanitizers in its own folder (build-player), a contact
# sheet per run drawn, then every stored plan replayed, the par bounds, windows,
# pickups and difficulty orders checked, one level per run searched afresh (within
# a budget of candidates, not of time, so a loaded machine gives the same answer),
# and the report printed; then stage 1's hardcore run played through as one game.
# At 30 fps (graphics level 1, a physics step twice as long) it proves a sample: the
# first own level of each run. The full sweep, all five hardcore runs and every level
# at 30 fps too, is `levelplayer check --jobs 8 --hardcore all --fps30 all`.
#   scripts/levelcheck.sh [levelplayer check options]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# GCC 12 at -O2 takes the input queue's variant for uninitialised (a false
# positive the Debug test build never sees); it is not this check's business.
# This tree is CI's one built with CMake's default generator (Makefiles), all
# of it and in parallel: make runs each target's commands on their own, so a
# generated file with two producers, or a consumer without its target
# dependency, breaks here (the test tree builds with Ninja). A tree left
# from an earlier Ninja configuration is made afresh.
if grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' build-player/CMakeCache.txt; then
  echo "levelcheck.sh: build-player was a Ninja tree; configuring it afresh with Makefiles"
  rm -rf build-player
fi
# Line tables only (-g1): a crash in the check still gets its backtrace with
# files and lines, and GCC compiles an optimised file in about a quarter
# less time than with full debug information.
cmake -S . -B build-player -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBIT_TESTS=OFF -DTUMBIT_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
start=$SECONDS
cmake --build build-player -j "$jobs"
# A contact sheet per run with the plans' paths, to look at (build-player/player_sheets).
cmake --build build-player --target player_sheets >/dev/null
echo "== level check: its build took $((SECONDS - start)) s"
export SDL_AUDIODRIVER=dummy
exec ./build-player/tools/player/levelplayer check --jobs "$jobs" --search-sample --budget 20000 --hardcore 1 --fps30 sample "$@"
