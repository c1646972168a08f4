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
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
unset WAYLAND_DISPLAY

XVFB_PID=""
WINDOW_MANAGER_PID=""
EDITOR_PID=""

end_session() {
    if [[ -n "$EDITOR_PID" ]]; then stop_process "$EDITOR_PID"; fi
    # A Wine session's programs belong to its prefix's server, which would outlive them a while.
    if [[ -n "${WINEPREFIX:-}" ]]; then wineserver -k 2>/dev/null && wineserver -w 2>/dev/null || true; fi
    if [[ -n "$WINDOW_MANAGER_PID" ]]; then stop_process "$WINDOW_MANAGER_PID"; fi
    if [[ -n "$XVFB_PID" ]]; then stop_process "$XVFB_PID"; fi
    rm -rf "$SESSION_DIR"
}
trap end_session EXIT
trap 'exit 130' INT TERM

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
    local ready="$SESSION_DIR/window manager ready"
    # openbox announces itself on the root window before it has finished starting (its fonts, its
    # menus); a window mapped meanwhile waits for it, and the editor waits with it. Its startup
    # command runs once it has.
    openbox --sm-disable --startup "touch '$ready'" >"$SESSION_DIR/window-manager.log" 2>&1 &
    WINDOW_MANAGER_PID=$!
    # shellcheck disable=SC2034  # read by the callers
    WINDOW_MANAGER=$("$X_PROBE" wait-window-manager "$WINDOW_TIMEOUT_MS") ||
        fail "expected openbox to manage the screen within $WINDOW_TIMEOUT_MS ms; its output: $(cat "$SESSION_DIR/window-manager.log")"
    eventually "$WINDOW_TIMEOUT_MS" test -e "$ready" ||
        fail "expected openbox to finish starting within $WINDOW_TIMEOUT_MS ms; its output: $(cat "$SESSION_DIR/window-manager.log")"
}

# Starts the editor as a user would and waits until its frame loop runs: input sent before that
# is dropped, since opening the window empties the input state. The sign is the first kind's
# preview (the wall block) under the pointer, which only frames draw; the pointer is moved between
# two cells so that the editor sees it arrive at cell (7, 5).
# Sets WINDOW_X, WINDOW_Y (screen position of the client area) and EDITOR_PID.
start_editor() {
    # Out of the window's way: a server's pointer starts at the screen's centre, which is cell
    # (7, 5) of the centred window, and the preview there could be seen before the moves below.
    xdotool mousemove 0 0
    "${EDITOR_BINARY[@]}" >"$SESSION_DIR/editor.out" 2>"$SESSION_DIR/editor.err" &
    EDITOR_PID=$!
    local placement width height
    placement=$("$X_PROBE" wait-window blockedit "$WINDOW_TIMEOUT_MS") ||
        fail "expected a window \"blockedit\" within $WINDOW_TIMEOUT_MS ms; editor stderr: $(cat "$SESSION_DIR/editor.err")"
    read -r WINDOW_X WINDOW_Y width height <<<"$placement"
    [[ "$width x $height" == "$WINDOW_WIDTH x $WINDOW_HEIGHT" ]] ||
        fail "expected a ${WINDOW_WIDTH}x$WINDOW_HEIGHT window, saw ${width}x${height}"
    # Until the first frame the window shows what lay beneath it, Xvfb's grey root pattern, and the
    # editor takes no input: the pointer moves again until a frame has shown the preview.
    SEEN_COLOUR=""
    eventually "$CHECK_TIMEOUT_MS" preview_arrives_at_cell 7 5 ||
        fail "expected the wall block's preview at cell (7, 5) within $CHECK_TIMEOUT_MS ms of the window, saw ${SEEN_COLOUR:-no pixels}"
}

# Moves the pointer into cell (COL, ROW) from its left neighbour; true once the wall block's preview
# shows there. Sets SEEN_COLOUR.
preview_arrives_at_cell() {
    local col=$1 row=$2
    xdotool mousemove "$((WINDOW_X + (col - 1) * CELL_PIXELS + CELL_PIXELS / 2))" "$((WINDOW_Y + row * CELL_PIXELS + CELL_PIXELS / 2))" \
        mousemove "$((WINDOW_X + col * CELL_PIXELS + CELL_PIXELS / 2))" "$((WINDOW_Y + row * CELL_PIXELS + CELL_PIXELS / 2))"
    pixel_shows "$((col * CELL_PIXELS + CELL_PIXELS / 2)),$((row * CELL_PIXELS + CELL_PIXELS / 2))" is_preview_of "$WALL_CENTRE"
}

# --- input: each step returns once the editor can have acted on it ----------------------------

# Waits until the editor's window has drawn COUNT frames (FRAMES_PER_INPUT unless given).
frames_pass() {
    "$X_PROBE" wait-frames blockedit "${1:-$FRAMES_PER_INPUT}" "$FRAME_TIMEOUT_MS" ||
        fail "expected the editor to draw ${1:-$FRAMES_PER_INPUT} frames within $FRAME_TIMEOUT_MS ms"
}

# Window pixel (X, Y) in screen coordinates; X and Y may lie outside the window.
point_at_window_pixel() {
    xdotool mousemove "$((WINDOW_X + $1))" "$((WINDOW_Y + $2))"
    frames_pass
}

point_at_cell() {
    point_at_window_pixel "$(($1 * CELL_PIXELS + CELL_PIXELS / 2))" "$(($2 * CELL_PIXELS + CELL_PIXELS / 2))"
}

# X button 1 is left, 3 is right. A frame sees it held, then one sees it let go.
hold_button() {
    xdotool mousedown "$1"
    frames_pass
    xdotool mouseup "$1"
    frames_pass
}

# Press and release reach the server back to back, and so the editor within one frame.
tap_button() {
    "$X_PROBE" tap-button "$1"
    frames_pass
}

place_at() { point_at_cell "$1" "$2"; hold_button 1; }
remove_at() { point_at_cell "$1" "$2"; hold_button 3; }

# Taps each key named (X keysyms, as Return or F4), in turn. Each press goes with its release: one
# released late, on a busy machine, would be typed again by the server's auto-repeat.
tap_keys() {
    local key
    for key in "$@"; do "$X_PROBE" chord "$key" || fail "could not tap the key $key"; done
}

press_key() {
    tap_keys "$1"
    frames_pass
}
key_then_place() { press_key "$1"; place_at "$2" "$3"; }

# X button 4 is one wheel notch away from the user, 5 one towards.
turn_wheel_forward() { xdotool click 4; frames_pass; }
turn_wheel_back() { xdotool click 5; frames_pass; }

# Holds the left Ctrl and F4 until the editor has ended, then lets them go.
quit_with_ctrl_f4() {
    xdotool keydown ctrl keydown F4
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "$1"
    xdotool keyup F4 keyup ctrl
}

# Whether window pixel "X,Y" shows what PREDICATE says of OPAQUE (is_colour, is_block_of or
# is_preview_of, each taking OPAQUE and the colour seen); sets SEEN_COLOUR.
pixel_shows() {
    SEEN_COLOUR=$("$X_PROBE" pixels blockedit "$1") && "$2" "$3" "$SEEN_COLOUR"
}

# --- the grid as an image ----------------------------------------------------------------------

# The window's pixels, with the preview parked on its cell. The selected kind must be one cell in
# size, so that its preview covers no other cell.
snapshot_grid() {
    point_at_cell "$PARKING_COL" "$PARKING_ROW"
    "$X_PROBE" save-image blockedit "$1" || fail "could not read the window's pixels"
}

# Whether the window's grid differs from the image REFERENCE in exactly the cells EXPECTED (lines
# "COL,ROW", sorted). Sets SEEN_CELLS to the cells it differs in.
grid_differs_in() {
    "$X_PROBE" save-image blockedit "$SESSION_DIR/now.ppm" || fail "could not read the window's pixels"
    SEEN_CELLS=$(differing_cells "$1" "$SESSION_DIR/now.ppm")
    [[ "$SEEN_CELLS" == "$2" ]]
}

# With the preview parked, the grid on screen comes to equal the image REFERENCE in every cell but
# exactly the cells "COL,ROW" given.
expect_grid() {
    point_at_cell "$PARKING_COL" "$PARKING_ROW"
    expect_grid_as_shown "$@"
}

# The same while a dialog is open, where the editor runs no frames.
expect_grid_as_shown() {
    local what=$1 reference=$2 expected cell
    shift 2
    expected=$(for cell in "$@"; do echo "$cell"; done | sort)
    eventually "$CHECK_TIMEOUT_MS" grid_differs_in "$reference" "$expected" ||
        fail "$what: expected the grid to differ from $(basename "$reference" .ppm) in the cells [${expected//$'\n'/ }], saw differences in [${SEEN_CELLS//$'\n'/ }]$(cell_span <<<"$SEEN_CELLS")"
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
    transients=$("$X_PROBE" wait-transients blockedit 1 "$DIALOG_TIMEOUT_MS") ||
        fail "$after: expected \"$title\" to be transient for the editor's window"
    [[ "$transients" == "$title" ]] ||
        fail "$after: expected \"$title\" as the only window transient for the editor, saw \"$transients\""
}

# Waits until the dialog TITLE (the chooser unless given) has answered the input sent to it.
dialog_settles() {
    local title=${1-$DIALOG_TITLE}
    "$X_PROBE" wait-still "$title" "$DIALOG_QUIET_MS" "$DIALOG_TIMEOUT_MS" ||
        fail "expected the dialog \"$title\" to come to rest within $DIALOG_TIMEOUT_MS ms"
}

# Presses KEY and waits until the chooser is up, stacked for the editor's window, with the keyboard.
# Sets DIALOG_X, DIALOG_Y, DIALOG_WIDTH and DIALOG_HEIGHT (screen pixels of its window).
open_dialog() {
    local key=$1 placement
    tap_keys "$key"
    placement=$("$X_PROBE" wait-window "$DIALOG_TITLE" "$DIALOG_TIMEOUT_MS") ||
        fail "after $key: expected a window \"$DIALOG_TITLE\" within $DIALOG_TIMEOUT_MS ms"
    # shellcheck disable=SC2034  # read by the callers
    read -r DIALOG_X DIALOG_Y DIALOG_WIDTH DIALOG_HEIGHT <<<"$placement"
    expect_only_transient "$DIALOG_TITLE" "after $key"
    "$X_PROBE" wait-focus "$DIALOG_TITLE" "$FOCUS_TIMEOUT_MS" || fail "after $key: expected the dialog to take the keyboard"
    dialog_settles
}

# Types the UTF-8 TEXT into the dialog, whatever the caller's locale.
type_text() {
    "$X_PROBE" type "$1" || fail "could not type \"$1\""
    dialog_settles
}

# Types PATH into the dialog's name field, which has the keyboard, and presses Return. The name
# goes in before a character that Delete then takes away: with the cursor short of the end, GTK's
# file name entry completes nothing inline, whose completions, computed as each folder loads, can
# land out of turn among the keys typed meanwhile.
enter_file_name() {
    "$X_PROBE" type '#' || fail "could not type #"
    tap_keys Left
    type_text "$1"
    tap_keys Delete
    dialog_settles
    tap_keys Return
}

# The open chooser has a location entry behind Ctrl+L.
choose_in_open_dialog() {
    "$X_PROBE" chord Control_L l || fail "could not press Ctrl+L"
    dialog_settles
    enter_file_name "$1"
}

# Waits until no dialog of the editor is left and its window has the keyboard back (with no window
# manager nobody else gives it back), then until the editor has run frames again: the command
# that opened the dialog has ended.
expect_dialog_closed() {
    local after=$1
    "$X_PROBE" wait-transients blockedit 0 "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "$after: expected the editor's dialogs to close within $DIALOG_TIMEOUT_MS ms"
    "$X_PROBE" wait-focus blockedit "$FOCUS_TIMEOUT_MS" || fail "$after: expected the keyboard back in the editor's window"
    frames_pass
}
