# Helpers for driving the real editor in a private Xvfb server; sourced by the window test and
# the screenshot tool. The caller sets EDITOR_BINARY and X_PROBE and runs with set -euo pipefail.
#
# Units: cells are grid columns 0-13 and rows 0-9 (48 window pixels each); "image pixels" are
# pixels of a block's image, each shown as 2x2 window pixels from its cell's top-left corner.

readonly CELL_PIXELS=48
readonly SETTLE_SECONDS=0.1     # input reaches the editor in ~10 ms; 6 frames to act on it and show it
readonly BUTTON_HOLD_SECONDS=0.08  # a button must be down when a frame polls it

SESSION_DIR=$(mktemp -d /tmp/blockedit-e2e.XXXXXX)
XVFB_PID=""
EDITOR_PID=""

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# SIGTERM asks the editor to quit, which it does only between frames: one that a failed test left
# inside a dialog never gets there, so after a grace it is killed.
stop_process() {
    local pid=$1 deadline
    kill "$pid" 2>/dev/null || true
    deadline=$(($(now_ms) + 5000))
    while kill -0 "$pid" 2>/dev/null && (($(now_ms) < deadline)); do sleep 0.01; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

end_session() {
    if [[ -n "$EDITOR_PID" ]]; then stop_process "$EDITOR_PID"; fi
    if [[ -n "$XVFB_PID" ]]; then stop_process "$XVFB_PID"; fi
    rm -rf "$SESSION_DIR"
}
trap end_session EXIT
trap 'exit 130' INT TERM

now_ms() {
    local micros=${EPOCHREALTIME//[.,]/}
    echo $((micros / 1000))
}

display_number_is_free() {
    [[ ! -e /tmp/.X$1-lock && ! -e /tmp/.X11-unix/X$1 ]]
}

# Starts Xvfb on the first display number from 50 on that nobody holds and exports DISPLAY. The
# server is ready when its lock file names our process and it answers; a server that lost the
# number to another one started at the same moment exits, and the next number is tried. It has
# only its built-in fonts, so nothing passes because X core fonts happen to be installed here.
start_private_xvfb() {
    local number deadline
    for number in $(seq 50 199); do
        display_number_is_free "$number" || continue
        Xvfb ":$number" -fp built-ins -screen 0 1280x1024x24 -nolisten tcp >"$SESSION_DIR/xvfb.log" 2>&1 &
        XVFB_PID=$!
        deadline=$(($(now_ms) + 10000))
        while kill -0 "$XVFB_PID" 2>/dev/null; do
            if [[ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" == "$XVFB_PID" ]] &&
                xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                return 0
            fi
            (($(now_ms) < deadline)) || fail "Xvfb :$number did not answer within 10 s: $(cat "$SESSION_DIR/xvfb.log")"
            sleep 0.01
        done
        wait "$XVFB_PID" || true
        XVFB_PID=""
    done
    fail "expected a free X display number in 50-199, found none"
}

# Starts the editor as a user would, with a throw-away HOME, and waits until its frame loop runs:
# input sent before that is dropped, since opening the window empties the input state. The sign
# is the first kind's preview (the wall block) under the pointer, which only frames draw; the
# pointer is moved between two cells so that the editor sees it arrive at cell (7, 5).
# Sets WINDOW_X, WINDOW_Y (screen position of the client area) and EDITOR_PID.
start_editor() {
    mkdir -p "$SESSION_DIR/home"
    HOME="$SESSION_DIR/home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
        "$EDITOR_BINARY" >"$SESSION_DIR/editor.out" 2>"$SESSION_DIR/editor.err" &
    EDITOR_PID=$!
    local placement width height
    placement=$("$X_PROBE" wait-window blockedit 5000) ||
        fail "expected a window \"blockedit\" within 5 s; editor stderr: $(cat "$SESSION_DIR/editor.err")"
    read -r WINDOW_X WINDOW_Y width height <<<"$placement"
    [[ "$width x $height" == "672 x 480" ]] || fail "expected a 672x480 window, saw ${width}x${height}"
    point_at_cell 6 5
    point_at_cell 7 5
    local preview_pixel="$((7 * CELL_PIXELS + 24)),$((5 * CELL_PIXELS + 24))" colour deadline
    deadline=$(($(now_ms) + 2000))
    until colour=$("$X_PROBE" pixels blockedit "$preview_pixel") && [[ "$colour" != 000000 ]]; do
        (($(now_ms) < deadline)) || fail "expected the wall block's preview at cell (7, 5) within 2 s of the window"
        sleep 0.01
    done
}

settle() { sleep "$SETTLE_SECONDS"; }

# Window pixel (X, Y) in screen coordinates; X and Y may lie outside the window.
point_at_window_pixel() {
    xdotool mousemove "$((WINDOW_X + $1))" "$((WINDOW_Y + $2))"
}

point_at_cell() {
    point_at_window_pixel "$(($1 * CELL_PIXELS + CELL_PIXELS / 2))" "$(($2 * CELL_PIXELS + CELL_PIXELS / 2))"
}

# X button 1 is left, 3 is right.
hold_button() {
    xdotool mousedown "$1"
    sleep "$BUTTON_HOLD_SECONDS"
    xdotool mouseup "$1"
}

# Press and release reach the server back to back, and so the editor within one frame.
tap_button() { "$X_PROBE" tap-button "$1"; }

place_at() { point_at_cell "$1" "$2"; hold_button 1; }
remove_at() { point_at_cell "$1" "$2"; hold_button 3; }

press_key() { xdotool key "$1"; settle; }

# X button 4 is one wheel notch away from the user, 5 one towards.
turn_wheel_forward() { xdotool click 4; settle; }
turn_wheel_back() { xdotool click 5; settle; }

# Waits up to TIMEOUT_MS for the editor to end and checks its exit status.
expect_editor_exit() {
    local expected_status=$1 timeout_ms=$2 after=$3 deadline status=0
    deadline=$(($(now_ms) + timeout_ms))
    while kill -0 "$EDITOR_PID" 2>/dev/null; do
        (($(now_ms) < deadline)) || fail "expected the editor to exit within $timeout_ms ms $after; it is still running"
        sleep 0.01
    done
    wait "$EDITOR_PID" || status=$?
    EDITOR_PID=""
    [[ "$status" == "$expected_status" ]] || fail "expected exit status $expected_status $after, saw $status"
}

expect_editor_running() {
    kill -0 "$EDITOR_PID" 2>/dev/null || fail "expected the editor to keep running $1; it has exited"
}

# True when every channel of RRGGBB SEEN is within 8 of EXPECTED: the preview drawn over a block
# of its own kind changes it by at most 2, while over anything else it is far off.
colour_close() {
    local seen=$((16#$1)) expected=$((16#$2)) shift difference
    for shift in 16 8 0; do
        difference=$((((seen >> shift) & 255) - ((expected >> shift) & 255)))
        ((difference >= -8 && difference <= 8)) || return 1
    done
}
