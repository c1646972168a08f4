#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and packs them, with the README and the licence:
#   tools/windows_zip.sh   ->   build-windows/blockedit-<version>-windows-x86_64.zip
# The build-time tools run natively, so the native build in build/ is configured too.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}" "${windows_build_packages[@]}"

# Folders that test.sh configured keep their settings; new ones leave the tests out.
[[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build --target host_tools -j"$(nproc)"
[[ -f build-windows/CMakeCache.txt ]] ||
    cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DBLOCKEDIT_HOST_BUILD="$PWD/build" -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build-windows --target windows_zip -j"$(nproc)"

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
