# Debian packages the project needs, sourced by run.sh, test.sh and tools/check_fresh_root.sh.
# The portable libraries and their unit tests (BLOCKEDIT_BACKEND=none) need only these.
portable_build_packages=(cmake g++ make pkg-config libpng-dev zlib1g-dev)
portable_test_packages=(libgtest-dev)
# The X11 backend: XCB, XKB through xkbcommon, and GTK's headers (GTK itself is loaded at the first
# dialog; its X11 header includes Xlib's). The Wayland backend: the client and cursor libraries,
# wayland-scanner with the protocols' descriptions, and libdecor.
build_packages=("${portable_build_packages[@]}" libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
                libgtk-3-dev libx11-dev libwayland-dev libwayland-bin wayland-protocols libdecor-0-dev)
# SDL2 is the blend test's independent oracle; xkb-data holds the layouts the key tests compile, and
# x11-xkb-utils the setxkbmap of the layout-change test.
test_packages=("${portable_test_packages[@]}" xvfb xauth x11-utils x11-xkb-utils xkb-data xdotool openbox imagemagick
               libx11-dev libxtst-dev libxdamage-dev libsdl2-dev
               clang-14 libclang-rt-14-dev valgrind)
# The Wayland window tests: a headless sway with grim for its pictures (Pillow reads them) and its
# XWayland, and mutter 43 headless, its pictures through PipeWire and GStreamer, driven over D-Bus
# (gdbus is libglib2.0-bin's); mutter draws with Mesa's software renderer, which its libraries only
# recommend. libdecor's cairo plugin draws the editor's title bar under mutter.
wayland_test_packages=(sway grim xwayland python3-pil mutter libegl-mesa0 libgl1-mesa-dri dbus-daemon libglib2.0-bin
                       pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
                       gstreamer1.0-plugins-good
                       python3-dbus python3-gi libdecor-0-plugin-1-cairo)
# Building the Debian package (dpkg-shlibdeps reads the programs, found by file) and checking it.
package_packages=(dpkg-dev file desktop-file-utils appstream lintian)
# The Windows programs, cross-built with mingw-w64 and run under Wine.
windows_build_packages=(g++-mingw-w64-x86-64-posix)
# Their installer, built with wixl and read back with msitools.
windows_installer_packages=(wixl msitools)
# lnkinfo reads the Start menu entry that the installer makes.
windows_test_packages=(wine wine64 liblnk-utils)
# The browser build, compiled with emscripten (stb_image decodes its images) and tested under node.
web_build_packages=(emscripten libstb-dev)
# The browser build's page, driven in Chromium over its DevTools protocol, in Firefox ESR over its
# own WebDriver BiDi and in WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb whose pointer
# xdotool moves; Pillow decodes their screenshots.
web_test_packages=(chromium firefox-esr webkit2gtk-driver xvfb xdotool python3-websocket python3-pil)
fresh_root_packages=(mmdebstrap)  # on the host that makes the fresh root
