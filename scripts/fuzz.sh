#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer; build-fuzz/, only the targets and
# the libraries they need) and runs each of them.
#
#   scripts/fuzz.sh                 every target for 30 s (what CI runs)
#   scripts/fuzz.sh 3600            every target for an hour
#   scripts/fuzz.sh --runs 1000000  every target for a million inputs
#   scripts/fuzz.sh 600 storeFiles  one target (the list is FUZZ_TARGETS in
#                                   fuzz/CMakeLists.txt)
#   FUZZ_PARALLEL=1 scripts/fuzz.sh ...   the targets side by side
#   scripts/fuzz.sh --build-only    configure and build, run nothing
#
# Each run starts from the committed seeds and regression inputs
# (fuzz/corpus, fuzz/regressions) plus what earlier runs kept in
# build-fuzz/corpus/<target>. A crash, a hang past 10 s, an input using more
# than 2 GB or allocating more than 512 MB at once is a finding: it is saved
# in build-fuzz/findings/<target>/ and the script fails. Fix it, then copy
# the input into fuzz/regressions/<target>/, where the normal test build
# replays it (the CTest tests fuzz_replay_<target>).
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=30)
build_only=
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
elif [ "${1:-}" = "--runs" ]; then
  limit=(-runs="$2")
  shift 2
elif [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$1")
  shift
fi
targets=("$@")
# Every target the build knows, from the one list in fuzz/CMakeLists.txt.
[ ${#targets[@]} -gt 0 ] || read -r -a targets < <(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no FUZZ_TARGETS in fuzz/CMakeLists.txt" >&2; exit 2; }

# clang alone links nothing here: libFuzzer and the sanitizer runtimes are a
# package of their own on Debian (libclang-rt-14-dev), which scripts/setup.sh
# installs. Say so before a long configure ends in a linker error.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing: install clang and libclang-rt-14-dev (bash scripts/setup.sh test does)" >&2
  exit 2
fi
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz.sh: clang++ cannot link a libFuzzer program with the sanitizers:" >&2
  sed 's/^/  /' "$probe/err" >&2
  echo "fuzz.sh: install libclang-rt-14-dev (libFuzzer and the sanitizer runtimes; bash scripts/setup.sh test does)" >&2
  exit 2
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
[ -f build-fuzz/build.ninja ] || cmake -S . -B build-fuzz -G Ninja -DTUMBIT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target fuzz -j "${JOBS:-$(nproc)}"
[ -z "$build_only" ] || exit 0

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
  local t=$1
  local corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$t ${limit[*]}"
  local start=$SECONDS
  ./build-fuzz/fuzz/fuzz_"$t" "${limit[@]}" -max_len=1048576 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" fuzz/corpus/"$t" fuzz/regressions/"$t" \
    >"build-fuzz/fuzz_$t.log" 2>&1 || {
    echo "fuzz_$t found a fault after $((SECONDS - start)) s: see build-fuzz/fuzz_$t.log and $findings/"
    tail -n 40 "build-fuzz/fuzz_$t.log"
    return 1
  }
  echo "fuzz_$t: $((SECONDS - start)) s, $(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/fuzz_$t.log" | grep -o '[0-9]*$') inputs, no finding"
}

status=0
if [ -n "${FUZZ_PARALLEL:-}" ]; then
  pids=()
  for t in "${targets[@]}"; do run "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run "$t" || status=1; done
fi
exit $status
