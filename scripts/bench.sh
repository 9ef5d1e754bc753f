#!/usr/bin/env bash
# Runs every benchmark of a build folder.
#   scripts/bench.sh [BUILD_DIR]          full runs (a Release build gives the figures)
#   scripts/bench.sh BUILD_DIR --quick    each once, briefly, so that they keep working (CI)
# Figures never fail anything: a benchmark fails the script only when it
# crashes or cannot run at all. Without an offscreen display the GL
# benchmarks say so and are left out.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
quick=${2:-}
args=()
[ "$quick" = "--quick" ] && args=(--benchmark_min_time=0.001) && export TUMBIT_BENCH_QUICK=1
export SDL_AUDIODRIVER=dummy
# As in the test suite: Mesa and SDL keep allocations until exit on purpose.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  timeout 600 "$b" "${args[@]}"
  rc=$?
  if [ $rc -ge 124 ]; then
    echo "$(basename "$b") crashed or hung (status $rc)"
    status=1
  elif [ $rc -ne 0 ]; then
    echo "$(basename "$b") could not run here (status $rc)"
  fi
done
exit $status
