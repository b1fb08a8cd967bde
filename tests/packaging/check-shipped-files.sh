#!/usr/bin/env bash
# Checks the files the package ships for the desktop: the desktop entry, the
# MIME type of the .edf command files, the icons and the manual pages, first as
# sources, then as "cmake --install" lays them out.
#   check-shipped-files.sh SOURCE_DIR BUILD_DIR INSTALL_PREFIX
set -euo pipefail
source_dir=${1:?source folder}
build_dir=${2:?build folder}
prefix=${3:?install prefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Sources: a valid desktop entry, well-formed XML.
desktop_entry="$source_dir/resources/desktop/nl.velodrix.DbSetup.desktop"
desktop-file-validate "$desktop_entry" || fail "desktop-file-validate $desktop_entry"
for xml in "$source_dir"/resources/mime/*.xml "$source_dir"/resources/icons/*.svg; do
  xmllint --noout "$xml" || fail "xmllint $xml"
done

# The installed tree.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build_dir" >/dev/null
root="$stage$prefix"
share="$root/share"
expected=(
  bin/VelodrixDbSetup
  bin/velodrix-db
  share/velodrix/VelodrixDb.mdb
  share/mime/packages/velodrix-command.xml
  share/applications/nl.velodrix.DbSetup.desktop
  share/icons/hicolor/scalable/apps/nl.velodrix.DbSetup.svg
  share/icons/hicolor/scalable/mimetypes/application-x-velodrix-command.svg
  share/man/man1/VelodrixDbSetup.1.gz
  share/man/man1/velodrix-db.1.gz
  share/bash-completion/completions/velodrix-db
  share/doc/velodrix-dbsetup/copyright
  share/doc/velodrix-dbsetup/changelog.gz
)
for file in "${expected[@]}"; do
  [[ -f "$root/$file" ]] || fail "not installed: $prefix/$file"
done

# Nothing else is installed (no static library, no tests, no headers).
unexpected=$(cd "$root" && find . -type f | sed 's|^\./||' | sort |
  grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[[ -z "$unexpected" ]] || fail "installed but not expected: $unexpected"

# The MIME database built from the shipped type gives "*.edf" that type, and the
# type's icon is the one installed.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$share/mime/packages/velodrix-command.xml" "$mime/packages/"
XDG_DATA_HOME="$work" update-mime-database "$mime" || fail "update-mime-database"
grep -qxF '50:application/x-velodrix-command:*.edf' "$mime/globs2" ||
  fail "*.edf is not application/x-velodrix-command in globs2"
type_icon=$(tr '/' '-' <<<"application/x-velodrix-command")
[[ -f "$share/icons/hicolor/scalable/mimetypes/$type_icon.svg" ]] || fail "no icon $type_icon for the type"

# The installed desktop entry is valid, starts the installed program and names
# an installed icon.
installed_entry="$share/applications/nl.velodrix.DbSetup.desktop"
desktop-file-validate "$installed_entry" || fail "desktop-file-validate $installed_entry"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$installed_entry")
[[ -x "$root/bin/$exec_program" ]] || fail "Exec=$exec_program is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$installed_entry")
[[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "Icon=$icon is not installed"

# Manual pages: compressed without name or time stamp, formatted without a
# warning, carrying the version and the installed data folder.
version=$(sed -n 's/^project(VelodrixDbSetup VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
for page in "$share"/man/man1/*.1.gz; do
  gzip -t "$page" || fail "gzip -t $page"
  [[ $(od -An -tx1 -j4 -N4 "$page" | tr -d ' ') == 00000000 ]] || fail "$page carries a time stamp"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
  [[ -z "$warnings" ]] || fail "man warnings in $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  grep -qF "$version" <<<"$text" || fail "$page does not name version $version"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/VelodrixDbSetup.1.gz" 2>/dev/null)
grep -qF "$prefix/share/velodrix/VelodrixDb.mdb" <<<"$text" || fail "the manual page does not name the installed data folder"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "shipped files: all checks passed"
