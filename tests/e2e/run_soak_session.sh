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
readonly CHECKPOINT_TIMEOUT_MS=2000  # 120 frames
readonly STEP_SECONDS=0.02           # between pointer moves: about one frame
readonly RESET_SECONDS=0.05          # a kind change's button reset must come before the new press
readonly REPRESS_GAP_SECONDS=0.05    # as a hand does; a release and a press in the same instant can
                                     # leave the editor seeing no pointer motion until the next press
readonly CHECKPOINT_CELL=(7 5)

# Kind changes taken in turn at the start of each sweep; the wheel and W/Q reset a held button.
# From the wall block they visit sized blocks up to 3x1, the 9x1 and 8x1 rows and tiles of every colour.
readonly KIND_CHANGES=("key 5" "click 4" "click 4" "key w" "click 4" "key q" "click 5" "key 1" "click 5" "key q"
    "key 2" "key w" "key 3" "click 4" "key 4" "key w")

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$EDITOR_PID/status"; }

# Presses the left button again, inside the window: a press outside it would go to the root window.
repress_left_button() { xdotool mouseup 1 sleep "$REPRESS_GAP_SECONDS" mousedown 1; }

# With the button held over the checkpoint cell, number key KEY puts its kind there within the
# timeout; prints what the cell showed instead and returns 1 when it does not. Two different kinds
# in a row make sure that a new frame showed the second.
kind_painted() {
    local key=$1 col=${CHECKPOINT_CELL[0]} row=${CHECKPOINT_CELL[1]} deadline seen=""
    local centre="$((col * CELL_PIXELS + 24)),$((row * CELL_PIXELS + 24))"
    xdotool key "$key"
    deadline=$(($(now_ms) + CHECKPOINT_TIMEOUT_MS))
    until seen=$("$X_PROBE" pixels blockedit "$centre") && colour_close "$seen" "${NUMBER_KEY_CENTRES[key]}"; do
        (($(now_ms) < deadline)) || { echo "${seen:-no window}"; return 1; }
        sleep 0.02
    done
}

# Points at the checkpoint cell with the left button freshly pressed. After a release outside the
# window SDL reports the pointer clamped to the edge, and a single jump back in may come with no
# motion event: arrive through a neighbouring cell.
approach_checkpoint_cell() {
    point_at_cell "$((CHECKPOINT_CELL[0] - 1))" "${CHECKPOINT_CELL[1]}"
    settle
    point_at_cell "${CHECKPOINT_CELL[@]}"
    settle
    repress_left_button
}

# The editor must still paint what the keys select. A pointer motion lost on the way in (above)
# gets one more approach; an editor that stopped responding fails both.
CHECKPOINTS=0
checkpoint() {
    local when=$1 first=$((CHECKPOINTS % 5 + 1)) key seen
    kill -0 "$EDITOR_PID" 2>/dev/null || fail "at $when s: expected the editor running; it has exited"
    for key in "$first" "$((first % 5 + 1))"; do
        [[ "$key" != "$first" ]] || approach_checkpoint_cell
        seen=$(kind_painted "$key") && continue
        approach_checkpoint_cell
        seen=$(kind_painted "$key") ||
            fail "at $when s: expected key $key's kind (centre ${NUMBER_KEY_CENTRES[key]}) painted at cell (${CHECKPOINT_CELL[0]}, ${CHECKPOINT_CELL[1]}) within $CHECKPOINT_TIMEOUT_MS ms, twice, saw $seen"
    done
    CHECKPOINTS=$((CHECKPOINTS + 1))
}

# One sweep along window row Y (which may lie beyond the window's edges), from 60 px left of the
# window to 60 px right of it or back, after a kind change made at a cell inside the window.
SWEEPS=0
sweep() {
    local y=$1 change=${KIND_CHANGES[SWEEPS % ${#KIND_CHANGES[@]}]} x moves=()
    local inside_y=$(( y < 0 ? 24 : (y > 479 ? 456 : y) ))
    point_at_window_pixel 24 "$inside_y"
    # shellcheck disable=SC2086  # the change is an xdotool command and its argument
    xdotool $change
    sleep "$RESET_SECONDS"
    repress_left_button
    for ((x = -60; x <= 732; x += 36)); do
        moves+=(mousemove "$((WINDOW_X + (SWEEPS % 2 == 0 ? x : 672 - x)))" "$((WINDOW_Y + y))" sleep "$STEP_SECONDS")
    done
    xdotool "${moves[@]}"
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

xdotool keydown ctrl keydown F4 sleep 0.05 keyup F4 keyup ctrl
expect_editor_exit 0 2000 "after Ctrl+F4 at the end of the soak"
echo "PASS: ${SOAK_SECONDS} s soak under Xvfb on $DISPLAY"
