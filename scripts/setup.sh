#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, configures and builds.
#   scripts/setup.sh run    build and start the game
#   scripts/setup.sh test   build (with sanitizers) and run the whole test suite, then the
#                           levels' check (scripts/levelcheck.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
shift || true

packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libepoxy-dev libx11-dev
  libegl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libbox2d-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libcairo2-dev liblua5.4-dev
  fonts-dejavu-core fonts-dotgothic16
)
# The fuzz targets are built with clang's libFuzzer (scripts/fuzz.sh). Debian 12's
# clang only recommends its runtimes (libFuzzer, the sanitizers), and recommends
# are not installed here, so they are named.
[ "$mode" = test ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBIT_TESTS=OFF -DTUMBIT_BENCH=OFF
    cmake --build build -j "$jobs"
    exec ./build/src/game/tumbit "$@"
    ;;
  test)
    # Each stage's time, printed as it ends and once more at the end (also when
    # a stage fails), so every CI log carries the figures.
    timings=()
    stage() {
      local name=$1 start=$SECONDS
      shift
      "$@"
      timings+=("$(printf '%-12s %5d s' "$name" $((SECONDS - start)))")
      echo "== $name took $((SECONDS - start)) s"
    }
    summary() {
      # A fuzz build still going beside a failed stage goes with it.
      [ -z "$fuzz_build" ] || kill -TERM -- -"$fuzz_build" 2>/dev/null || true
      echo "== stage times"
      printf '   %s\n' "${timings[@]}" "$(printf '%-12s %5d s' total "$SECONDS")"
    }
    fuzz_build=
    trap summary EXIT
    SECONDS=0
    # Line tables only (-g1): the sanitizers' reports keep their files and
    # lines, and the tree compiles about a tenth faster and links far less.
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTUMBIT_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
      "-DCMAKE_C_FLAGS_DEBUG=-g1"
    stage build cmake --build build-test -j "$jobs"
    export SDL_AUDIODRIVER=dummy
    # The leak checker is on in every program (cmake/asan_defaults.cpp, which
    # every program links, excuses the graphics driver's and the desktop
    # bus's libraries only): a leak in the game's code fails its test.
    export ASAN_OPTIONS=abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # With the leak checker on, a sanitized program starts itself once more
    # with this glibc setting unless it is already there (the reason is in
    # cmake/asan_defaults.cpp). Given here, the suite's two thousand
    # processes and the benchmarks start once each.
    sanitized_env=(GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.rtld.optional_static_tls=0")
    stage suite env "${sanitized_env[@]}" ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300
    fuzz_seconds=${TUMBIT_FUZZ_SECONDS:-20}
    # The fuzz targets' tree (clang) starts building now, beside the level
    # check and the benchmarks, at the lowest priority and half the jobs: it
    # takes the cores they leave idle (the check's last searches run alone)
    # and hardly slows them. It gets a process group of its own (job control
    # on for the one command), so that it can be stopped, but stays in this
    # session: the scheduler shares the processor fairly between sessions
    # first, and a niced build in a session of its own would take half.
    if [ "$fuzz_seconds" -gt 0 ]; then
      set -m
      nice -n 19 env JOBS=$(((jobs + 1) / 2)) bash scripts/fuzz.sh --build-only </dev/null >build-test/fuzz-build.log 2>&1 &
      fuzz_build=$!
      set +m
    fi
    # Every level the runs list, proved by the headless player; its report is in the output.
    JOBS="$jobs" stage "level check" bash scripts/levelcheck.sh
    # Every benchmark once, briefly, so that they keep working (figures fail nothing).
    stage benchmarks env "${sanitized_env[@]}" bash scripts/bench.sh build-test --quick
    # Every fuzz target for a bounded time (TUMBIT_FUZZ_SECONDS each; 0 skips).
    # The build beside the check stops where it is and the rest is built at
    # full width; a fault of that build shows again there.
    fuzz_stage() {
      kill -TERM -- -"$fuzz_build" 2>/dev/null || true
      wait "$fuzz_build" 2>/dev/null || true
      fuzz_build=
      FUZZ_PARALLEL=1 JOBS="$jobs" bash scripts/fuzz.sh "$fuzz_seconds"
    }
    if [ "$fuzz_seconds" -gt 0 ]; then
      stage fuzz fuzz_stage
    fi
    ;;
  *)
    echo "usage: $0 run|test [game options]" >&2
    exit 2
    ;;
esac
