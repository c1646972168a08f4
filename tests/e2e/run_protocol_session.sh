#!/usr/bin/env bash
# The real editor on a server without MIT-SHM, as a remote display over ssh is, started with the
# settings that would have turned another toolkit away from X (SDL_VIDEODRIVER, WAYLAND_DISPLAY)
# and a session bus that does not answer: it shows its frames and places blocks, answers a window
# manager's _NET_WM_PING on the root window, and starts no process and opens no socket but its
# connection to the X server.
#
# Usage: run_protocol_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
X_PROBE=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
EDITOR_BINARY=(env SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-0
    DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/no bus here" "$1")

start_private_xvfb -extension MIT-SHM
! xdpyinfo -queryExtensions | grep -q MIT-SHM || fail "expected Xvfb without MIT-SHM on $DISPLAY"
start_editor

place_at 3 3
point_at_cell 13 9
deadline=$(($(now_ms) + 2000))
until colour=$("$X_PROBE" pixels blockedit "$((3 * CELL_PIXELS + CELL_PIXELS / 2)),$((3 * CELL_PIXELS + CELL_PIXELS / 2))") &&
    [[ "$colour" == "$WALL_CENTRE" ]]; do
    (($(now_ms) < deadline)) || fail "expected a wall block placed at cell (3, 3) without MIT-SHM, saw $colour"
    sleep 0.01
done

"$X_PROBE" ping blockedit 2000 || fail "expected the editor to answer _NET_WM_PING"

children=$(pgrep -P "$EDITOR_PID" || true)
[[ -z "$children" ]] || fail "expected the editor to start no process, it started: $(ps -o pid=,args= -p "$children")"
sockets=$(find "/proc/$EDITOR_PID/fd" -lname 'socket:*' | wc -l)
((sockets == 1)) || fail "expected one socket (the X connection), saw $sockets: $(ls -l "/proc/$EDITOR_PID/fd")"
# The Wayland client library is the editor's own, for its Wayland backend; here WAYLAND_DISPLAY
# names no compositor, so it uses no connection of it.
! grep -q -e libdbus -e libSDL "/proc/$EDITOR_PID/maps" ||
    fail "expected no D-Bus or SDL library mapped, saw: $(grep -o -e '[^/]*dbus[^ ]*' -e '[^/]*SDL[^ ]*' "/proc/$EDITOR_PID/maps" | sort -u)"

kill -TERM "$EDITOR_PID"
expect_editor_exit 0 1000 "after SIGTERM"
[[ ! -s "$SESSION_DIR/editor.err" ]] || fail "expected nothing on the editor's stderr, saw: $(cat "$SESSION_DIR/editor.err")"
echo "PASS: the editor draws without MIT-SHM, answers pings and starts nothing, on $DISPLAY"
