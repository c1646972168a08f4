#!/usr/bin/env bash
# Installs what is missing, builds everything (Release, in build/) and runs every test.
# Window tests start their own Xvfb servers; nothing depends on the caller's DISPLAY.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}" "${test_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j2
