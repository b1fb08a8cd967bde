#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR):
#   build.sh             everything: the programs, the tests and the benchmarks
#                        (build type $BUILD_TYPE, RelWithDebInfo by default)
#   build.sh --programs  only the two programs and the default-data database
#                        (scripts/run.sh). A new build folder is made without
#                        the tests and the benchmarks, which need more
#                        packages, and as a Release build (no debug
#                        information: the quickest); a folder that exists keeps
#                        its build type and what it builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

case "${1:-}" in
  "")
    switches=(-DBUILD_TESTING=ON -DVELODRIX_BUILD_BENCH=ON)
    type=${BUILD_TYPE:-RelWithDebInfo}
    targets=()
    ;;
  --programs)
    if [[ -f $build/CMakeCache.txt ]]; then
      switches=()
      type=${BUILD_TYPE:-}
    else
      switches=(-DBUILD_TESTING=OFF -DVELODRIX_BUILD_BENCH=OFF)
      type=${BUILD_TYPE:-Release}
    fi
    targets=(--target VelodrixDbSetup velodrix-db velodrix_default_data)
    ;;
  *) echo "usage: scripts/build.sh [--programs]" >&2; exit 2 ;;
esac

launcher=()
# ccache (when installed) shares compiled objects between build folders.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja ${type:+-DCMAKE_BUILD_TYPE=$type} \
  "${switches[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
