# shellcheck shell=bash
# Helpers for driving the real editor in a private Xvfb server; sourced by the window tests, the
# screenshot tool and the fresh-root check. The caller sets EDITOR_BINARY (a path, or an array of a
# command and its arguments, such as wine and a program) and X_PROBE and runs with set -euo pipefail.
#
# Units: cells are grid columns 0-13 and rows 0-9 (48 window pixels each at 100 %); "image pixels"
# are pixels of a block's image, each shown as a block of WINDOW_FACTOR x WINDOW_FACTOR window
# pixels from its cell's top-left corner.
#
# A session of a scaled desktop sets, before sourcing this, XFT_DPI (the server's Xft.dpi resource,
# set before anything connects), WINDOW_FACTOR (what the editor must make of it) and perhaps
# SCREEN_WIDTH and SCREEN_HEIGHT.

readonly WINDOW_FACTOR=${WINDOW_FACTOR:-2}
readonly CELL_PIXELS=$((24 * WINDOW_FACTOR))
readonly WINDOW_WIDTH=$((14 * CELL_PIXELS)) WINDOW_HEIGHT=$((10 * CELL_PIXELS))
readonly SCREEN_WIDTH=${SCREEN_WIDTH:-1280} SCREEN_HEIGHT=${SCREEN_HEIGHT:-1024}  # the chooser opens about 1096x822
readonly XFT_DPI=${XFT_DPI:-}
readonly SETTLE_SECONDS=0.1     # input reaches the editor in ~10 ms; 6 frames to act on it and show it
readonly BUTTON_HOLD_SECONDS=0.08  # a button must be down when a frame polls it
readonly DIALOG_TITLE="Select level:"
readonly TYPING_PAUSE_SECONDS=0.3  # the chooser's entries drop a key sent right after typing
# No level ever has a block here: the preview waits on this cell while the screen is read.
readonly PARKING_COL=13 PARKING_ROW=9
# Not read-only, so that a session under valgrind or Wine can wait longer.
WINDOW_TIMEOUT_MS=5000
DIALOG_TIMEOUT_MS=5000          # the first chooser takes ~400 ms to appear, later ones ~100 ms
FOCUS_TIMEOUT_MS=2000

SESSION_DIR=$(mktemp -d /tmp/blockedit-e2e.XXXXXX)
XVFB_PID=""
WINDOW_MANAGER_PID=""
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
    if [[ -n "$WINDOW_MANAGER_PID" ]]; then stop_process "$WINDOW_MANAGER_PID"; fi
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

# Starts Xvfb on the first display number from 50 on that nobody holds and exports DISPLAY, with
# any further server options given (the benchmarks pass -noreset). The server is ready when its
# lock file names our process and it answers; a server that lost the number to another one
# started at the same moment exits, and the next number is tried. It has only its built-in fonts,
# so nothing passes because X core fonts happen to be installed here.
start_private_xvfb() {
    local number deadline options=("$@")
    # A server that resets when its last client leaves would drop the resource set below.
    [[ -z "$XFT_DPI" ]] || options+=(-noreset)
    for number in $(seq 50 199); do
        display_number_is_free "$number" || continue
        Xvfb ":$number" -fp built-ins -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -nolisten tcp "${options[@]}" \
            >"$SESSION_DIR/xvfb.log" 2>&1 &
        XVFB_PID=$!
        deadline=$(($(now_ms) + 10000))
        while kill -0 "$XVFB_PID" 2>/dev/null; do
            if [[ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" == "$XVFB_PID" ]] &&
                xdpyinfo -display ":$number" >/dev/null 2>&1; then
                export DISPLAY=":$number"
                # As a desktop's settings write the scale the user chose.
                if [[ -n "$XFT_DPI" ]]; then
                    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$XFT_DPI")" ||
                        fail "could not set Xft.dpi on $DISPLAY"
                fi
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

# Starts openbox with Debian's settings for it, none of the caller's, and waits until it manages
# the screen: it frames, places and focuses the windows mapped from then on. Sets WINDOW_MANAGER.
start_window_manager() {
    local ready="$SESSION_DIR/window manager ready" deadline
    mkdir -p "$SESSION_DIR/home"
    # openbox announces itself on the root window before it has finished starting (its fonts, its
    # menus); a window mapped meanwhile waits for it, and SDL waits with it. Its startup command
    # runs once it has.
    HOME="$SESSION_DIR/home" XDG_CONFIG_HOME="$SESSION_DIR/home/.config" \
        openbox --sm-disable --startup "touch '$ready'" >"$SESSION_DIR/window-manager.log" 2>&1 &
    WINDOW_MANAGER_PID=$!
    # shellcheck disable=SC2034  # read by the callers
    WINDOW_MANAGER=$("$X_PROBE" wait-window-manager 5000) ||
        fail "expected openbox to manage the screen within 5 s; its output: $(cat "$SESSION_DIR/window-manager.log")"
    deadline=$(($(now_ms) + 20000))
    until [[ -e "$ready" ]]; do
        (($(now_ms) < deadline)) ||
            fail "expected openbox to finish starting within 20 s; its output: $(cat "$SESSION_DIR/window-manager.log")"
        sleep 0.01
    done
}

# Starts the editor as a user would, with a throw-away HOME, and waits until its frame loop runs:
# input sent before that is dropped, since opening the window empties the input state. The sign
# is the first kind's preview (the wall block) under the pointer, which only frames draw; the
# pointer is moved between two cells so that the editor sees it arrive at cell (7, 5).
# Sets WINDOW_X, WINDOW_Y (screen position of the client area) and EDITOR_PID.
start_editor() {
    mkdir -p "$SESSION_DIR/home"
    # Out of the window's way: a server's pointer starts at the screen's centre, which is cell
    # (7, 5) of the centred window, and the preview there could be seen before the moves below.
    xdotool mousemove 0 0
    HOME="$SESSION_DIR/home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
        "${EDITOR_BINARY[@]}" >"$SESSION_DIR/editor.out" 2>"$SESSION_DIR/editor.err" &
    EDITOR_PID=$!
    local placement width height
    placement=$("$X_PROBE" wait-window blockedit "$WINDOW_TIMEOUT_MS") ||
        fail "expected a window \"blockedit\" within $WINDOW_TIMEOUT_MS ms; editor stderr: $(cat "$SESSION_DIR/editor.err")"
    read -r WINDOW_X WINDOW_Y width height <<<"$placement"
    [[ "$width x $height" == "$WINDOW_WIDTH x $WINDOW_HEIGHT" ]] ||
        fail "expected a ${WINDOW_WIDTH}x$WINDOW_HEIGHT window, saw ${width}x${height}"
    point_at_cell 6 5
    point_at_cell 7 5
    local preview_pixel="$((7 * CELL_PIXELS + CELL_PIXELS / 2)),$((5 * CELL_PIXELS + CELL_PIXELS / 2))" colour deadline
    deadline=$(($(now_ms) + 2000))
    # Not merely any colour: until the first frame, the window shows what lay beneath it, Xvfb's
    # grey root pattern.
    until colour=$("$X_PROBE" pixels blockedit "$preview_pixel") && is_preview_of "$WALL_CENTRE" "$colour"; do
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
# A tap acts where the pointer is when a frame reads it: moving on before that would move the tap.
tap_button() { "$X_PROBE" tap-button "$1"; settle; }

place_at() { point_at_cell "$1" "$2"; hold_button 1; }
remove_at() { point_at_cell "$1" "$2"; hold_button 3; }

press_key() { xdotool key "$1"; settle; }
key_then_place() { press_key "$1"; place_at "$2" "$3"; }

# The opaque colour of image pixel (12, 12), a cell's centre, of the kinds the sessions place.
# shellcheck disable=SC2034  # read by the callers
readonly WALL_CENTRE=94A2C8 BLUE_ARROW_CENTRE=2660FF RED_ARROW_CENTRE=FF0000 YELLOW_ARROW_CENTRE=FFB32D \
    SIZED_1X1_CENTRE=A5ACCB BLUE_FLOWER_CENTRE=FFF85A
# The kind each number key selects, by that colour.
# shellcheck disable=SC2034
readonly NUMBER_KEY_CENTRES=([1]=$WALL_CENTRE [2]=$BLUE_ARROW_CENTRE [3]=$RED_ARROW_CENTRE [4]=$YELLOW_ARROW_CENTRE
    [5]=$SIZED_1X1_CENTRE)

# Whether SAMPLE is the OPAQUE colour (both RRGGBB) as the preview shows it over black, at an
# alpha in 0.35..0.65. Channels too dark to tell an alpha apart are skipped; 3 covers blending error.
is_preview_of() {
    local opaque=$1 sample=$2 shift full seen
    for shift in 16 8 0; do
        full=$(((16#$opaque >> shift) & 255))
        seen=$(((16#$sample >> shift) & 255))
        ((full < 64 || (seen * 100 >= full * 35 - 300 && seen * 100 <= full * 65 + 300))) || return 1
    done
}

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

# --- the grid as an image ----------------------------------------------------------------------

# The window's pixels, with the preview parked on its cell. The selected kind must be one cell in
# size, so that its preview covers no other cell.
snapshot_grid() {
    point_at_cell "$PARKING_COL" "$PARKING_ROW"
    settle
    "$X_PROBE" save-image blockedit "$1" || fail "could not read the window's pixels"
}

# "COL,ROW" of every cell but the parking cell where two window images differ, sorted.
differing_cells() {
    local header_bytes
    header_bytes=$(head -n 3 "$1" | wc -c)
    { cmp -l "$1" "$2" || true; } | awk -v header="$header_bytes" -v width=$((14 * CELL_PIXELS)) \
        -v cell="$CELL_PIXELS" -v parking="$PARKING_COL,$PARKING_ROW" '
        {
            pixel = int(($1 - 1 - header) / 3)
            key = int((pixel % width) / cell) "," int(int(pixel / width) / cell)
            if (key != parking && !(key in seen)) { seen[key] = 1; print key }
        }' | sort
}

# " (N cells in columns A-B, rows C-D)" for the lines "COL,ROW" read, nothing for none.
cell_span() {
    awk -F, 'NR == 1 { left = right = $1; top = bottom = $2 }
        NF == 2 {
            if ($1 < left) left = $1; if ($1 > right) right = $1
            if ($2 < top) top = $2; if ($2 > bottom) bottom = $2
            cells++
        }
        END { if (cells) printf " (%d cells in columns %d-%d, rows %d-%d)", cells, left, right, top, bottom }'
}

# The grid on screen equals the image REFERENCE in every cell but exactly the cells "COL,ROW" given.
expect_grid() {
    local what=$1 reference=$2 expected seen cell
    shift 2
    snapshot_grid "$SESSION_DIR/now.ppm"
    expected=$(for cell in "$@"; do echo "$cell"; done | sort)
    seen=$(differing_cells "$reference" "$SESSION_DIR/now.ppm")
    [[ "$seen" == "$expected" ]] ||
        fail "$what: expected the grid to differ from $(basename "$reference" .ppm) in the cells [${expected//$'\n'/ }], saw differences in [${seen//$'\n'/ }]$(cell_span <<<"$seen")"
}

# --- icons -------------------------------------------------------------------------------------

# The SIDE x SIDE image in window WINDOW's _NET_WM_ICON, which holds images one after the other as
# a width, a height and one ARGB number per pixel, rows from the top. Printed one number per line;
# nothing when the window has no image of that size.
window_icon_image() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' |
        awk -v side="$2" '
            { value[NR] = $1 }
            END {
                for (i = 1; i + 1 <= NR; i += 2 + value[i] * value[i + 1]) {
                    if (value[i] + 0 == side && value[i + 1] + 0 == side) {
                        for (k = i; k < i + 2 + side * side; k++) print value[k]
                        exit
                    }
                    if (value[i] + 0 <= 0) exit
                }
            }'
}

# A PNG file in the form of window_icon_image.
png_as_icon_image() {
    identify -format '%w\n%h\n' "$1"
    convert "$1" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", (($4 * 256 + $1) * 256 + $2) * 256 + $3 }'
}

# --- dialogs -----------------------------------------------------------------------------------

# The window named TITLE, and no other, stands above the editor's window (transient for it).
expect_only_transient() {
    local title=$1 after=$2 transients
    transients=$("$X_PROBE" wait-transients blockedit 1 1000) ||
        fail "$after: expected \"$title\" to be transient for the editor's window"
    [[ "$transients" == "$title" ]] ||
        fail "$after: expected \"$title\" as the only window transient for the editor, saw \"$transients\""
}

# Presses KEY and waits until the chooser is up, stacked for the editor's window, with the keyboard.
# Sets DIALOG_X, DIALOG_Y, DIALOG_WIDTH and DIALOG_HEIGHT (screen pixels of its window).
open_dialog() {
    local key=$1 placement
    xdotool key "$key"
    placement=$("$X_PROBE" wait-window "$DIALOG_TITLE" "$DIALOG_TIMEOUT_MS") ||
        fail "after $key: expected a window \"$DIALOG_TITLE\" within $DIALOG_TIMEOUT_MS ms"
    # shellcheck disable=SC2034  # read by the callers
    read -r DIALOG_X DIALOG_Y DIALOG_WIDTH DIALOG_HEIGHT <<<"$placement"
    expect_only_transient "$DIALOG_TITLE" "after $key"
    "$X_PROBE" wait-focus "$DIALOG_TITLE" "$FOCUS_TIMEOUT_MS" || fail "after $key: expected the dialog to take the keyboard"
}

# The text is UTF-8 whatever the caller's locale: xdotool reads it by the locale's encoding.
type_text() {
    LC_ALL=C.UTF-8 xdotool type --delay 12 "$1"
    sleep "$TYPING_PAUSE_SECONDS"
}

# The open chooser has a location entry behind Ctrl+L; Delete drops what inline completion added.
choose_in_open_dialog() {
    xdotool key ctrl+l
    sleep "$TYPING_PAUSE_SECONDS"
    type_text "$1"
    xdotool key Delete Return
}

# Waits until no dialog of the editor is left and its window has the keyboard back (with no window
# manager nobody else gives it back), then lets the command finish and frames run.
expect_dialog_closed() {
    local after=$1
    "$X_PROBE" wait-transients blockedit 0 "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "$after: expected the editor's dialogs to close within $DIALOG_TIMEOUT_MS ms"
    "$X_PROBE" wait-focus blockedit "$FOCUS_TIMEOUT_MS" || fail "$after: expected the keyboard back in the editor's window"
    settle
}
