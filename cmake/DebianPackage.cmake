# `cmake --build <build> --target package` makes blockedit_<version>_<arch>.deb of what the install
# rules place under /usr, with CPack's DEB generator.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME blockedit)
set(CPACK_PACKAGE_VENDOR "The blockedit authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for a grid-based block puzzle")
# The extended description: CPack indents it and writes its empty lines as " .".
set(CPACK_PACKAGE_DESCRIPTION
    "blockedit builds levels for a grid-based block puzzle. One window shows the
14 by 10 level grid; pick one of 37 block kinds, see it as a pulsing
translucent preview under the mouse, and paint it onto the grid. Placing a
block evicts whatever it overlaps.

Levels are loaded and saved through the desktop's file dialog as files of
exactly 564 bytes, and a save replaces the old file only once the new one is
whole on disk. The blockedit-level command renders, checks and prints level
files without a display.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The blockedit authors <blockedit@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)  # "games" is for programs in /usr/games
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BLOCKEDIT_HOMEPAGE})
# The libraries the programs link come from dpkg-shlibdeps; GTK 3 is opened with dlopen at the
# first dialog, and libdecor opens its plugin, which draws the Wayland window's title bar where the
# compositor draws none (GNOME's), with dlopen too: dpkg-shlibdeps sees neither.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgtk-3-0, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
