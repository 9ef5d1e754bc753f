#!/usr/bin/env bash
# Runs every benchmark of a build folder.
#   scripts/bench.sh [BUILD_DIR]          full runs (a Release build gives the figures)
#   scripts/bench.sh BUILD_DIR --quick    each once, briefly, so that they keep working (CI)
# Figures never fail anything, but a benchmark that fails (any exit status
# but 0) fails the script: one that cannot reach what it measures gives no
# figures. The one exception is status 77 (bench/benchReport.h), which a
# benchmark uses only when its figures need an offscreen display and there
# is none: that is reported and left out.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
quick=${2:-}
args=()
[ "$quick" = "--quick" ] && args=(--benchmark_min_time=0.001) && export TUMBIT_BENCH_QUICK=1
export SDL_AUDIODRIVER=dummy
# In a sanitizer build the leak checker follows ASAN_OPTIONS, as in the test
# suite; the graphics driver's own leaks are excused (cmake/asan_defaults.cpp).
status=0
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  timeout 600 "$b" "${args[@]}"
  rc=$?
  if [ $rc -eq 77 ]; then
    echo "$(basename "$b"): no offscreen display here; its GL figures are left out"
  elif [ $rc -ne 0 ]; then
    echo "$(basename "$b") failed (status $rc)"
    status=1
  fi
done
exit $status
