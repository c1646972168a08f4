#!/usr/bin/env bash
# A 60 s soak of the real editor in its own Xvfb server: the left button held while the pointer
# sweeps the grid and beyond its edges, the kind changing by wheel, W, Q and the number keys.
# Every 5 s the editor must still show what it is given (a checkpoint), its resident memory must
# grow by less than 1 MB from 5 s to the end, and Ctrl+F4 must end it with status 0.
#
# Usage: run_soak_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

readonly SOAK_SECONDS=60
readonly CHECKPOINT_SECONDS=5
readonly RSS_GROWTH_LIMIT_KB=1024
readonly CHECKPOINT_CELL=(7 5)

# Kind changes taken in turn at the start of each sweep; the wheel and W/Q reset a held button.
# From the wall block they visit sized blocks up to 3x1, the 9x1 and 8x1 rows and tiles of every colour.
readonly KIND_CHANGES=("key 5" "click 4" "click 4" "key w" "click 4" "key q" "click 5" "key 1" "click 5" "key q"
    "key 2" "key w" "key 3" "click 4" "key 4" "key w")

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$EDITOR_PID/status"; }

# Presses the left button again, inside the window: a press outside it would go to the root window.
# A frame sees the button let go, then one sees it pressed again: as a hand does it.
repress_left_button() {
    xdotool mouseup 1
    frames_pass
    xdotool mousedown 1
    frames_pass
}

# The left button is held over the checkpoint cell: KEY's kind must come to show there.
kind_painted() {
    local key=$1 col=${CHECKPOINT_CELL[0]} row=${CHECKPOINT_CELL[1]}
    press_key "$key"
    eventually "$CHECK_TIMEOUT_MS" pixel_shows "$((col * CELL_PIXELS + CELL_PIXELS / 2)),$((row * CELL_PIXELS + CELL_PIXELS / 2))" \
        is_block_of "${NUMBER_KEY_CENTRES[key]}"
}

# The pointer arrives at the checkpoint cell from its left, and the button is pressed anew there:
# a kind change by the wheel or W or Q made it read released.
approach_checkpoint_cell() {
    point_at_cell "$((CHECKPOINT_CELL[0] - 1))" "${CHECKPOINT_CELL[1]}"
    point_at_cell "${CHECKPOINT_CELL[@]}"
    repress_left_button
}

# Two number keys, one after the other, each painting its kind at the checkpoint cell.
CHECKPOINTS=0
checkpoint() {
    local when=$1 first=$((CHECKPOINTS % 5 + 1)) key
    kill -0 "$EDITOR_PID" 2>/dev/null || fail "at $when s: expected the editor running; it has exited"
    approach_checkpoint_cell
    for key in "$first" "$((first % 5 + 1))"; do
        kind_painted "$key" ||
            fail "at $when s: expected key $key's kind (centre ${NUMBER_KEY_CENTRES[key]}) painted at cell (${CHECKPOINT_CELL[0]}, ${CHECKPOINT_CELL[1]}) within $CHECK_TIMEOUT_MS ms, saw $SEEN_COLOUR"
    done
    CHECKPOINTS=$((CHECKPOINTS + 1))
}

# One drag across row Y (window pixels, perhaps outside the window) and beyond both edges, in the
# next kind of KIND_CHANGES, a frame at each step.
SWEEPS=0
sweep() {
    local y=$1 change=${KIND_CHANGES[SWEEPS % ${#KIND_CHANGES[@]}]} x
    local inside_y=$(( y < 0 ? 24 : (y > 479 ? 456 : y) ))
    point_at_window_pixel 24 "$inside_y"
    # shellcheck disable=SC2086  # the change is an xdotool command and its argument
    xdotool $change
    frames_pass
    repress_left_button
    for ((x = -60; x <= 732; x += 36)); do
        xdotool mousemove "$((WINDOW_X + (SWEEPS % 2 == 0 ? x : 672 - x)))" "$((WINDOW_Y + y))"
        frames_pass 1
    done
    SWEEPS=$((SWEEPS + 1))
}

start_private_xvfb
start_editor
point_at_cell 0 0
xdotool mousedown 1

soak_start=$(now_ms)
next_checkpoint=$CHECKPOINT_SECONDS
rss_samples=()
row_y=-40
while :; do
    elapsed_ms=$(($(now_ms) - soak_start))
    if ((elapsed_ms >= next_checkpoint * 1000)); then
        checkpoint "$next_checkpoint"
        rss_samples+=("$(rss_kb)")
        ((next_checkpoint < SOAK_SECONDS)) || break
        next_checkpoint=$((next_checkpoint + CHECKPOINT_SECONDS))
    fi
    sweep "$row_y"
    row_y=$((row_y >= 520 ? -40 : row_y + 40))
done
xdotool mouseup 1

rss_at_start=${rss_samples[0]}
rss_at_end=${rss_samples[-1]}
growth=$((rss_at_end - rss_at_start))
echo "soak: $SWEEPS sweeps, $CHECKPOINTS checkpoints; VmRSS at ${CHECKPOINT_SECONDS} s: $rss_at_start kB, at ${SOAK_SECONDS} s: $rss_at_end kB (growth $growth kB)"
echo "soak: VmRSS every ${CHECKPOINT_SECONDS} s (kB): ${rss_samples[*]}"
((growth < RSS_GROWTH_LIMIT_KB)) ||
    fail "expected resident memory to grow by less than $RSS_GROWTH_LIMIT_KB kB from ${CHECKPOINT_SECONDS} s to ${SOAK_SECONDS} s, it grew by $growth kB"

quit_with_ctrl_f4 "after Ctrl+F4 at the end of the soak"
echo "PASS: ${SOAK_SECONDS} s soak under Xvfb on $DISPLAY"
