# shellcheck shell=bash
# Builds one target of the Windows cross build in build-windows/, for tools/windows_zip.sh and
# tools/windows_msi.sh, after installing what the build needs and the packages named after it.
# Sourced in the checkout's top folder:
#   source tools/windows_build.sh && build_for_windows TARGET [PACKAGE...]
# The build-time tools run natively, so the native build in build/ is configured too. Folders that
# test.sh configured keep their settings; new ones leave the tests out.
build_for_windows() {
    local target=$1
    shift
    source tools/packages.sh
    tools/ensure_packages.sh "${build_packages[@]}" "${windows_build_packages[@]}" "$@"
    [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF >/dev/null
    cmake --build build --target host_tools -j"$(nproc)"
    [[ -f build-windows/CMakeCache.txt ]] ||
        cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
            -DBLOCKEDIT_HOST_BUILD="$PWD/build" -DBLOCKEDIT_TESTS=OFF >/dev/null
    cmake --build build-windows --target "$target" -j"$(nproc)"
}
