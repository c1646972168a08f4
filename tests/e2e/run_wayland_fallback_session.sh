#!/usr/bin/env bash
# Where WAYLAND_DISPLAY names no compositor, the editor opens its X11 window instead, with nothing
# said: a name with no socket, and a socket that nobody listens on (a compositor that ended without
# removing it). Then it keeps no connection but its X one.
#
# Usage: run_wayland_fallback_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
X_PROBE=$2
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Opens the window with WAYLAND_DISPLAY=NAME, places a block in it and ends it with Ctrl+F4.
x11_window_opens_with() {
    local name=$1 what=$2
    EDITOR_BINARY=(env WAYLAND_DISPLAY="$name" "$EDITOR")
    start_editor
    place_at 3 3
    point_at_cell 13 9
    eventually "$CHECK_TIMEOUT_MS" pixel_shows "$((3 * CELL_PIXELS + CELL_PIXELS / 2)),$((3 * CELL_PIXELS + CELL_PIXELS / 2))" \
        is_block_of "$WALL_CENTRE" || fail "$what: expected a wall block placed at cell (3, 3), saw $SEEN_COLOUR"
    local sockets
    sockets=$(find "/proc/$EDITOR_PID/fd" -lname 'socket:*' | wc -l)
    ((sockets == 1)) || fail "$what: expected one socket (the X connection), saw $sockets"
    quit_with_ctrl_f4 "$what, after Ctrl+F4"
    [[ ! -s "$SESSION_DIR/editor.err" ]] || fail "$what: expected nothing on stderr, saw: $(cat "$SESSION_DIR/editor.err")"
    echo "ok: $what"
}

EDITOR=$1
start_private_xvfb
x11_window_opens_with wayland-none "WAYLAND_DISPLAY naming no socket"
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$XDG_RUNTIME_DIR/wayland-ended"
x11_window_opens_with wayland-ended "WAYLAND_DISPLAY naming a socket nobody listens on"
echo "PASS: the editor falls back to X11 where WAYLAND_DISPLAY names no compositor, on $DISPLAY"
