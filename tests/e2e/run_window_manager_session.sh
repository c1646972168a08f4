#!/usr/bin/env bash
# The real editor under a window manager, in its own Xvfb server: while the file chooser is open,
# the part of the editor's window that the chooser covered and then left is painted again, and
# the editor goes on once the chooser closes.
#
# Usage: run_window_manager_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

readonly ASIDE_MARGIN=48       # between the chooser's window and the editor's: more than a frame's border

# True when the rectangles "X Y WIDTH HEIGHT" $1-$4 and $5-$8 share a pixel.
rectangles_overlap() {
    (($1 < $5 + $7 && $5 < $1 + $3 && $2 < $6 + $8 && $6 < $2 + $4))
}

# Asks for the chooser's frame at screen pixel (X, Y), as a user dragging it would, and waits until
# its window has moved. Sets DIALOG_X and DIALOG_Y.
move_chooser() {
    local x=$1 y=$2 chooser before
    chooser=$(xdotool search --onlyvisible --name "^$DIALOG_TITLE\$")
    [[ "$chooser" =~ ^[0-9]+$ ]] || fail "expected one visible window \"$DIALOG_TITLE\" to move, saw ids [$chooser]"
    before="$DIALOG_X $DIALOG_Y"
    xdotool windowmove "$chooser" "$x" "$y"
    eventually "$CHECK_TIMEOUT_MS" chooser_moved_from "$before" ||
        fail "expected the chooser to move from $before towards $x $y within $CHECK_TIMEOUT_MS ms"
    read -r DIALOG_X DIALOG_Y _ _ <<<"$PLACEMENT"
}

# Whether the chooser's window is no longer at "X Y"; sets PLACEMENT to where it is.
chooser_moved_from() {
    PLACEMENT=$("$X_PROBE" wait-window "$DIALOG_TITLE" 0) && [[ "$PLACEMENT" != "$1 "* ]]
}

repainted_while_the_chooser_is_open() {
    local editor=("$WINDOW_X" "$WINDOW_Y" 672 480) chooser
    press_key 2
    place_at 2 2
    press_key 4
    place_at 9 6
    press_key 1   # one cell: the parked preview covers no other
    place_at 5 4
    snapshot_grid "$SESSION_DIR/the grid before the chooser.ppm"

    open_dialog s
    move_chooser $((WINDOW_X + 200)) $((WINDOW_Y + 150))
    chooser=("$DIALOG_X" "$DIALOG_Y" "$DIALOG_WIDTH" "$DIALOG_HEIGHT")
    rectangles_overlap "${editor[@]}" "${chooser[@]}" ||
        fail "expected the chooser at ${chooser[*]} to cover part of the editor's window at ${editor[*]}"
    move_chooser $((WINDOW_X - DIALOG_WIDTH - ASIDE_MARGIN)) "$WINDOW_Y"
    chooser=("$DIALOG_X" "$DIALOG_Y" "$DIALOG_WIDTH" "$DIALOG_HEIGHT")
    ! rectangles_overlap "${editor[@]}" "${chooser[@]}" ||
        fail "expected the chooser at ${chooser[*]} to have left the editor's window at ${editor[*]}"
    expect_grid_as_shown "with the chooser open, after it covered part of the editor's window and moved aside" \
        "$SESSION_DIR/the grid before the chooser.ppm"

    tap_keys Escape
    expect_dialog_closed "after Escape in the chooser"
    expect_editor_running "after Escape in the chooser"
    quit_with_ctrl_f4 "after Ctrl+F4 once the chooser closed"
}

start_private_xvfb
start_window_manager
start_editor
repainted_while_the_chooser_is_open
echo "PASS: the editor's window repainted under a dialog, with $WINDOW_MANAGER on $DISPLAY"
