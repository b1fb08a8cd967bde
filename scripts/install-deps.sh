#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, so a second run is quick.
#   install-deps.sh             everything the project builds, runs and tests with
#   install-deps.sh --programs  only what the two programs need to build and run
#                               (scripts/run.sh)
set -euo pipefail

# What the programs need to build and run: the compiler and CMake, Qt with
# its translations (the standard buttons in Dutch) and its SVG plugins (the
# window icon), SQLite and unixODBC.
programs=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libqt6svg6
  libsqlite3-dev
  unixodbc-dev
)

# What the tests, the sanitizer stage, the fuzzers, the benchmarks and the
# Debian package need as well.
tests=(
  sqlite3 unixodbc
  libgtest-dev libbenchmark-dev
  mariadb-server mariadb-client odbc-mariadb
  # FreeTDS's ODBC driver, which stands in for the driver named "SQL Server"
  tdsodbc
  xvfb x11-utils strace
  clang libclang-rt-14-dev llvm
  dpkg-dev lintian desktop-file-utils libxml2-utils shared-mime-info man-db
)

case "${1:-}" in
  "") packages=("${programs[@]}" "${tests[@]}") ;;
  --programs) packages=("${programs[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--programs]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  # The tests start a server of their own on a free port; a system-wide one that
  # the package may start is not used.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
