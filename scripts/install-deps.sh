#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with.
# Only what is missing is installed, so a second run is quick.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3
  unixodbc-dev unixodbc
  libgtest-dev libbenchmark-dev
  mariadb-server mariadb-client odbc-mariadb
  # FreeTDS's ODBC driver, which stands in for the driver named "SQL Server"
  tdsodbc
  xvfb strace
  clang libclang-rt-14-dev llvm
  dpkg-dev lintian desktop-file-utils libxml2-utils shared-mime-info man-db
)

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
