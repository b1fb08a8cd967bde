#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR):
#   build.sh             everything: the programs, the tests and the benchmarks
#   build.sh --programs  only the two programs and the default-data database
#                        (scripts/run.sh); a new build folder is configured
#                        without the tests and the benchmarks, which need more
#                        packages, and one that has them keeps them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

case "${1:-}" in
  "")
    switches=(-DBUILD_TESTING=ON -DVELODRIX_BUILD_BENCH=ON)
    targets=()
    ;;
  --programs)
    switches=()
    [[ -f $build/CMakeCache.txt ]] || switches=(-DBUILD_TESTING=OFF -DVELODRIX_BUILD_BENCH=OFF)
    targets=(--target VelodrixDbSetup velodrix-db velodrix_default_data)
    ;;
  *) echo "usage: scripts/build.sh [--programs]" >&2; exit 2 ;;
esac

launcher=()
# ccache (when installed) shares compiled objects between build folders.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  "${switches[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
