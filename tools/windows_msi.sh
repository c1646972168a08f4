#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and their installer with Debian's wixl:
#   tools/windows_msi.sh   ->   build-windows/blockedit-<version>-windows-x86_64.msi
# The package installs the two programs, the licence and the README in Program Files\blockedit,
# with a Start menu entry and an Add or Remove Programs entry (packaging/windows/blockedit.wxs).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/windows_build.sh
source tools/windows_build.sh
build_for_windows windows_msi "${windows_installer_packages[@]}"

msi=$(ls build-windows/blockedit-*-windows-x86_64.msi)
# Exactly the two programs, the licence and the README, in the install folder.
expected=$(printf '%s\n' blockedit/blockedit.exe blockedit/blockedit-level.exe blockedit/LICENSE.txt blockedit/README.txt | sort)
listing=$(msiextract --list "$msi" | sort)
[[ "$listing" == "$expected" ]] || { printf '%s holds:\n%s\nexpected:\n%s\n' "$msi" "$listing" "$expected" >&2; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
msiextract --directory "$unpacked" "$msi" >/dev/null
for program in blockedit.exe blockedit-level.exe; do
    [[ "$(head -c 2 "$unpacked/blockedit/$program")" == MZ ]] || { echo "$msi: $program is no Windows program" >&2; exit 1; }
done
echo "$msi"
