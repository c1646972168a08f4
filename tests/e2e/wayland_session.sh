# shellcheck shell=bash
# Helpers for driving the real editor as a native Wayland window in a private headless compositor;
# sourced by the Wayland window tests and the benchmarks. The caller sets COMPOSITOR (sway, or
# mutter), EDITOR_BINARY, INPUT_CLIENT (tests/wayland's wl_probe for sway, mutter_remote.py for
# mutter) and WINDOW_VIEW (window_view.py), and runs with set -euo pipefail. What differs between
# the compositors, their start, their input's coordinates, their pictures and how a window is
# found, is in wayland_$COMPOSITOR.sh.
#
# Units: window pixels are the screen's, one per buffer pixel; logical pixels are the compositor's
# (window pixels over DESKTOP_SCALE).
#
# A session of a scaled desktop sets, before sourcing this, DESKTOP_SCALE (the output's scale: 1,
# 1.5, 2) and WINDOW_FACTOR (what the editor must make of it). KEEP_SESSION=1 keeps the session's
# folder, its logs and pictures, for a look after a failure.

readonly DESKTOP_SCALE=${DESKTOP_SCALE:-1}
readonly WINDOW_FACTOR=${WINDOW_FACTOR:-2}
readonly CELL_PIXELS=$((24 * WINDOW_FACTOR))
readonly WINDOW_WIDTH=$((14 * CELL_PIXELS)) WINDOW_HEIGHT=$((10 * CELL_PIXELS))
readonly APP_ID=io.github.blockedit.Blockedit
# Debian's python3 is the one that sees python3-pil; another may come first on PATH.
readonly PYTHON=/usr/bin/python3
# shellcheck source-path=SCRIPTDIR source=session_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_common.sh"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK WAYLAND_DEBUG

# sway refuses to run as root, and its XWayland turns root's clients away: as root, the session's
# programs run as nobody, in folders of nobody's, under every compositor alike.
if ((EUID == 0)); then
    readonly AS_SESSION_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chmod 755 "$SESSION_DIR"
    chown -R 65534:65534 "$HOME" "$XDG_RUNTIME_DIR"
    # The checkout may be in a folder that only root may enter (root's home, as in a fresh root):
    # nobody runs copies of the editor and the input client, kept in the session's folder.
    mkdir -m 755 "$SESSION_DIR/programs"
    cp "$EDITOR_BINARY" "$SESSION_DIR/programs/"
    EDITOR_BINARY=$SESSION_DIR/programs/$(basename "$EDITOR_BINARY")
    if ((${#INPUT_CLIENT[@]} > 0)); then
        cp "${INPUT_CLIENT[-1]}" "$SESSION_DIR/programs/"
        INPUT_CLIENT[-1]=$SESSION_DIR/programs/$(basename "${INPUT_CLIENT[-1]}")
    fi
else
    readonly AS_SESSION_USER=()
fi
# Where the sessions keep level files, which the editor writes as the session's user.
readonly LEVEL_DIR="$SESSION_DIR/levels"
mkdir -p "$LEVEL_DIR"
((EUID != 0)) || chown 65534:65534 "$LEVEL_DIR"

PROBE_PID=""
EDITOR_PID=""
PROBE_IN="" PROBE_OUT=""
COMPOSITOR_PIDS=()  # in the order they started
readonly EDITOR_LOG="$SESSION_DIR/editor.err"  # its standard error: the client library's log of its requests

end_session() {
    if [[ -n "$EDITOR_PID" ]]; then stop_process "$EDITOR_PID"; fi
    # The input client ends when its input does.
    if [[ -n "$PROBE_IN" ]]; then exec {PROBE_IN}>&-; fi
    if [[ -n "$PROBE_OUT" ]]; then exec {PROBE_OUT}<&-; fi
    if [[ -n "$PROBE_PID" ]]; then stop_process "$PROBE_PID"; fi
    local i
    for ((i = ${#COMPOSITOR_PIDS[@]} - 1; i >= 0; i--)); do stop_process "${COMPOSITOR_PIDS[i]}"; done
    if [[ -n "${KEEP_SESSION:-}" ]]; then echo "kept $SESSION_DIR" >&2; else rm -rf "$SESSION_DIR"; fi
}
trap end_session EXIT
trap 'exit 130' INT TERM

in_session() { "${AS_SESSION_USER[@]}" "$@"; }

# shellcheck source-path=SCRIPTDIR source=wayland_sway.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_$COMPOSITOR.sh"

# Starts the input client, which holds a keyboard and pointer for the session.
start_probe() {
    mkfifo -m 600 "$SESSION_DIR/probe.in" "$SESSION_DIR/probe.out"
    ((EUID != 0)) || chown 65534:65534 "$SESSION_DIR/probe.in" "$SESSION_DIR/probe.out"
    "${AS_SESSION_USER[@]}" "${INPUT_CLIENT[@]}" <"$SESSION_DIR/probe.in" >"$SESSION_DIR/probe.out" 2>"$SESSION_DIR/probe.err" &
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

# The id N of the editor's window surface, wl_surface@N, the first it made.
editor_surface() {
    grep -m 1 -o 'create_surface(new id wl_surface@[0-9]*' "$EDITOR_LOG" | sed 's/.*@//'
}

# How many times the editor has committed its window's surface: each commit is a frame shown.
commits() {
    grep -c -F " -> wl_surface@$EDITOR_SURFACE.commit()" "$EDITOR_LOG" || true
}

# Starts the editor as a user of the session would, with the client library logging its requests
# and events, and waits until its frame loop runs (see x_session.sh's start_editor). Sets
# EDITOR_SURFACE and EDITOR_PID, and what find_editor_window sets.
start_editor() {
    pointer_out_of_the_way
    WAYLAND_DEBUG=client "${AS_SESSION_USER[@]}" "${EDITOR_BINARY[@]}" >"$SESSION_DIR/editor.out" 2>"$EDITOR_LOG" &
    EDITOR_PID=$!
    eventually "$WINDOW_TIMEOUT_MS" find_editor_window ||
        fail "expected the editor's window within $WINDOW_TIMEOUT_MS ms, saw: ${SEEN_WINDOWS:-none}; editor: $(grep -v '^\[' "$EDITOR_LOG" | tail -5)"
    EDITOR_SURFACE=$(editor_surface) || true
    [[ -n "$EDITOR_SURFACE" ]] || fail "expected the editor's log to show its surface"
    SEEN_COLOUR=""
    eventually "$CHECK_TIMEOUT_MS" preview_arrives_at_cell 7 5 ||
        fail "expected the wall block's preview at cell (7, 5) within $CHECK_TIMEOUT_MS ms of the window, saw ${SEEN_COLOUR:-no pixels}"
    window_on_screen_pixels
}

# The pointer's last position in the editor's window as the compositor sent it, "X Y" in logical
# pixels of the surface.
pointer_in_window() {
    grep -o "wl_pointer@[0-9]*\.\(enter([0-9]*, wl_surface@$EDITOR_SURFACE, \|motion([0-9]*, \)[-0-9.]*, [-0-9.]*)" "$EDITOR_LOG" |
        tail -n 1 | sed 's/.*(\(.*\))/\1/' | awk -F', ' '{ print $(NF - 1), $NF }'
}

# Window pixels as logical pixels at DESKTOP_SCALE, rounded to the nearest.
logical_of() { awk -v pixels="$1" -v scale="$DESKTOP_SCALE" 'BEGIN { printf "%d", pixels / scale + 0.5 }'; }

# Moves the pointer into cell (COL, ROW) from its left neighbour; true once the wall block's preview
# shows there. Sets SEEN_COLOUR. A compositor may draw the pointer's image right of and below the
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

# The pointer to window pixel (X, Y), which may lie outside the window.
point_at_window_pixel_now() {
    # shellcheck disable=SC2046  # the compositor's coordinates and its extent, as words
    probe move $(input_point "$1" "$2")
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

# Whether window pixel "X,Y" shows what PREDICATE says of OPAQUE (see x_session.sh); sets SEEN_COLOUR.
pixel_shows() {
    save_window_image "$SESSION_DIR/pixel.ppm" || return 1
    SEEN_COLOUR=$("$PYTHON" "$WINDOW_VIEW" pixels "$SESSION_DIR/pixel.ppm" "$1") && "$2" "$3" "$SEEN_COLOUR"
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
    WINDOW_TITLE=$(window_title) || return 1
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
    local before leaves
    before=$(dialogs_shown)
    leaves=$(keyboard_leaves)
    probe chord "$1"
    eventually "$DIALOG_TIMEOUT_MS" dialog_shown_after "$before" ||
        fail "after $1: expected a window \"$DIALOG_TITLE\" within $DIALOG_TIMEOUT_MS ms, saw: ${SEEN_WINDOWS:-none}"
    # The dialog has the keyboard once the editor's window has lost it.
    eventually "$FOCUS_TIMEOUT_MS" keyboard_left_after "$leaves" || fail "after $1: expected the dialog to take the keyboard"
    # shellcheck disable=SC2034  # read by the callers
    DIALOG_SHELL=$(dialog_shell)
    dialog_settles
}
dialog_shown_after() { (($(dialogs_shown) > $1)); }
keyboard_left_after() { (($(keyboard_leaves) > $1)); }

# How often the editor's keyboard, the first its log shows, has left its window.
keyboard_leaves() {
    local keyboard
    keyboard=$(grep -m 1 -o 'get_keyboard(new id wl_keyboard@[0-9]*' "$EDITOR_LOG" | sed 's/.*@//') || true
    grep -c "wl_keyboard@$keyboard\.leave(" "$EDITOR_LOG" || true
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

# Waits until the dialog has gone and the editor runs frames again: its frame loop waits while a
# dialog is open.
expect_dialog_closed() {
    eventually "$DIALOG_TIMEOUT_MS" no_dialog_left || fail "$1: expected the dialog to close, saw: $SEEN_WINDOWS"
    frames_pass
}

# The dialogs' windows were made children of the editor's: GTK imported the handle the editor
# exported through xdg-foreign and set itself as its child, and the compositor took the handle
# (it would have sent destroyed for one it did not know).
expect_dialogs_parented() {
    # A handle is any printable text, quotes and brackets included: it runs to the line's end.
    local exported
    exported=$(grep -m 1 -o 'zxdg_exported_v1@[0-9]*\.handle(".*")$' "$EDITOR_LOG" | sed 's/^[^(]*("\(.*\)")$/\1/') || true
    [[ -n "$exported" ]] || fail "expected the editor to export its window through xdg-foreign"
    grep 'zxdg_importer_v1@[0-9]*\.import(new id zxdg_imported_v1@' "$EDITOR_LOG" | grep -q -F -- ", \"$exported\")" ||
        fail "expected GTK to import the editor's handle $exported, saw: $(grep -o 'import(new id zxdg_imported.*' "$EDITOR_LOG")"
    grep -q 'zxdg_imported_v1@[0-9]*\.set_parent_of(' "$EDITOR_LOG" || fail "expected GTK to set the editor as its dialog's parent"
    ! grep -q 'zxdg_imported_v1@[0-9]*\.destroyed()' "$EDITOR_LOG" || fail "expected the compositor to know the editor's handle"
}
