#!/usr/bin/env bash
# Runs the README's commands on a fresh Debian 12, as a new machine would: a root made by
# mmdebstrap from this host's apt sources, holding a clone of the committed HEAD. There the
# portable libraries and unit tests must build and pass with only their own packages (no XCB or
# GTK development packages), then ./run.sh must install and build with no display (the editor
# then refuses to start), tools/windows_zip.sh, tools/windows_msi.sh and tools/web_site.sh must
# build the zip, the installer and the site on what ./run.sh left, ./test.sh must pass, tools/check_documented_commands.sh must run the README's other commands, and
# ./run.sh must open the editor's window on an Xvfb. A package the scripts need but do not install fails here, however complete this host is.
# Last, the Debian package that ./test.sh built there goes into a second fresh root, where
# tools/check_installed_package.sh installs it with apt-get, runs it and purges it again.
#
# Needs root (mount, chroot) and the package archive; takes about 30 minutes. Every exit path,
# a failure or Ctrl+C included, stops what runs in the root, unmounts it and removes it.
set -euo pipefail

cd "$(dirname "$0")/.."
source tools/packages.sh

fail() {
    echo "FAIL: fresh root: $*" >&2
    exit 1
}

[[ $(id -u) == 0 ]] || fail "needs root, to mount file systems in the new root and chroot into it"

# The archive as this host reaches it, so no mirror is named here.
if [[ -s /etc/apt/sources.list.d/debian.sources ]]; then
    readonly APT_SOURCES=/etc/apt/sources.list.d/debian.sources
elif [[ -s /etc/apt/sources.list ]]; then
    readonly APT_SOURCES=/etc/apt/sources.list
else
    fail "found no apt sources in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
fi

tools/ensure_packages.sh "${fresh_root_packages[@]}" ||
    fail "could not install ${fresh_root_packages[*]} on this host"

WORK=$(realpath "$(mktemp -d /var/tmp/blockedit-fresh-root.XXXXXX)")
readonly WORK ROOT=$WORK/root PACKAGE_ROOT=$WORK/package-root LOG=$WORK/phase.log
chmod 755 "$WORK"  # apt downloads as user _apt, who must reach the root's lists
readonly CHECKOUT=/root/blockedit
PHASE_PID=""
TIMES=()

mounts_under_work() {
    findmnt --list --noheadings --output TARGET | awk -v prefix="$WORK/" 'index($0, prefix) == 1'
}

processes_in_root() {
    local link root
    for link in /proc/[0-9]*/root; do
        root=$(readlink "$link" 2>/dev/null) || continue
        if [[ "$root" == "$ROOT" || "$root" == "$PACKAGE_ROOT" ]]; then
            link=${link#/proc/}
            echo "${link%/root}"
        fi
    done
}

# Anything still running in the root (a server a killed test left behind) keeps its mounts busy.
stop_processes_in_root() {
    local signal pids tries
    for signal in TERM KILL; do
        pids=$(processes_in_root)
        [[ -n "$pids" ]] || return 0
        kill -s "$signal" $pids 2>/dev/null || true
        for ((tries = 50; tries > 0; tries--)); do
            [[ -n "$(processes_in_root)" ]] || return 0
            sleep 0.1
        done
    done
}

# The root holds /dev, /proc and /sys of this host: removing it while any of them is mounted there
# would delete the host's device nodes. So every mount under it goes first, the last made first
# (lazily if it stays busy), and nothing is removed while findmnt still lists one. mmdebstrap's
# own mounts are found the same way when it is stopped halfway.
remove_work() {
    local target left
    if [[ -n "$PHASE_PID" ]]; then
        kill -TERM -- "-$PHASE_PID" 2>/dev/null || true
    fi
    stop_processes_in_root
    wait 2>/dev/null || true
    # A slave mount's unmount never propagates to the host's own mounts.
    mounts_under_work | while read -r target; do mount --make-rslave "$target" 2>/dev/null || true; done
    mounts_under_work | tac | while read -r target; do
        findmnt --mountpoint "$target" >/dev/null || continue  # went with one unmounted before
        umount --recursive "$target" 2>/dev/null && continue
        echo "== fresh root: $target is busy: unmounting it lazily"
        umount --recursive --lazy "$target" || true
    done
    left=$(mounts_under_work)
    if [[ -n "$left" ]]; then
        echo "FAIL: fresh root: left $WORK in place, since these are still mounted in it:" $left >&2
        return 1
    fi
    rm -rf --one-file-system "$WORK"
    echo "== fresh root: unmounted and removed $WORK"
}

on_exit() {
    local status=$?
    trap '' INT TERM HUP
    remove_work || status=1
    exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Runs one step with its output shown and kept in LOG. The step runs as a job of its own, so that
# a signal reaches the traps at once and the whole step can be stopped.
run_phase() {
    local title=$1 started=$SECONDS status=0 reason
    shift
    echo "== fresh root: $title"
    set -m
    ("$@" 2>&1 | tee "$LOG") </dev/null &
    PHASE_PID=$!
    set +m
    wait "$PHASE_PID" || status=$?
    PHASE_PID=""
    TIMES+=("$title $(minutes $((SECONDS - started)))")
    echo "== fresh root: $title: $(minutes $((SECONDS - started)))"
    if ((status != 0)); then
        # apt names the archive it could not reach on this line; a new machine would stop there too.
        reason=$(grep -m 1 -o 'Failed to fetch .*' "$LOG" | tr -s ' ') &&
            fail "cannot reach the package archive, which a fresh machine needs to install anything: $reason"
        fail "$title failed (status $status)"
    fi
}

# A login on the new machine ROOT: none of this caller's environment (no DISPLAY, no locale) and
# no signal it ignores.
in_chroot() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env --ignore-environment --default-signal HOME=/root TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
in_root() { in_chroot "$ROOT" "$@"; }

# mmdebstrap's temporary files, left behind when it is stopped, go with the rest.
make_root() {
    TMPDIR=$WORK mmdebstrap --variant=apt bookworm "$1" "$APT_SOURCES"
}

mount_system() {
    local root=$1
    cp --dereference /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    # X servers listen on abstract sockets too, which the root shares with this host: a client in
    # the root would reach a host server of the same display number. With the socket folder shared
    # the root's tests see which numbers are taken.
    mkdir -p -m 1777 /tmp/.X11-unix "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}

prepare_root() {
    git clone --quiet --depth 1 "file://$PWD" "$ROOT$CHECKOUT"
    mount_system "$ROOT"
}

# Before anything else is installed, as the README gives it: with the backend none, the portable
# libraries and the unit tests build and pass on a machine that has neither XCB's nor GTK's
# development packages.
portable_build_without_x11_or_gtk() {
    in_root bash -c "cd $CHECKOUT && source tools/packages.sh &&
        tools/ensure_packages.sh \"\${portable_build_packages[@]}\" \"\${portable_test_packages[@]}\""
    local package
    for package in libxcb1-dev libxkbcommon-dev libgtk-3-dev; do
        if in_root dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package is installed: the portable build would prove nothing"
            return 1
        fi
    done
    in_root bash -c "cd $CHECKOUT && cmake -S . -B build-portable -DBLOCKEDIT_BACKEND=none -DBLOCKEDIT_TESTS=ON &&
        cmake --build build-portable -j\"\$(nproc)\" && ctest --test-dir build-portable"
}

# With no display the editor prints one line and exits with status 1; the binary shows that
# ./run.sh installed and built what it needs on its own.
run_sh_without_display() {
    local status=0
    in_root bash -c "cd $CHECKOUT && ./run.sh" || status=$?
    [[ -x "$ROOT$CHECKOUT/build/blockedit" ]] || { echo "./run.sh built no build/blockedit"; return 1; }
    ((status == 1)) || { echo "expected the editor to refuse with status 1, saw $status"; return 1; }
}

# Now that all is installed and built, ./run.sh must show a viewable window named blockedit on a
# private Xvfb. The editor ends on SIGTERM as on a close request, with status 0.
run_sh_opens_window() {
    in_root bash -s -- "$CHECKOUT" <<'IN_ROOT'
set -euo pipefail
cd "$1"
source tests/e2e/x_session.sh
start_private_xvfb
./run.sh >"$SESSION_DIR/run.out" 2>&1 &
EDITOR_PID=$!
window_or_end() { xwininfo -name blockedit 2>/dev/null | grep -q 'Map State: IsViewable' || editor_has_ended; }
eventually 120000 window_or_end || fail "expected a viewable window named blockedit within 120 s of ./run.sh"
! editor_has_ended || fail "./run.sh ended without a window: $(cat "$SESSION_DIR/run.out")"
kill "$EDITOR_PID"
expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGTERM"
cat "$SESSION_DIR/run.out"
echo "PASS: ./run.sh opened the editor's window"
IN_ROOT
}

# The package that ./test.sh built in the first root, with what the install check needs beside it.
prepare_package_root() {
    local debs=("$ROOT$CHECKOUT"/build/blockedit_*.deb)
    [[ ${#debs[@]} == 1 && -f "${debs[0]}" ]] || { echo "expected one package in build/, saw: ${debs[*]}"; return 1; }
    mount_system "$PACKAGE_ROOT"
    mkdir "$PACKAGE_ROOT/tmp/package-check"
    cp "${debs[0]}" tools/check_installed_package.sh docs/sample.lvl docs/sample.png "$ROOT$CHECKOUT/build/tests/x11/x_probe" \
        "$PACKAGE_ROOT/tmp/package-check/"
}

install_package() {
    in_chroot "$PACKAGE_ROOT" bash -c "cd /tmp/package-check &&
        bash check_installed_package.sh ./blockedit_*.deb sample.lvl sample.png x_probe"
}

started=$SECONDS
echo "== fresh root: testing $(git log -1 --format='%h %s') in $ROOT"
[[ -z "$(git status --porcelain)" ]] || echo "== fresh root: uncommitted changes are not part of the test"
run_phase "mmdebstrap" make_root "$ROOT"
run_phase "clone and mounts" prepare_root
run_phase "portable build without XCB or GTK" portable_build_without_x11_or_gtk
run_phase "./run.sh without a display" run_sh_without_display
run_phase "tools/windows_zip.sh after ./run.sh alone" in_root bash -c "cd $CHECKOUT && tools/windows_zip.sh"
run_phase "tools/windows_msi.sh after ./run.sh alone" in_root bash -c "cd $CHECKOUT && tools/windows_msi.sh"
run_phase "tools/web_site.sh after ./run.sh alone" in_root bash -c "cd $CHECKOUT && tools/web_site.sh"
run_phase "./test.sh" in_root bash -c "cd $CHECKOUT && ./test.sh"
run_phase "the README's other commands" in_root bash -c "cd $CHECKOUT && tools/check_documented_commands.sh"
run_phase "./run.sh opens the window" run_sh_opens_window
run_phase "mmdebstrap for the package" make_root "$PACKAGE_ROOT"
run_phase "the package's root" prepare_package_root
run_phase "the package installed, run and purged" install_package
TIMES+=("total $(minutes $((SECONDS - started)))")
summary=$(printf '%s, ' "${TIMES[@]}")
echo "== fresh root: passed: ${summary%, }"
