#!/usr/bin/env bash
# Runs every benchmark of a build folder.
#   scripts/bench.sh [BUILD_DIR]          full runs (a Release build gives the figures)
#   scripts/bench.sh BUILD_DIR --quick    each once, briefly and side by side, so that they keep working (CI)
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
# Quick runs go side by side (their figures mean nothing, and each works in
# its own scratch folder), each one's output printed whole once all are done;
# full runs one after another, so that none disturbs another's figures.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
benches=()
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] && benches+=("$b")
done
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench.sh: no benchmarks in $dir/bench" >&2
  exit 1
fi
for b in "${benches[@]}"; do
  name=$(basename "$b")
  if [ "$quick" = "--quick" ]; then
    (timeout 600 "$b" "${args[@]}" >"$out/$name.log" 2>&1; echo $? >"$out/$name.rc") &
  else
    echo "== $name"
    timeout 600 "$b" "${args[@]}"
    echo $? >"$out/$name.rc"
  fi
done
wait
status=0
for b in "${benches[@]}"; do
  name=$(basename "$b")
  if [ "$quick" = "--quick" ]; then
    echo "== $name"
    cat "$out/$name.log"
  fi
  rc=$(cat "$out/$name.rc")
  if [ "$rc" -eq 77 ]; then
    echo "$name: no offscreen display here; its GL figures are left out"
  elif [ "$rc" -ne 0 ]; then
    echo "$name failed (status $rc)"
    status=1
  fi
done
exit $status
