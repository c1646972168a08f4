#!/usr/bin/env bash
# Builds the Debian package of a configured build folder and checks it with Debian's own tools:
# the desktop entry with desktop-file-validate, the metainfo and the installed tree with
# appstreamcli, the package's fields, files and modes with dpkg-deb, and the whole with lintian,
# which must report no error. Prints the package's path last.
#
# Usage: tools/check_package.sh BUILD_DIR
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
BUILD=$1
fail() {
    echo "FAIL: package: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
entries=("$BUILD"/packaging/*.desktop)
[[ -n "$version" && ${#entries[@]} == 1 && -f "${entries[0]}" ]] ||
    fail "$BUILD is not a configured build of blockedit with its desktop entry"
app_id=$(basename "${entries[0]}" .desktop)

cmake --build "$BUILD" --target package -j"$(nproc)" >/dev/null
deb="$BUILD/blockedit_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "expected the package $deb"

desktop-file-validate "$BUILD/packaging/$app_id.desktop"
appstreamcli validate --no-net --explain "$BUILD/packaging/$app_id.metainfo.xml"

WORK=$(mktemp -d /tmp/blockedit-package.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
dpkg-deb --extract "$deb" "$WORK/tree"
appstreamcli validate-tree --no-net "$WORK/tree"

# Every file the install promises, the icons at their sizes.
for file in usr/bin/blockedit usr/bin/blockedit-level "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" usr/share/man/man1/blockedit.1.gz usr/share/man/man1/blockedit-level.1.gz \
    usr/share/doc/blockedit/README.md usr/share/doc/blockedit/copyright usr/share/doc/blockedit/changelog.gz; do
    [[ -f "$WORK/tree/$file" ]] || fail "expected /$file in the package"
done
for size in 16 32 48 64 128 256; do
    icon="$WORK/tree/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    [[ -f "$icon" ]] || fail "expected a ${size}x$size icon in the package"
    [[ "$(identify -format '%wx%h' "$icon")" == "${size}x$size" ]] || fail "expected the ${size}x$size icon to be ${size}x$size"
done

# Folders 0755, programs 0755, everything else 0644, all of root.
dpkg-deb --contents "$deb" | awk '
    $2 != "root/root" { print "not owned by root: " $0; bad = 1 }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "folder mode: " $0; bad = 1 }
    $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "program mode: " $0; bad = 1 }
    $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "file mode: " $0; bad = 1 }
    END { exit bad }' || fail "wrong owners or modes in $deb"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libxcb1 libxcb-xkb1 libxkbcommon0 libxkbcommon-x11-0 libpng16-16 libgtk-3-0 \
    libwayland-client0 libwayland-cursor0 libdecor-0-0 libdecor-0-plugin-1-cairo; do
    [[ ", $depends," == *", $library"[\ ,]* ]] || fail "expected $library among the dependencies, saw: $depends"
done
[[ "$depends" != *libsdl2* ]] || fail "expected no SDL2 among the dependencies, saw: $depends"
changelog_version=$(dpkg-parsechangelog --file packaging/changelog --show-field Version)
[[ "$changelog_version" == "$version" ]] ||
    fail "the changelog's newest entry is $changelog_version, the project's version $version"

lintian --fail-on error --info "$deb" || fail "lintian reports errors in $deb"
echo "$deb"
