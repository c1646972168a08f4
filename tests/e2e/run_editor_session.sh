#!/usr/bin/env bash
# The real editor in its own Xvfb server: placing, removing and kind selection seen in the
# window's pixels, the translucent preview, the ways to end it, events reaching an idle editor,
# and clicks and chords too quick for a frame to see anything held.
#
# Usage: run_editor_session.sh EDITOR_BINARY X_PROBE
# shellcheck disable=SC2054  # the commas belong to the pixel tables' "U,V=RRGGBB" entries
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Image pixels of the kinds placed below ("U,V=RRGGBB"). Transparent pixels show the black
# canvas, so they read 000000 over an empty cell.
readonly WALL_BLOCK=(
    0,0=C4CBD9 22,0=C4CBD9 0,22=C4CBD9          # rim light: top row and left column
    23,0=6E79A2 0,23=6E79A2                     # base where the two rims meet
    23,23=3E4883 12,23=3E4883 23,12=3E4883      # rim dark: bottom row and right column
    1,1=6E79A2 10,10=6E79A2                     # ring 1; base before the stripe, x+y = 20
    10,12=94A2C8 12,12=94A2C8                   # stripe, x+y = 22 and 24
    12,13=6E79A2 13,13=6E79A2                   # gap, x+y = 25 and 26
    13,14=94A2C8 21,21=94A2C8                   # lower-right triangle, x+y >= 27
)
readonly BLUE_LEFT_ARROW=(
    0,0=000000 1,0=000000 0,1=000000 23,23=000000  # corner notches
    2,0=9BB3FF 23,12=001CC4 22,1=FFFFFF            # frame: light top, dark right, white where they meet
    12,12=2660FF 6,8=2660FF 6,6=9BB3FF             # main field, a light bracket
    1,11=FFFFFF 1,12=FFFFFF 7,8=FFFFFF 7,15=FFFFFF # the head, tip on the left
)
readonly RED_LEFT_ARROW=(12,12=FF0000 1,12=FFFFFF 22,12=FF0000 0,0=000000)
readonly RED_RIGHT_ARROW=(12,12=FF0000 1,12=FF0000 22,12=FFFFFF 16,8=FFFFFF 0,0=000000)
readonly YELLOW_LEFT_ARROW=(12,12=FFB32D 1,12=FFFFFF 2,0=FFE775 23,12=BE6700)
readonly SIZED_1X1=(
    0,0=000000 23,23=000000                     # corner notches
    2,0=D2DDFF 23,12=646B83 22,1=FFFFFF 1,22=FFFFFF
    5,12=A5ACCB 7,12=D2DDFF 7,7=A5ACCB 12,12=A5ACCB  # rings 5, 7 (its corner main) and 11
)
readonly BLUE_FLOWER=(
    0,0=FFFFFF 23,0=FFFFFF 0,23=FFFFFF          # opaque white corners
    12,0=000000 12,3=000000 0,12=000000 3,12=000000 23,12=000000  # notches
    12,12=FFF85A 9,10=FFF85A                    # centre disc
)
# 9x1 sized block, 216 x 24 image pixels.
readonly SIZED_9X1=(
    0,0=000000 215,23=000000 214,1=FFFFFF 215,12=646B83
    100,2=A5ACCB 100,7=D2DDFF 100,12=A5ACCB
)
readonly EMPTY_CELL=(0,0=000000 12,12=000000 23,23=000000 5,17=000000)

# Rows 0-8 hold what is checked; the pointer waits in row 9, where the preview follows it.
park_pointer() { point_at_cell 0 9; }

# Each entry "U,V=RRGGBB": image pixel (U, V) drawn from cell (COL, ROW) comes to show that colour
# in both the top-left and the bottom-right window pixel of its square. Lists every mismatch.
expect_image_at_cell() {
    local col=$1 row=$2 what=$3
    shift 3
    local points=() expected=() entry u v colour x y
    for entry in "$@"; do
        IFS=',=' read -r u v colour <<<"$entry"
        x=$((col * CELL_PIXELS + WINDOW_FACTOR * u))
        y=$((row * CELL_PIXELS + WINDOW_FACTOR * v))
        points+=("$x,$y" "$((x + WINDOW_FACTOR - 1)),$((y + WINDOW_FACTOR - 1))")
        expected+=("$u,$v=$colour" "$u,$v=$colour")
    done
    eventually "$CHECK_TIMEOUT_MS" pixels_are || fail "$what at cell ($col, $row):$MISMATCHES"
}

# Whether the window pixels "${points[@]}" show "${expected[@]}" (of the caller); sets MISMATCHES.
pixels_are() {
    local seen=() i colour
    MISMATCHES=""
    mapfile -t seen < <("$X_PROBE" pixels blockedit "${points[@]}")
    if [[ ${#seen[@]} -ne ${#points[@]} ]]; then
        MISMATCHES=" could not read the window's pixels"
        return 1
    fi
    for i in "${!points[@]}"; do
        colour=${expected[i]#*=}
        if [[ "${seen[i]}" != "$colour" ]]; then
            MISMATCHES+=$'\n'"  image pixel (${expected[i]%=*}) at window pixel (${points[i]}): expected $colour, saw ${seen[i]}"
        fi
    done
    [[ -z "$MISMATCHES" ]]
}

# The preview's image pixel (U, V) at cell (COL, ROW), over black, must show OPAQUE (RRGGBB)
# scaled by an alpha in 0.35..0.65 in every sample, and the samples must come to differ: the alpha
# pulses with a period of 120 frames.
expect_pulsing_preview() {
    local col=$1 row=$2 u=$3 v=$4 opaque=$5 what=$6
    local x=$((col * CELL_PIXELS + WINDOW_FACTOR * u)) y=$((row * CELL_PIXELS + WINDOW_FACTOR * v))
    local first sample
    first=$("$X_PROBE" pixels blockedit "$x,$y")
    sample=$first
    for _ in $(seq 12); do
        is_preview_of "$opaque" "$sample" ||
            fail "$what: window pixel ($x, $y) expected $opaque at alpha 0.35-0.65 over black, saw $sample"
        [[ "$sample" == "$first" ]] || return 0
        frames_pass 10
        sample=$("$X_PROBE" pixels blockedit "$x,$y")
    done
    fail "$what: expected the preview's alpha to pulse, saw $sample over 120 frames"
}

editing_session() {
    start_editor
    local centred="$(((SCREEN_WIDTH - WINDOW_WIDTH) / 2)),$(((SCREEN_HEIGHT - WINDOW_HEIGHT) / 2))"
    [[ "$WINDOW_X,$WINDOW_Y" == "$centred" ]] ||
        fail "expected the window centred on the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen at $centred, saw $WINDOW_X,$WINDOW_Y"
    local size_hints size="$WINDOW_WIDTH by $WINDOW_HEIGHT"
    size_hints=$(xprop -name blockedit WM_NORMAL_HINTS)
    [[ "$size_hints" == *"minimum size: $size"* && "$size_hints" == *"maximum size: $size"* ]] ||
        fail "expected size hints that fix the window at $size (not resizable), saw: $size_hints"

    expect_pulsing_preview 7 5 12 12 94A2C8 "wall block preview at start-up"
    expect_image_at_cell 3 3 "empty canvas at start-up" "${EMPTY_CELL[@]}"

    place_at 1 1
    park_pointer
    expect_image_at_cell 1 1 "wall block placed with the left button" "${WALL_BLOCK[@]}"

    turn_wheel_forward
    place_at 3 1
    key_then_place 5 5 1
    key_then_place 3 7 1
    key_then_place w 9 1
    key_then_place q 11 1
    key_then_place 4 13 1
    press_key 3
    turn_wheel_back
    place_at 1 3
    park_pointer
    expect_image_at_cell 3 1 "after one wheel notch forward: blue left arrow" "${BLUE_LEFT_ARROW[@]}"
    expect_image_at_cell 5 1 "after key 5: 1x1 sized block" "${SIZED_1X1[@]}"
    expect_image_at_cell 7 1 "after key 3: red left arrow" "${RED_LEFT_ARROW[@]}"
    expect_image_at_cell 9 1 "after W: red right arrow" "${RED_RIGHT_ARROW[@]}"
    expect_image_at_cell 11 1 "after Q: red left arrow again" "${RED_LEFT_ARROW[@]}"
    expect_image_at_cell 13 1 "after key 4: yellow left arrow" "${YELLOW_LEFT_ARROW[@]}"
    expect_image_at_cell 1 3 "after key 3 and one notch back: blue flower" "${BLUE_FLOWER[@]}"

    # Q from the first kind wraps to the last, the 9x1 block, which is pulled back to fit.
    press_key 1
    press_key q
    place_at 12 5
    park_pointer
    expect_image_at_cell 5 5 "Q after key 1: 9x1 block placed at (12, 5), pulled back to column 5" "${SIZED_9X1[@]}"
    expect_image_at_cell 4 5 "left of the pulled-back 9x1 block" "${EMPTY_CELL[@]}"

    # The preview shows its transparent pixels not at all: the block beneath, or black.
    press_key 2
    point_at_cell 1 1
    expect_image_at_cell 1 1 "blue arrow preview over the wall block" 0,0=C4CBD9 1,0=C4CBD9 23,23=3E4883
    point_at_cell 7 8
    expect_pulsing_preview 7 8 12 12 2660FF "blue arrow preview over black"
    expect_image_at_cell 7 8 "blue arrow preview over black" 0,0=000000 23,23=000000

    # A drag places at every cell it passes; past the window's edges the cursor stays on the
    # edge cell. The jump from (3, 7) straight to the left edge skips (1, 7).
    press_key 1
    point_at_cell 2 7
    xdotool mousedown 1
    frames_pass
    point_at_cell 3 7
    point_at_window_pixel -40 $((7 * CELL_PIXELS + CELL_PIXELS / 2))
    point_at_window_pixel $((WINDOW_WIDTH + 40)) $((7 * CELL_PIXELS + CELL_PIXELS / 2))
    xdotool mouseup 1
    frames_pass
    park_pointer
    local col
    for col in 2 3 0 13; do
        expect_image_at_cell "$col" 7 "wall block painted by a drag" "${WALL_BLOCK[@]}"
    done
    expect_image_at_cell 1 7 "cell jumped over by a drag" "${EMPTY_CELL[@]}"

    # The right button removes only the block anchored under the cursor.
    remove_at 6 5
    park_pointer
    expect_image_at_cell 5 5 "9x1 block after the right button on a cell it covers but is not anchored at" \
        "${SIZED_9X1[@]}"
    remove_at 1 1
    park_pointer
    expect_image_at_cell 1 1 "wall block removed with the right button" "${EMPTY_CELL[@]}"
    expect_image_at_cell 3 1 "neighbour of the removed block" "${BLUE_LEFT_ARROW[@]}"
    remove_at 5 5
    park_pointer
    expect_image_at_cell 5 5 "9x1 block removed at its anchor" "${EMPTY_CELL[@]}" 100,12=000000 215,12=000000

    press_key F4
    expect_editor_running "after F4 alone"
    quit_with_ctrl_f4 "after left Ctrl+F4"
    [[ ! -s "$SESSION_DIR/editor.err" ]] ||
        fail "expected nothing on the editor's stderr during a session, saw: $(cat "$SESSION_DIR/editor.err")"
}

close_request_ends_it() {
    start_editor
    "$X_PROBE" close blockedit
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after a close request (WM_DELETE_WINDOW)"
}

# xdotool's Control_R also presses the left Ctrl here, so the right one is sent alone via XTEST.
right_ctrl_f4_ends_it() {
    start_editor
    "$X_PROBE" key Control_R down
    "$X_PROBE" key F4 down
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after right Ctrl+F4 (right Ctrl alone, through XTEST)"
    "$X_PROBE" key F4 up
    "$X_PROBE" key Control_R up
}

# A click and a chord whose presses and releases all arrive within one frame still act, once: the
# button reads released afterwards, so moving on over an empty cell paints nothing there.
zero_length_input_acts() {
    start_editor
    point_at_cell 4 7
    tap_button 1
    point_at_cell 5 7
    park_pointer
    expect_image_at_cell 4 7 "wall block placed by a zero-length left click" "${WALL_BLOCK[@]}"
    expect_image_at_cell 5 7 "cell the pointer crossed after a zero-length left click" "${EMPTY_CELL[@]}"

    point_at_cell 4 7
    tap_button 3
    park_pointer
    expect_image_at_cell 4 7 "wall block after a zero-length right click on it" "${EMPTY_CELL[@]}"

    "$X_PROBE" chord Control_L F4
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after a zero-length Ctrl+F4 chord"
}

# At rest the editor reads the display only once it has sent something: after a second of frames
# at rest, a key held into the server's auto-repeat (held longer than its delay) still selects
# once, and SIGTERM and SIGINT, which arrive from no display, still end it with status 0.
readonly SECOND_OF_FRAMES=60
idle_editor_still_hears_everything() {
    start_editor
    frames_pass "$SECOND_OF_FRAMES"
    xdotool keydown w sleep 1 keyup w
    frames_pass
    place_at 2 5
    park_pointer
    expect_image_at_cell 2 5 "after W held through auto-repeat: the next kind, once" "${BLUE_LEFT_ARROW[@]}"
    frames_pass "$SECOND_OF_FRAMES"
    kill -TERM "$EDITOR_PID"
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGTERM to an idle editor"
    start_editor
    frames_pass "$SECOND_OF_FRAMES"
    kill -INT "$EDITOR_PID"
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGINT to an idle editor"
}

start_private_xvfb
editing_session
idle_editor_still_hears_everything
close_request_ends_it
right_ctrl_f4_ends_it
zero_length_input_acts
echo "PASS: editor session under Xvfb on $DISPLAY"
