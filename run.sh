#!/usr/bin/env bash
# Installs what is missing, builds the editor (Release, in build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
tools/ensure_packages.sh "${build_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build --target blockedit -j"$(nproc)"
exec build/blockedit
