#!/usr/bin/env bash
# The window's size at the desktop's scale, in its own Xvfb server. The caller sets XFT_DPI,
# WINDOW_FACTOR and the screen's size (see x_session.sh): the editor must open centred at the size
# of that factor and show its first frame at it. With NEW_XFT_DPI and NEW_WINDOW_FACTOR also set,
# the desktop's settings then change the scale while the editor runs: the window must take the
# new size and show the frame at it, and the pointer must still reach the cell it points at.
#
# Usage: run_window_size_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Whether the editor's window is "WIDTH HEIGHT"; sets SEEN_SIZE to what it is.
window_is_sized() {
    SEEN_SIZE=$(xwininfo -name blockedit | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w, h }')
    [[ "$SEEN_SIZE" == "$1" ]]
}


start_private_xvfb
start_editor
centred="$(((SCREEN_WIDTH - WINDOW_WIDTH) / 2)),$(((SCREEN_HEIGHT - WINDOW_HEIGHT) / 2))"
[[ "$WINDOW_X,$WINDOW_Y" == "$centred" ]] ||
    fail "expected the ${WINDOW_WIDTH}x$WINDOW_HEIGHT window centred at $centred, saw $WINDOW_X,$WINDOW_Y"
echo "ok: Xft.dpi ${XFT_DPI:-unset} on ${SCREEN_WIDTH}x$SCREEN_HEIGHT gives a centred ${WINDOW_WIDTH}x$WINDOW_HEIGHT window"

if [[ -n "${NEW_XFT_DPI:-}" ]]; then
    new_cell=$((24 * NEW_WINDOW_FACTOR))
    expected="$((14 * new_cell)) $((10 * new_cell))"
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$NEW_XFT_DPI")"
    eventually "$CHECK_TIMEOUT_MS" window_is_sized "$expected" ||
        fail "expected the window at $expected after Xft.dpi $NEW_XFT_DPI, saw $SEEN_SIZE"
    read -r WINDOW_X WINDOW_Y _ <<<"$("$X_PROBE" wait-window blockedit "$WINDOW_TIMEOUT_MS")"
    # A wall block placed at cell (3, 2) through the pointer at the new factor; its centre shows
    # at that factor's cell centre, and the preview, parked at (13, 9), at its own.
    point_at_window_pixel $((3 * new_cell + new_cell / 2)) $((2 * new_cell + new_cell / 2))
    hold_button 1
    point_at_window_pixel $((13 * new_cell + new_cell / 2)) $((9 * new_cell + new_cell / 2))
    eventually "$CHECK_TIMEOUT_MS" pixel_shows $((3 * new_cell + new_cell / 2)),$((2 * new_cell + new_cell / 2)) \
        is_colour "$WALL_CENTRE" ||
        fail "expected the wall block placed at cell (3, 2) after the change, its centre $WALL_CENTRE, saw $SEEN_COLOUR"
    eventually "$CHECK_TIMEOUT_MS" pixel_shows $((13 * new_cell + new_cell / 2)),$((9 * new_cell + new_cell / 2)) \
        is_preview_of "$WALL_CENTRE" || fail "expected the preview at cell (13, 9) after the change, saw $SEEN_COLOUR"
    echo "ok: Xft.dpi $NEW_XFT_DPI while running gives a ${expected/ /x} window, drawn and pointed at the new factor"
fi
"$X_PROBE" close blockedit
expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after a close request"
echo "PASS: the window at the desktop's scale"
