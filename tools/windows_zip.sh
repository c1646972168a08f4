#!/usr/bin/env bash
# Builds the Windows programs with mingw-w64 and packs them, with the README and the licence:
#   tools/windows_zip.sh   ->   build-windows/blockedit-<version>-windows-x86_64.zip
# The image generator runs natively, so the native build in build/ is configured too.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}" "${windows_build_packages[@]}"

# Folders that test.sh configured keep their settings; new ones leave the tests out.
[[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build --target make_images -j"$(nproc)"
[[ -f build-windows/CMakeCache.txt ]] ||
    cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DBLOCKEDIT_HOST_BUILD="$PWD/build" -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build-windows --target windows_zip -j"$(nproc)"

zip=$(ls build-windows/blockedit-*-windows-x86_64.zip)
folder=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip")
for file in blockedit.exe blockedit-level.exe README.md LICENSE; do
    grep -qx "$folder/$file" <<<"$listing" || { echo "$zip lacks $folder/$file" >&2; exit 1; }
done
echo "$zip"
