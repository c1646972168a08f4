# Debian packages the project needs, sourced by run.sh, test.sh and tools/check_fresh_root.sh.
# The portable libraries and their unit tests (BLOCKEDIT_BACKEND=none) need only these.
portable_build_packages=(cmake g++ make pkg-config libpng-dev zlib1g-dev)
portable_test_packages=(libgtest-dev)
build_packages=("${portable_build_packages[@]}" libsdl2-dev libgtk-3-dev libx11-dev libx11-xcb-dev)
test_packages=("${portable_test_packages[@]}" xvfb xauth x11-utils xdotool openbox imagemagick libx11-dev libxtst-dev libxdamage-dev
               clang-14 libclang-rt-14-dev valgrind)
# Building the Debian package (dpkg-shlibdeps reads the programs, found by file) and checking it.
package_packages=(dpkg-dev file desktop-file-utils appstream lintian)
# The Windows programs, cross-built with mingw-w64 and run under Wine.
windows_build_packages=(g++-mingw-w64-x86-64-posix)
windows_test_packages=(wine wine64)
# The browser build, compiled with emscripten (stb_image decodes its images) and tested under node.
web_build_packages=(emscripten libstb-dev)
# The browser build's page, driven in Chromium over its DevTools protocol, in Firefox ESR over its
# own WebDriver BiDi and in WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb whose pointer
# xdotool moves; Pillow decodes their screenshots.
web_test_packages=(chromium firefox-esr webkit2gtk-driver xvfb xdotool python3-websocket python3-pil)
fresh_root_packages=(mmdebstrap)  # on the host that makes the fresh root
