#!/usr/bin/env bash
# Installs the Debian package as a user would and takes it out again, as piuparts does: apt-get
# must pull in every library it needs from its Depends alone (no recommended packages), the
# installed blockedit must open its window on an Xvfb and open a file dialog in it (so GTK, loaded
# at run time, was found), blockedit-level must render a level, and after apt-get purge the
# machine must hold exactly the files it held before the install.
#
# Usage: tools/check_installed_package.sh PACKAGE.deb SAMPLE.lvl SAMPLE.png X_PROBE
#   SAMPLE.png is SAMPLE.lvl as blockedit-level renders it; X_PROBE is the window tests' look at
#   the X server (tests/x11), built with the package.
# Changes the machine it runs on (it installs Xvfb and what x_probe needs for good):
# tools/check_fresh_root.sh runs it in a throw-away Debian 12 root, as root.
set -euo pipefail

[[ $# -eq 4 ]] || { echo "usage: $0 PACKAGE.deb SAMPLE.lvl SAMPLE.png X_PROBE" >&2; exit 2; }
DEB=$(realpath "$1")
SAMPLE_LEVEL=$(realpath "$2")
SAMPLE_PICTURE=$(realpath "$3")
X_PROBE=$(realpath "$4")
readonly DEB SAMPLE_LEVEL SAMPLE_PICTURE X_PROBE
readonly DIALOG_TITLE="Select level:" TIMEOUT_S=20 TIMEOUT_MS=20000
WORK=$(mktemp -d /tmp/blockedit-installed.XXXXXX)
XVFB_PID="" EDITOR_PID=""

fail() {
    local log
    echo "FAIL: installed package: $*" >&2
    for log in "$WORK"/*.log "$WORK"/*.out; do
        [[ ! -s "$log" ]] || { echo "--- $(basename "$log"):"; cat "$log"; } >&2
    done
    exit 1
}
cleanup() {
    [[ -z "$EDITOR_PID" ]] || kill -KILL "$EDITOR_PID" 2>/dev/null || true
    [[ -z "$XVFB_PID" ]] || kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Waits up to TIMEOUT_S for a command to succeed.
wait_for() {
    local what=$1 tries
    shift
    for ((tries = TIMEOUT_S * 20; tries > 0; tries--)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "expected $what within $TIMEOUT_S s"
}

# Every file of the machine, apt's and dpkg's own records, caches and logs aside. Mounted file
# systems (/proc, /sys, /dev, /tmp) are not descended into. /var/lib/xkb is the X server's cache of
# compiled keymaps: the test's own Xvfb writes one there, and the keymap packages' scripts clear it.
files_of_machine() {
    find / -xdev \( -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /var/lib/xkb \) -prune -o -print | sort
}

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 "$@"
}


# The test's own tools first, and their X server running, so that the snapshot already has them.
apt_get update
apt_get install --no-install-recommends xvfb xauth x11-utils xdotool libx11-6 libxtst6 libxdamage1
mkdir -p "$WORK/home"
# -displayfd: the server takes a display number that no other server holds and writes it there.
Xvfb -displayfd 3 -fp built-ins -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for "Xvfb to choose its display" grep -q '[0-9]' "$WORK/display"
export DISPLAY=":$(tr -cd '0-9' <"$WORK/display")"
wait_for "Xvfb to answer on $DISPLAY" xdpyinfo
files_of_machine >"$WORK/files before"
dpkg-query -W -f='${Package} ${Status}\n' | sort >"$WORK/packages before"

started=$SECONDS
apt_get install --no-install-recommends "$DEB"
echo "== installed package: apt-get install took $((SECONDS - started)) s"
dpkg-query -W -f='${Status}\n' blockedit | grep -q 'install ok installed' || fail "blockedit is not installed"

# The level tool, as a user runs it from any folder.
(cd "$WORK" && blockedit-level render "$SAMPLE_LEVEL" sample.png) || fail "blockedit-level render failed"
cmp -s "$WORK/sample.png" "$SAMPLE_PICTURE" || fail "expected blockedit-level to render $SAMPLE_LEVEL as $SAMPLE_PICTURE"
echo "== installed package: $(blockedit-level --version) rendered $SAMPLE_LEVEL"

# The editor from the menu's command line, with a home of its own and a session bus address where
# nothing listens (so nothing starts one for it); L with the pointer over its window opens the
# chooser. A key that arrives before the first frame is dropped, as the window opens with no key
# held: L waits for the frames of the pulsing preview.
mkdir -m 700 "$WORK/runtime"
HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-session-bus" \
    NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory blockedit >"$WORK/editor.out" 2>&1 &
EDITOR_PID=$!
"$X_PROBE" wait-window blockedit "$TIMEOUT_MS" >/dev/null || fail "expected a viewable window named blockedit"
xdotool mousemove 640 512
"$X_PROBE" wait-frames blockedit 3 "$TIMEOUT_MS" || fail "expected the editor to draw frames"
"$X_PROBE" chord l
"$X_PROBE" wait-window "$DIALOG_TITLE" "$TIMEOUT_MS" >/dev/null ||
    fail "expected the file dialog \"$DIALOG_TITLE\" after L over the editor's window"
"$X_PROBE" wait-focus "$DIALOG_TITLE" "$TIMEOUT_MS" || fail "expected the file dialog to take the keyboard"
"$X_PROBE" chord Escape
"$X_PROBE" wait-transients blockedit 0 "$TIMEOUT_MS" >/dev/null || fail "expected the file dialog to close after Escape"
kill -TERM "$EDITOR_PID"
status=0
wait "$EDITOR_PID" || status=$?
EDITOR_PID=""
((status == 0)) || fail "expected the editor to end with status 0 on SIGTERM, saw $status"
echo "== installed package: blockedit opened its window and the file dialog on $DISPLAY"

dpkg-query -L blockedit >"$WORK/package files"
apt_get purge --autoremove blockedit
while IFS= read -r file; do
    [[ -d "$file" || ! -e "$file" ]] || fail "apt-get purge left $file behind"
done <"$WORK/package files"

# apt never removes a package of priority required or important by itself; anything else the
# install brought must have gone again.
dpkg-query -W -f='${Package} ${Status}\n' | sort >"$WORK/packages after"
while read -r package _; do
    priority=$(dpkg-query -W -f='${Priority}' "$package")
    [[ "$priority" == required || "$priority" == important ]] ||
        fail "apt-get purge --autoremove left $package ($priority), which the install brought"
    echo "== installed package: kept $package, of priority $priority, as apt does"
done < <(comm -13 "$WORK/packages before" "$WORK/packages after")

# Every file that is new is one of a package still installed, or one that Debian's piuparts also
# expects to stay: the machine id and account-file backups that the dependencies' scripts make,
# runtime folders, root's home, and folders without files that a dependency's purge leaves
# (systemd's /var/lib/private). Nothing of the machine's may be gone.
files_of_machine >"$WORK/files after"
comm -23 "$WORK/files before" "$WORK/files after" >"$WORK/files gone"
[[ ! -s "$WORK/files gone" ]] || fail "the install and purge took away these files: $(head -20 "$WORK/files gone")"
left=()
while read -r file; do
    [[ "$file" =~ ^/(run|root)(/|$)|^/etc/(machine-id|mtab|(passwd|group|shadow|gshadow)-)$ ]] && continue
    # dpkg knows the files of merged /usr folders by their old names, /bin/mount for /usr/bin/mount.
    dpkg-query -S "$file" >/dev/null 2>&1 || dpkg-query -S "${file#/usr}" >/dev/null 2>&1 && continue
    if [[ -d "$file" && ! -L "$file" && -z "$(find "$file" ! -type d -print -quit)" ]]; then
        echo "== installed package: a dependency's purge left the empty folder $file"
        continue
    fi
    left+=("$file")
done < <(comm -13 "$WORK/files before" "$WORK/files after")
((${#left[@]} == 0)) || fail "apt-get purge --autoremove left files of no installed package: ${left[*]:0:20}"
echo "PASS: installed package: installed, ran and purged without a trace"
