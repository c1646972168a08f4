#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and packs them, with the README and the licence:
#   tools/windows_zip.sh   ->   build-windows/blockedit-<version>-windows-x86_64.zip
# The build-time tools run natively, so the native build in build/ is configured too.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/windows_build.sh
source tools/windows_build.sh
build_for_windows windows_zip

zip=$(ls build-windows/blockedit-*-windows-x86_64.zip)
folder=$(basename "$zip" .zip)
# Exactly the two programs, the README and the licence, in one folder named as the zip.
expected=$(printf '%s\n' "$folder/" "$folder/blockedit.exe" "$folder/blockedit-level.exe" "$folder/README.md" \
    "$folder/LICENSE" | sort)
listing=$(cmake -E tar tf "$zip" | sort)
[[ "$listing" == "$expected" ]] || { printf '%s holds:\n%s\nexpected:\n%s\n' "$zip" "$listing" "$expected" >&2; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip")
for program in blockedit.exe blockedit-level.exe; do
    [[ "$(head -c 2 "$unpacked/$folder/$program")" == MZ ]] || { echo "$zip: $program is no Windows program" >&2; exit 1; }
done
echo "$zip"
