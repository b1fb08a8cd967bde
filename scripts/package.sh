#!/usr/bin/env bash
# Builds the Debian package into build-package/ (or $PACKAGE_DIR) and runs
# lintian over it. Install it with: sudo apt-get install ./build-package/*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_DIR:-$root/build-package}

"$root/scripts/install-deps.sh"

# The distribution's compiler and linker flags (fortified functions, stack
# protector, read-only relocations bound at start), as its own packages are
# built with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DBUILD_TESTING=OFF -DVELODRIX_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
package=$(ls "$build"/*.deb)

echo "lintian $package:"
lintian --display-info "$package"
echo "Built $package"
