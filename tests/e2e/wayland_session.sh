# shellcheck shell=bash
# Helpers for driving the real editor as a native Wayland window in a private headless sway
# (wlroots' headless backend, drawn in software); sourced by the Wayland window tests and the
# benchmarks. The caller sets EDITOR_BINARY, WL_PROBE (tests/wayland) and SWAY_VIEW (its
# sway_view.py) and runs with set -euo pipefail.
#
# Units: window pixels are the screen's, one per buffer pixel; logical pixels are the compositor's,
# in which windows are placed and the pointer moves (window pixels over DESKTOP_SCALE).
#
# A session of a scaled desktop sets, before sourcing this, DESKTOP_SCALE (the output's scale: 1,
# 1.5, 2) and WINDOW_FACTOR (what the editor must make of it).

readonly DESKTOP_SCALE=${DESKTOP_SCALE:-1}
readonly WINDOW_FACTOR=${WINDOW_FACTOR:-2}
readonly CELL_PIXELS=$((24 * WINDOW_FACTOR))
readonly WINDOW_WIDTH=$((14 * CELL_PIXELS)) WINDOW_HEIGHT=$((10 * CELL_PIXELS))
readonly OUTPUT_WIDTH=1920 OUTPUT_HEIGHT=1080
readonly APP_ID=io.github.blockedit.Blockedit
# Debian's python3 is the one that sees python3-pil; another may come first on PATH.
readonly PYTHON=/usr/bin/python3
# shellcheck source-path=SCRIPTDIR source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK WAYLAND_DEBUG

# sway refuses to run as root, and its XWayland turns root's clients away: as root, the session's
# programs run as nobody, in folders of nobody's.
if ((EUID == 0)); then
    readonly AS_SESSION_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chmod 755 "$SESSION_DIR"
    chown -R 65534:65534 "$HOME" "$XDG_RUNTIME_DIR"
else
    readonly AS_SESSION_USER=()
fi
# Where the sessions keep level files, which the editor writes as the session's user.
readonly LEVEL_DIR="$SESSION_DIR/levels"
mkdir -p "$LEVEL_DIR"
((EUID != 0)) || chown 65534:65534 "$LEVEL_DIR"

SWAY_PID=""
PROBE_PID=""
EDITOR_PID=""
PROBE_IN="" PROBE_OUT=""
readonly EDITOR_LOG="$SESSION_DIR/editor.err"  # its standard error: the client library's log of its requests

end_session() {
    if [[ -n "$EDITOR_PID" ]]; then stop_process "$EDITOR_PID"; fi
    # The probe ends when its input does.
    if [[ -n "$PROBE_IN" ]]; then exec {PROBE_IN}>&-; fi
    if [[ -n "$PROBE_OUT" ]]; then exec {PROBE_OUT}<&-; fi
    if [[ -n "$PROBE_PID" ]]; then stop_process "$PROBE_PID"; fi
    if [[ -n "$SWAY_PID" ]]; then stop_process "$SWAY_PID"; fi
    if [[ -n "${KEEP_SESSION:-}" ]]; then echo "kept $SESSION_DIR" >&2; else rm -rf "$SESSION_DIR"; fi
}
trap end_session EXIT
trap 'exit 130' INT TERM

in_session() { "${AS_SESSION_USER[@]}" "$@"; }

# Starts sway on one 1920x1080 output at DESKTOP_SCALE, floating every window at its own size with
# no border, and waits until it answers. With `xwayland` it starts XWayland too. Exports
# WAYLAND_DISPLAY and SWAYSOCK.
start_sway() {
    local xwayland=${1:-disable} socket
    cat >"$SESSION_DIR/sway.config" <<CONFIG
default_border none
default_floating_border none
focus_follows_mouse no
for_window [shell="xdg_shell"] floating enable
for_window [shell="xwayland"] floating enable
xwayland $xwayland
output HEADLESS-1 resolution ${OUTPUT_WIDTH}x$OUTPUT_HEIGHT scale $DESKTOP_SCALE
CONFIG
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${AS_SESSION_USER[@]}" sway -c "$SESSION_DIR/sway.config" >"$SESSION_DIR/sway.log" 2>&1 &
    SWAY_PID=$!
    eventually "$WINDOW_TIMEOUT_MS" sway_answers ||
        fail "expected sway to answer within $WINDOW_TIMEOUT_MS ms; its log: $(tail -20 "$SESSION_DIR/sway.log")"
}

sway_answers() {
    kill -0 "$SWAY_PID" 2>/dev/null || fail "sway ended at start: $(tail -20 "$SESSION_DIR/sway.log")"
    local socket ipc
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-[0-9]*' -type s -printf '%f\n' | head -n 1)
    ipc=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n 1)
    [[ -n "$socket" && -n "$ipc" ]] || return 1
    export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
    in_session swaymsg -t get_version >/dev/null 2>&1
}

sway_command() {
    in_session swaymsg "$@" >/dev/null || fail "swaymsg $* failed"
}

# Starts the input client, which holds a virtual keyboard and pointer for the session.
start_probe() {
    mkfifo -m 600 "$SESSION_DIR/probe.in" "$SESSION_DIR/probe.out"
    ((EUID != 0)) || chown 65534:65534 "$SESSION_DIR/probe.in" "$SESSION_DIR/probe.out"
    "${AS_SESSION_USER[@]}" "$WL_PROBE" <"$SESSION_DIR/probe.in" >"$SESSION_DIR/probe.out" 2>"$SESSION_DIR/probe.err" &
    PROBE_PID=$!
    exec {PROBE_IN}>"$SESSION_DIR/probe.in" {PROBE_OUT}<"$SESSION_DIR/probe.out"
    local answer=""
    read -r -t 10 answer <&"$PROBE_OUT" || true
    [[ "$answer" == ok ]] || fail "expected the input client to start, saw \"$answer\": $(cat "$SESSION_DIR/probe.err")"
}

# Sends one command to the input client (see wl_probe.cpp) and waits until the compositor took it.
probe() {
    local answer=""
    echo "$*" >&"$PROBE_IN"
    read -r -t 10 answer <&"$PROBE_OUT" || true
    [[ "$answer" == ok ]] || fail "input client: $* answered \"$answer\""
}

# "X Y WIDTH HEIGHT SHELL APP_ID TITLE" of every window, in logical pixels.
sway_windows() {
    in_session swaymsg -t get_tree -r | "$PYTHON" "$SWAY_VIEW" windows
}

# The window whose title is TITLE; sets SEEN_WINDOWS to all there are.
window_titled() {
    SEEN_WINDOWS=$(sway_windows)
    WINDOW_LINE=$(awk -v title="$1" '{ line = $0; for (i = 1; i <= 6; i++) sub(/^[^ ]* /, "", line); if (line == title) { print; exit } }' <<<"$SEEN_WINDOWS")
    [[ -n "$WINDOW_LINE" ]]
}

# The editor's window, by its app id; sets WINDOW_LINE and SEEN_WINDOWS.
editor_window_shown() {
    SEEN_WINDOWS=$(sway_windows)
    WINDOW_LINE=$(awk -v id="$APP_ID" '$6 == id { print; exit }' <<<"$SEEN_WINDOWS")
    [[ -n "$WINDOW_LINE" ]]
}

# The id N of the editor's window surface, wl_surface@N, the first it made.
editor_surface() {
    grep -m 1 -o 'create_surface(new id wl_surface@[0-9]*' "$EDITOR_LOG" | sed 's/.*@//'
}

# How many times the editor has committed its window's surface: each commit is a frame shown.
commits() {
    grep -c -F " -> wl_surface@$EDITOR_SURFACE.commit()" "$EDITOR_LOG" || true
}

# Starts the editor as a user of the session would, with the client library logging its requests
# and events, and waits until its frame loop runs (see x_session.sh's start_editor). Sets WINDOW_X
# and WINDOW_Y (logical pixels), WINDOW_SHELL, WINDOW_TITLE, EDITOR_SURFACE and EDITOR_PID.
start_editor() {
    probe move 0 0 "$(logical_width)" "$(logical_height)"
    WAYLAND_DEBUG=client "${AS_SESSION_USER[@]}" "${EDITOR_BINARY[@]}" >"$SESSION_DIR/editor.out" 2>"$EDITOR_LOG" &
    EDITOR_PID=$!
    eventually "$WINDOW_TIMEOUT_MS" editor_window_shown ||
        fail "expected a window of app id $APP_ID within $WINDOW_TIMEOUT_MS ms, saw: ${SEEN_WINDOWS:-none}; editor: $(grep -v '^\[' "$EDITOR_LOG" | tail -5)"
    local width height _
    read -r WINDOW_X WINDOW_Y width height WINDOW_SHELL _ WINDOW_TITLE <<<"$WINDOW_LINE"
    [[ "$width x $height" == "$(logical_of "$WINDOW_WIDTH") x $(logical_of "$WINDOW_HEIGHT")" ]] ||
        fail "expected a window of $(logical_of "$WINDOW_WIDTH")x$(logical_of "$WINDOW_HEIGHT") logical pixels at scale $DESKTOP_SCALE, saw ${width}x$height"
    EDITOR_SURFACE=$(editor_surface)
    [[ -n "$EDITOR_SURFACE" ]] || fail "expected the editor's log to show its surface"
    SEEN_COLOUR=""
    eventually "$CHECK_TIMEOUT_MS" preview_arrives_at_cell 7 5 ||
        fail "expected the wall block's preview at cell (7, 5) within $CHECK_TIMEOUT_MS ms of the window, saw ${SEEN_COLOUR:-no pixels}"
}

# Window pixels as logical pixels at DESKTOP_SCALE, rounded to the nearest.
logical_of() { awk -v pixels="$1" -v scale="$DESKTOP_SCALE" 'BEGIN { printf "%d", pixels / scale + 0.5 }'; }
logical_width() { logical_of "$OUTPUT_WIDTH"; }
logical_height() { logical_of "$OUTPUT_HEIGHT"; }

# Moves the pointer into cell (COL, ROW) from its left neighbour; true once the wall block's preview
# shows there. Sets SEEN_COLOUR. The compositor draws the pointer's image right of and below the
# pointer, at the cell's centre: the preview is read at image pixel (10, 10), the wall's base colour.
preview_arrives_at_cell() {
    point_at_window_pixel_now "$((($1 - 1) * CELL_PIXELS + CELL_PIXELS / 2))" "$(($2 * CELL_PIXELS + CELL_PIXELS / 2))"
    point_at_window_pixel_now "$(($1 * CELL_PIXELS + CELL_PIXELS / 2))" "$(($2 * CELL_PIXELS + CELL_PIXELS / 2))"
    pixel_shows "$(($1 * CELL_PIXELS + 10 * WINDOW_FACTOR)),$(($2 * CELL_PIXELS + 10 * WINDOW_FACTOR))" is_preview_of "$WALL_BASE"
}
readonly WALL_BASE=6E79A2

# --- input: each step returns once the editor can have acted on it ----------------------------

# Waits until the editor has shown COUNT frames (FRAMES_PER_INPUT unless given) from now.
frames_pass() {
    local target=$(($(commits) + ${1:-$FRAMES_PER_INPUT}))
    eventually "$FRAME_TIMEOUT_MS" frames_reach "$target" ||
        fail "expected the editor to show ${1:-$FRAMES_PER_INPUT} frames within $FRAME_TIMEOUT_MS ms"
}
frames_reach() { (($(commits) >= $1)); }

# The pointer to window pixel (X, Y), which may lie outside the window; the compositor moves it
# in logical pixels, to the one whose screen pixels begin nearest.
point_at_window_pixel_now() {
    local x y
    x=$(awk -v at="$WINDOW_X" -v pixel="$1" -v scale="$DESKTOP_SCALE" 'BEGIN { printf "%d", at + (pixel + 0.5) / scale }')
    y=$(awk -v at="$WINDOW_Y" -v pixel="$2" -v scale="$DESKTOP_SCALE" 'BEGIN { printf "%d", at + (pixel + 0.5) / scale }')
    probe move "$x" "$y" "$(logical_width)" "$(logical_height)"
}
point_at_window_pixel() { point_at_window_pixel_now "$1" "$2"; frames_pass; }
point_at_cell() { point_at_window_pixel "$(($1 * CELL_PIXELS + CELL_PIXELS / 2))" "$(($2 * CELL_PIXELS + CELL_PIXELS / 2))"; }

# left or right: a frame sees it held, then one sees it let go.
hold_button() {
    probe button "$1" down
    frames_pass
    probe button "$1" up
    frames_pass
}
place_at() { point_at_cell "$1" "$2"; hold_button left; }
remove_at() { point_at_cell "$1" "$2"; hold_button right; }

# Taps KEY (an X keysym's name, as the probe takes them) and waits for frames.
press_key() {
    probe chord "$1"
    frames_pass
}
key_then_place() { press_key "$1"; place_at "$2" "$3"; }

# One notch away from the user, or towards.
turn_wheel_forward() { probe wheel -1; frames_pass; }
turn_wheel_back() { probe wheel 1; frames_pass; }

# --- what the screen shows ---------------------------------------------------------------------

# The editor's window as the screen shows it, one pixel per screen pixel, as a PPM file.
save_window_image() {
    in_session grim -t ppm -g "$WINDOW_X,$WINDOW_Y $(logical_of "$WINDOW_WIDTH")x$(logical_of "$WINDOW_HEIGHT")" - >"$1" 2>/dev/null
}

# Whether window pixel "X,Y" shows what PREDICATE says of OPAQUE (see x_session.sh); sets SEEN_COLOUR.
pixel_shows() {
    save_window_image "$SESSION_DIR/pixel.ppm" || return 1
    SEEN_COLOUR=$("$PYTHON" "$SWAY_VIEW" pixels "$SESSION_DIR/pixel.ppm" "$1") && "$2" "$3" "$SEEN_COLOUR"
}

# Whether the window's grid differs from the image REFERENCE in exactly the cells EXPECTED (lines
# "COL,ROW", sorted); sets SEEN_CELLS.
grid_differs_in() {
    save_window_image "$SESSION_DIR/now.ppm" || return 1
    SEEN_CELLS=$(differing_cells "$1" "$SESSION_DIR/now.ppm")
    [[ "$SEEN_CELLS" == "$2" ]]
}

# With the preview parked, the grid on screen comes to equal the PPM image REFERENCE in every cell
# but exactly the cells "COL,ROW" given.
expect_grid() {
    local what=$1 reference=$2 expected cell
    shift 2
    point_at_cell "$PARKING_COL" "$PARKING_ROW"
    expected=$(for cell in "$@"; do echo "$cell"; done | sort)
    eventually "$CHECK_TIMEOUT_MS" grid_differs_in "$reference" "$expected" ||
        fail "$what: expected the grid to differ from $(basename "$reference" .ppm) in the cells [${expected//$'\n'/ }], saw differences in [${SEEN_CELLS//$'\n'/ }]$(cell_span <<<"$SEEN_CELLS")"
}

# The window's title comes to be TITLE.
expect_title() {
    eventually "$CHECK_TIMEOUT_MS" title_is "$1" || fail "$2: expected the title \"$1\", saw \"$WINDOW_TITLE\""
}
title_is() {
    editor_window_shown || return 1
    local _
    read -r _ _ _ _ _ _ WINDOW_TITLE <<<"$WINDOW_LINE"
    [[ "$WINDOW_TITLE" == "$1" ]]
}

# --- dialogs -----------------------------------------------------------------------------------

# The editor's log has said nothing for DIALOG_QUIET_MS: GTK, whose connection logs there too, has
# drawn what the last input asked for, and the editor sends nothing while a dialog is open.
dialog_settles() {
    local size last_change deadline
    size=$(stat -c %s "$EDITOR_LOG")
    last_change=$(now_ms)
    deadline=$((last_change + DIALOG_TIMEOUT_MS))
    while (($(now_ms) - last_change < DIALOG_QUIET_MS)); do
        (($(now_ms) < deadline)) || fail "expected the dialog to come to rest within $DIALOG_TIMEOUT_MS ms"
        sleep 0.02
        if [[ "$(stat -c %s "$EDITOR_LOG")" != "$size" ]]; then
            size=$(stat -c %s "$EDITOR_LOG")
            last_change=$(now_ms)
        fi
    done
}

# Presses KEY and waits until the chooser is up and at rest. Sets DIALOG_SHELL (xdg_shell where GTK
# is a Wayland client, xwayland where it is an X11 one).
open_dialog() {
    probe chord "$1"
    eventually "$DIALOG_TIMEOUT_MS" window_titled "$DIALOG_TITLE" ||
        fail "after $1: expected a window \"$DIALOG_TITLE\" within $DIALOG_TIMEOUT_MS ms, saw: $SEEN_WINDOWS"
    local _
    read -r _ _ _ _ DIALOG_SHELL _ <<<"$WINDOW_LINE"
    dialog_settles
}

# Types PATH into the open chooser's location entry (Ctrl+L) and presses Return; see
# x_session.sh's enter_file_name for the # that Delete takes away.
choose_in_open_dialog() {
    probe chord Control_L l
    dialog_settles
    probe type '#'
    probe chord Left
    probe type "$1"
    dialog_settles
    probe chord Delete
    dialog_settles
    probe chord Return
}

# Waits until no dialog is left and the editor runs frames again.
expect_dialog_closed() {
    eventually "$DIALOG_TIMEOUT_MS" no_dialog_left || fail "$1: expected the dialog to close, saw: $SEEN_WINDOWS"
    frames_pass
}
no_dialog_left() { ! window_titled "$DIALOG_TITLE"; }

# The dialogs' windows were made children of the editor's: GTK imported the handle the editor
# exported through xdg-foreign and set itself as its child, and the compositor took the handle
# (it would have sent destroyed for one it did not know).
expect_dialogs_parented() {
    local exported imported
    exported=$(grep -m 1 -o 'zxdg_exported_v1@[0-9]*\.handle("[^"]*")' "$EDITOR_LOG" | sed 's/.*("\(.*\)")/\1/')
    [[ -n "$exported" ]] || fail "expected the editor to export its window through xdg-foreign"
    imported=$(grep -o 'zxdg_importer_v1@[0-9]*\.import(new id zxdg_imported_v1@[0-9]*, "[^"]*")' "$EDITOR_LOG" || true)
    [[ "$imported" == *"\"$exported\")"* ]] || fail "expected GTK to import the editor's handle $exported, saw: ${imported:-no import}"
    grep -q 'zxdg_imported_v1@[0-9]*\.set_parent_of(' "$EDITOR_LOG" || fail "expected GTK to set the editor as its dialog's parent"
    ! grep -q 'zxdg_imported_v1@[0-9]*\.destroyed()' "$EDITOR_LOG" || fail "expected the compositor to know the editor's handle"
}
