#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   build/           Release, the binary run.sh starts: unit, X11 backend and window tests (Xvfb),
#                    the Wayland window tests (headless sway and mutter),
#                    then its Debian package, checked by desktop-file-validate, appstreamcli and
#                    lintian
#   build-windows/   the Windows programs, cross-built with mingw-w64: unit tests and a window
#                    test under Wine, the window compared with the Linux editor's; their installer
#                    installed, started, upgraded, refused as a downgrade and removed under Wine
#   build-web/       the browser build with emscripten, its site in build-web/site: unit tests
#                    under node, and the page in Chromium, Firefox and WebKitGTK against the Linux
#                    drawing
#   build-sanitize/  clang with ASan, UBSan and LeakSanitizer: unit and X11 backend tests, and
#                    the level-file fuzzer over its seeds and for a minute
# Window tests start their own Xvfb servers and Wayland compositors; nothing depends on the
# caller's DISPLAY or WAYLAND_DISPLAY. Last, no process that the run started may be left.
set -euo pipefail
cd "$(dirname "$0")"
# Every process of the run inherits this mark, by which the last step finds any that is left.
export BLOCKEDIT_TEST_RUN="$$.$(date +%s%N)"
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}" "${test_packages[@]}" "${wayland_test_packages[@]}" "${package_packages[@]}" \
    "${windows_build_packages[@]}" "${windows_installer_packages[@]}" "${windows_test_packages[@]}" \
    "${web_build_packages[@]}" "${web_test_packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=ON -DBLOCKEDIT_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j2
tools/check_package.sh build

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DBLOCKEDIT_HOST_BUILD="$PWD/build" -DBLOCKEDIT_TESTS=ON -DBLOCKEDIT_WERROR=ON >/dev/null
cmake --build build-windows -j"$(nproc)"
tools/wine_prefix.sh build-windows/wine-prefix          # for the unit tests
tools/wine_prefix.sh build-windows/wine-prefix-display  # for the window test (it needs a display)
tools/wine_prefix.sh build-windows/wine-prefix-display-200 192  # the window test on a desktop at 200 %
tools/wine_prefix.sh build-windows/wine-prefix-msi    # copied afresh by each of the installer's tests
ctest --test-dir build-windows --output-on-failure -j2

source tools/web_env.sh
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_HOST_BUILD="$PWD/build" \
    -DBLOCKEDIT_TESTS=ON -DBLOCKEDIT_WERROR=ON >/dev/null
cmake --build build-web -j"$(nproc)"
ctest --test-dir build-web --output-on-failure -j4  # the three browsers side by side

CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBLOCKEDIT_TESTS=ON -DBLOCKEDIT_SANITIZE=ON -DBLOCKEDIT_FUZZ=ON -DBLOCKEDIT_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j2 -LE 'display|wayland'

tools/check_nothing_left.sh
