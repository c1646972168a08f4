#!/usr/bin/env bash
# The real editor as a native Wayland window in its own headless COMPOSITOR (sway or mutter), at one
# desktop scale: an xdg_shell window with its app id, title and decorations (the compositor's under
# sway, libdecor's under mutter), whose buffer is the canvas enlarged WINDOW_FACTOR times and shown
# one buffer pixel per screen pixel; a level loaded through the open chooser (a Wayland window
# parented to the editor's through xdg-foreign) equals blockedit-level render of it in every pixel;
# clicks, the wheel and keys land where they should; a held key repeats without stepping again;
# Escape gives the keyboard back; Ctrl+F4, a close request and SIGTERM end it with status 0. With
# NEW_DESKTOP_SCALE and NEW_WINDOW_FACTOR, the scale then changes while it runs. Under sway at 100 %,
# GTK is kept from Wayland once, and its chooser opens through XWayland.
#
# Usage: run_wayland_session.sh EDITOR_BINARY INPUT_CLIENT WINDOW_VIEW LEVEL_TOOL
#   INPUT_CLIENT: wl_probe under sway, mutter_remote.py under mutter
set -euo pipefail

[[ $# -eq 4 ]] || { echo "usage: $0 EDITOR_BINARY INPUT_CLIENT WINDOW_VIEW LEVEL_TOOL" >&2; exit 2; }
EDITOR_BINARY=$1
if [[ "$2" == *.py ]]; then INPUT_CLIENT=(/usr/bin/python3 -B "$2"); else INPUT_CLIENT=("$2"); fi
WINDOW_VIEW=$3
LEVEL_TOOL=$4
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"
# shellcheck source-path=SCRIPTDIR source=level_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/level_files.sh"

# Longer than the desktop's delay before a held key repeats (sway's 600 ms), and long enough for a
# dozen repeats at its 25 a second: repeats are no presses, so the kind steps once.
readonly HOLD_SECONDS=1.2

# What the editor asked of the compositor, from its log: a buffer of the factor's size, shown
# through its viewport at the logical size that makes one buffer pixel one screen pixel, with the
# compositor's decorations.
expect_native_window() {
    local shown
    shown="$(logical_of "$WINDOW_WIDTH"), $(logical_of "$WINDOW_HEIGHT")"
    [[ "$WINDOW_SHELL" == xdg_shell ]] || fail "expected a native xdg_shell window, saw the shell $WINDOW_SHELL"
    [[ "$WINDOW_TITLE" == blockedit ]] || fail "expected the title \"blockedit\", saw \"$WINDOW_TITLE\""
    grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $WINDOW_WIDTH, $WINDOW_HEIGHT, $((WINDOW_WIDTH * 4)), 1)" "$EDITOR_LOG" ||
        fail "expected XRGB8888 buffers of ${WINDOW_WIDTH}x$WINDOW_HEIGHT, saw: $(grep -o 'create_buffer([^)]*)' "$EDITOR_LOG" | sort -u)"
    [[ "$(grep -o 'wp_viewport@[0-9]*\.set_destination([^)]*)' "$EDITOR_LOG" | head -n 1)" == *"($shown)" ]] ||
        fail "expected the viewport at ($shown), saw: $(grep -o 'set_destination([^)]*)' "$EDITOR_LOG")"
    if [[ "$COMPOSITOR" == sway ]]; then
        grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$EDITOR_LOG" ||
            fail "expected sway to draw the window's decorations (mode 2, server side)"
    else
        # libdecor's plugin draws its frame in surfaces below the window's.
        grep -q "get_subsurface(new id wl_subsurface@[0-9]*, wl_surface@[0-9]*, wl_surface@$EDITOR_SURFACE)" "$EDITOR_LOG" ||
            fail "expected libdecor to draw the window's frame"
    fi
}

# The cell's centre pixel, the pointer parked elsewhere, shows a block of the kind of centre OPAQUE.
expect_block_at() {
    local col=$1 row=$2 opaque=$3 what=$4
    point_at_cell "$PARKING_COL" "$PARKING_ROW"
    eventually "$CHECK_TIMEOUT_MS" pixel_shows "$((col * CELL_PIXELS + CELL_PIXELS / 2)),$((row * CELL_PIXELS + CELL_PIXELS / 2))" \
        is_block_of "$opaque" || fail "$what: expected a block of centre $opaque at cell ($col, $row), saw $SEEN_COLOUR"
}

editing_session() {
    start_editor
    expect_native_window

    write_expected_level "$LEVEL_DIR/kinds.lvl" \
        "10 0 0" "100 1 0" "111 2 0" "122 3 0" "103 4 0" "200 5 0" "210 6 0" "220 7 0" \
        "50 0 1" "51 1 1" "52 3 1" "54 4 1" "55 6 1" "56 9 1" "57 10 1" "58 0 4" "59 2 4" "64 5 4" "74 13 0"
    "$LEVEL_TOOL" render "$LEVEL_DIR/kinds.lvl" "$SESSION_DIR/kinds.png" --scale "$WINDOW_FACTOR" ||
        fail "blockedit-level render --scale $WINDOW_FACTOR failed"
    convert "$SESSION_DIR/kinds.png" -depth 8 "ppm:$SESSION_DIR/kinds.ppm" || fail "could not convert the render to PPM"

    open_dialog l
    [[ "$DIALOG_SHELL" == xdg_shell ]] || fail "expected GTK's chooser as a Wayland window, saw the shell $DIALOG_SHELL"
    expect_dialogs_parented
    choose_in_open_dialog "$LEVEL_DIR/kinds.lvl"
    expect_dialog_closed "after L of kinds.lvl"
    expect_grid "after L of kinds.lvl at scale $DESKTOP_SCALE" "$SESSION_DIR/kinds.ppm"
    expect_title "kinds.lvl — blockedit" "after L of kinds.lvl"

    # Every edit lands on its cell, and only there.
    press_key 1
    place_at 12 7
    expect_grid "a wall block placed at (12, 7)" "$SESSION_DIR/kinds.ppm" 12,7
    expect_title "*kinds.lvl — blockedit" "after a block was placed"
    remove_at 12 7
    expect_grid "the wall block at (12, 7) removed" "$SESSION_DIR/kinds.ppm"
    turn_wheel_forward
    place_at 11 7
    expect_block_at 11 7 "$BLUE_ARROW_CENTRE" "after one notch of the wheel forward"
    turn_wheel_back
    place_at 10 7
    expect_block_at 10 7 "$WALL_CENTRE" "after one notch back"

    # Escape closes the chooser, and the keyboard is the editor's again.
    open_dialog l
    probe chord Escape
    expect_dialog_closed "after Escape in the chooser"
    key_then_place 5 9 7
    expect_block_at 9 7 "$SIZED_1X1_CENTRE" "key 5 after the chooser closed"

    # A held W: the desktop's repeats are no presses, so the kind steps once, from the 1x1 block to
    # the next one, the 2x1.
    probe key w down
    sleep "$HOLD_SECONDS"
    probe key w up
    frames_pass
    key_then_place 1 8 7
    expect_block_at 8 7 "$WALL_CENTRE" "key 1 after W held"
    grep -q 'wl_keyboard@[0-9]*\.repeat_info(' "$EDITOR_LOG" || fail "expected the compositor to send its key repeat"

    probe key Control_L down
    probe key F4 down
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after left Ctrl+F4"
    probe key F4 up
    probe key Control_L up
    # The client library's log lines start with their time in brackets; nothing else may be there
    # but GTK 3's own complaint on Wayland about the keys its chooser passes to its location entry
    # before that is realized (Ctrl+L, or a / typed).
    ! grep -v -e '^\[' -e '^$' -e "gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT (widget, event)' failed" \
        "$EDITOR_LOG" >"$SESSION_DIR/editor-said" ||
        fail "expected nothing on the editor's stderr but the client library's log, saw: $(head -5 "$SESSION_DIR/editor-said")"
}

# A new scale takes new buffers of the new factor at once, shown at the logical size that keeps one
# buffer pixel one screen pixel. Last: the session's scale is no longer DESKTOP_SCALE.
scale_changes_while_running() {
    local width=$((336 * NEW_WINDOW_FACTOR)) height=$((240 * NEW_WINDOW_FACTOR))
    start_editor
    change_scale "$NEW_DESKTOP_SCALE"
    eventually "$CHECK_TIMEOUT_MS" grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $width, $height," "$EDITOR_LOG" ||
        fail "expected buffers of ${width}x$height after the scale changed to $NEW_DESKTOP_SCALE"
    frames_pass
    local shown
    shown="$(awk -v w="$width" -v h="$height" -v s="$NEW_DESKTOP_SCALE" 'BEGIN { printf "%d, %d", w / s + 0.5, h / s + 0.5 }')"
    [[ "$(grep -o 'wp_viewport@[0-9]*\.set_destination([^)]*)' "$EDITOR_LOG" | tail -n 1)" == *"($shown)" ]] ||
        fail "expected the viewport at ($shown) at scale $NEW_DESKTOP_SCALE"
    kill -TERM "$EDITOR_PID"
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGTERM at the new scale"
    echo "ok: the scale $NEW_DESKTOP_SCALE while running gives ${width}x$height buffers"
}

close_request_ends_it() {
    start_editor
    request_close
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after a close request"
}

# Where GTK cannot talk to the compositor (here GDK_BACKEND=x11 says so), the chooser opens through
# XWayland, as an X11 window with no parent, and still gives the keyboard back.
dialog_through_xwayland() {
    local x_display
    x_display=$(cat "$XDG_RUNTIME_DIR/xwayland-display")
    [[ -n "$x_display" ]] || fail "sway named no XWayland display"
    local editor=("${EDITOR_BINARY[@]}")
    EDITOR_BINARY=(env GDK_BACKEND=x11 DISPLAY="$x_display" "${editor[@]}")
    start_editor
    EDITOR_BINARY=("${editor[@]}")
    open_dialog l
    [[ "$DIALOG_SHELL" == xwayland ]] || fail "expected the chooser through XWayland, saw the shell $DIALOG_SHELL"
    probe chord Escape
    expect_dialog_closed "after Escape in the chooser through XWayland"
    key_then_place 5 9 7
    expect_block_at 9 7 "$SIZED_1X1_CENTRE" "key 5 after the chooser through XWayland closed"
    kill -TERM "$EDITOR_PID"
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGTERM"
    echo "ok: the chooser through XWayland"
}

sigterm_ends_it() {
    start_editor
    kill -TERM "$EDITOR_PID"
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "after SIGTERM"
}

start_compositor enable
start_probe
editing_session
close_request_ends_it
sigterm_ends_it
if [[ "$COMPOSITOR" == sway && "$DESKTOP_SCALE" == 1 ]]; then dialog_through_xwayland; fi
if [[ -n "${NEW_DESKTOP_SCALE:-}" ]]; then scale_changes_while_running; fi
echo "PASS: the editor as a native Wayland window under $COMPOSITOR at scale $DESKTOP_SCALE (k = $WINDOW_FACTOR)"
