#!/usr/bin/env bash
# One editing session of the real editor under valgrind memcheck, in its own Xvfb server: blocks
# placed and removed, kinds changed by keys and wheel, the save and the open dialog each opened
# and cancelled, then Ctrl+F4. Memcheck must find no error and no definitely or indirectly lost
# block outside the system-library suppressions in valgrind.supp, and the editor must exit 0.
#
# Usage: run_leak_session.sh EDITOR_BINARY X_PROBE VALGRIND
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE VALGRIND" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
VALGRIND=$3
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

SUPPRESSIONS="$(dirname "${BASH_SOURCE[0]}")/valgrind.supp"
readonly SUPPRESSIONS
readonly MEMCHECK_ERROR_STATUS=99
# Memcheck runs the editor 20-50 times slower, and more on a busy machine: every wait polls for
# what it expects, so these bound only a hung session.
WINDOW_TIMEOUT_MS=60000
DIALOG_TIMEOUT_MS=60000
FOCUS_TIMEOUT_MS=60000
FRAME_TIMEOUT_MS=30000
CHECK_TIMEOUT_MS=30000
EXIT_TIMEOUT_MS=120000  # the leak search at exit scans everything GTK allocated

SESSION_START_MS=$(now_ms)
readonly SESSION_START_MS
elapsed() {
    local ms=$(($(now_ms) - SESSION_START_MS))
    echo "$((ms / 1000)).$((ms % 1000 / 100))"
}

# Holds BUTTON over cell (COL, ROW) until the cell's centre shows OPAQUE ("placed") or no longer
# does ("removed"), however slow the frames come.
hold_until() {
    local button=$1 col=$2 row=$3 opaque=$4 wanted=$5 what=$6
    point_at_cell "$col" "$row"
    xdotool mousedown "$button"
    eventually "$CHECK_TIMEOUT_MS" centre_is "$col" "$row" "$opaque" "$wanted" ||
        fail "$what at cell ($col, $row): expected it $wanted (centre $opaque) within $((CHECK_TIMEOUT_MS / 1000)) s, saw $SEEN_COLOUR"
    xdotool mouseup "$button"
    frames_pass
}

# True when the centre of cell (COL, ROW) shows OPAQUE and WANTED is "placed", or it does not and
# WANTED is "removed".
centre_is() {
    if pixel_shows "$(($1 * CELL_PIXELS + CELL_PIXELS / 2)),$(($2 * CELL_PIXELS + CELL_PIXELS / 2))" is_block_of "$3"; then
        [[ "$4" == placed ]]
    else
        [[ -n "$SEEN_COLOUR" && "$4" == removed ]]
    fi
}

place_kind() { hold_until 1 "$1" "$2" "$3" placed "$4"; }

start_editor_under_memcheck() {
    EDITOR_BINARY=("$VALGRIND" --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect
        --errors-for-leak-kinds=definite,indirect --error-exitcode="$MEMCHECK_ERROR_STATUS"
        --suppressions="$SUPPRESSIONS" --child-silent-after-fork=yes --num-callers=100
        --log-file="$SESSION_DIR/memcheck.log" "$EDITOR_BINARY")
    start_editor
    WINDOW_SECONDS=$(elapsed)
}

# KEY opens a dialog; once it has the keyboard and has come to rest, Escape cancels it, and the
# editor draws frames again.
open_and_cancel_dialog() {
    local key=$1 what=$2
    tap_keys "$key"
    "$X_PROBE" wait-window "$DIALOG_TITLE" "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "expected $what (\"$DIALOG_TITLE\") within $((DIALOG_TIMEOUT_MS / 1000)) s of $key"
    "$X_PROBE" wait-focus "$DIALOG_TITLE" "$FOCUS_TIMEOUT_MS" || fail "expected $what to take the keyboard"
    dialog_settles
    tap_keys Escape
    expect_dialog_closed "after Escape in $what"
}

wait_for_exit() {
    eventually "$EXIT_TIMEOUT_MS" editor_has_ended ||
        fail "expected the editor to exit within $((EXIT_TIMEOUT_MS / 1000)) s of Ctrl+F4"
    EXIT_STATUS=0
    wait "$EDITOR_PID" || EXIT_STATUS=$?
    EDITOR_PID=""
}

# The first 150 lines of the log's error and leak records with their stacks, without the header,
# the process-id prefix and the summaries.
memcheck_records() {
    awk '{ sub(/^==[0-9]+== ?/, "") } !body { body = ($0 == ""); next } /^LEAK SUMMARY/ { exit } ++shown <= 150' \
        "$SESSION_DIR/memcheck.log"
}

summary_line() { sed -n "s/^==[0-9]*== *$1/$1/p" "$SESSION_DIR/memcheck.log" | tail -1; }

[[ -x "$VALGRIND" ]] || fail "expected valgrind at \"$VALGRIND\" (Debian package valgrind)"
start_private_xvfb
start_editor_under_memcheck

place_kind 1 1 "$WALL_CENTRE" "wall block"
turn_wheel_forward
place_kind 3 1 "$BLUE_ARROW_CENTRE" "blue left arrow after one notch forward"
press_key 5
place_kind 5 1 "$SIZED_1X1_CENTRE" "1x1 sized block after key 5"
press_key w
press_key q
press_key 3
place_kind 7 1 "$RED_ARROW_CENTRE" "red left arrow after W, Q and key 3"
turn_wheel_back
place_kind 9 1 "$BLUE_FLOWER_CENTRE" "blue flower after one notch back"
hold_until 3 1 1 "$WALL_CENTRE" removed "wall block under the right button"
EDITS_SECONDS=$(elapsed)

open_and_cancel_dialog s "the save dialog"
open_and_cancel_dialog l "the open dialog"
DIALOGS_SECONDS=$(elapsed)
press_key 4
place_kind 11 1 "$YELLOW_ARROW_CENTRE" "yellow left arrow after both dialogs"

xdotool keydown ctrl keydown F4
wait_for_exit
xdotool keyup F4 keyup ctrl

grep -q "HEAP SUMMARY" "$SESSION_DIR/memcheck.log" ||
    fail "expected memcheck's heap summary in its log (status $EXIT_STATUS): $(tail -20 "$SESSION_DIR/memcheck.log")"
errors=$(summary_line "ERROR SUMMARY")
echo "memcheck: $(summary_line "definitely lost"); $(summary_line "indirectly lost"); $(summary_line "possibly lost"); $(summary_line "suppressed")"
echo "memcheck: $errors"
if [[ "$EXIT_STATUS" == "$MEMCHECK_ERROR_STATUS" || "$errors" != "ERROR SUMMARY: 0 errors"* ]]; then
    memcheck_records >&2
    fail "expected no memcheck error or leak outside valgrind.supp (exit status $EXIT_STATUS)"
fi
[[ "$EXIT_STATUS" == 0 ]] || fail "expected exit status 0 after Ctrl+F4, saw $EXIT_STATUS"
echo "PASS: leak session under memcheck on $DISPLAY (window at ${WINDOW_SECONDS} s, edits done ${EDITS_SECONDS} s, dialogs cancelled ${DIALOGS_SECONDS} s, exited $(elapsed) s)"
