#!/usr/bin/env bash
# Builds what "cmake --install" installs (the programs, the default data, the
# manual pages) with CMake's default generator, Unix Makefiles, as a user
# following the README does. Makefiles need a target-level dependency where a
# rule uses a file that a rule of another folder makes; Ninja, which the
# scripts use, does without, so only this build notices one missing.
#   check-default-generator.sh SOURCE_DIR BUILD_FOLDER
# The build folder is kept: a later run builds only what changed.
set -euo pipefail
source_dir=${1:?source folder}
build=${2:?build folder}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# No generator named: CMake's default, whatever the caller's environment prefers.
unset CMAKE_GENERATOR
# No optimisation and no debug information: the quickest build, and the rules
# are the same for every build type.
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" >"$build/build.log" 2>&1 || {
  tail -n 30 "$build/build.log" >&2
  echo "FAIL: the build with the default generator failed (log: $build/build.log)" >&2
  exit 1
}
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
for file in src/VelodrixDbSetup src/velodrix-db src/VelodrixDb.mdb gz/VelodrixDbSetup.1.gz gz/velodrix-db.1.gz; do
  [[ -f "$build/$file" ]] || { echo "FAIL: $generator built no $file" >&2; exit 1; }
done
echo "default generator ($generator): the programs, the default data and the manual pages built"
