#!/usr/bin/env bash
# Builds the browser build as a static site, with Debian's emscripten:
#   tools/web_site.sh   ->   build-web/site/
# Any static web server can serve the folder; the build-time tools run natively, so the native
# build in build/ is configured too.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}" "${web_build_packages[@]}"
source tools/web_env.sh

# Folders that test.sh configured keep their settings; new ones leave the tests out.
[[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build --target host_tools -j"$(nproc)"
[[ -f build-web/CMakeCache.txt ]] ||
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_HOST_BUILD="$PWD/build" \
        -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build-web --target web_site -j"$(nproc)"
echo build-web/site
