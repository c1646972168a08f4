# shellcheck shell=bash
# sway's part of wayland_session.sh: a headless sway 1.7 (wlroots' headless backend, drawn in
# software) on one 1920x1080 output, its windows from its tree (swaymsg), its pictures from grim,
# its input from wl_probe, in logical pixels.

readonly OUTPUT_WIDTH=1920 OUTPUT_HEIGHT=1080

# Starts sway at DESKTOP_SCALE, floating every window at its own size with no border, and waits
# until it answers; with `enable` it offers XWayland too, whose display sway writes to
# $XDG_RUNTIME_DIR/xwayland-display. Exports WAYLAND_DISPLAY and SWAYSOCK.
start_compositor() {
    cat >"$SESSION_DIR/sway.config" <<CONFIG
exec sh -c 'echo "\$DISPLAY" >"\$XDG_RUNTIME_DIR/xwayland-display"'
default_border none
default_floating_border none
focus_follows_mouse no
for_window [shell="xdg_shell"] floating enable
for_window [shell="xwayland"] floating enable
xwayland ${1:-disable}
output HEADLESS-1 resolution ${OUTPUT_WIDTH}x$OUTPUT_HEIGHT scale $DESKTOP_SCALE
CONFIG
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${AS_SESSION_USER[@]}" sway -c "$SESSION_DIR/sway.config" >"$SESSION_DIR/sway.log" 2>&1 &
    COMPOSITOR_PIDS+=($!)
    eventually "$WINDOW_TIMEOUT_MS" sway_answers ||
        fail "expected sway to answer within $WINDOW_TIMEOUT_MS ms; its log: $(tail -20 "$SESSION_DIR/sway.log")"
}

sway_answers() {
    kill -0 "${COMPOSITOR_PIDS[0]}" 2>/dev/null || fail "sway ended at start: $(tail -20 "$SESSION_DIR/sway.log")"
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

# "X Y WIDTH HEIGHT SHELL APP_ID TITLE" of every window, in logical pixels.
sway_windows() {
    in_session swaymsg -t get_tree -r | "$PYTHON" "$WINDOW_VIEW" windows
}

# The lines of sway_windows whose title is TITLE; sets SEEN_WINDOWS to all.
windows_titled() {
    SEEN_WINDOWS=$(sway_windows) || return 1
    awk -v title="$1" '{ line = $0; for (i = 1; i <= 6; i++) sub(/^[^ ]* /, "", line); if (line == title) print }' <<<"$SEEN_WINDOWS"
}

logical_width() { logical_of "$OUTPUT_WIDTH"; }
logical_height() { logical_of "$OUTPUT_HEIGHT"; }

# "X Y WIDTH HEIGHT" for the probe's move to window pixel (PX, PY): the logical pixel whose screen
# pixels begin nearest, in a layout of the output's logical size.
input_point() {
    awk -v at_x="$WINDOW_X" -v at_y="$WINDOW_Y" -v x="$1" -v y="$2" -v scale="$DESKTOP_SCALE" \
        -v width="$(logical_width)" -v height="$(logical_height)" \
        'BEGIN { printf "%d %d %d %d", at_x + (x + 0.5) / scale, at_y + (y + 0.5) / scale, width, height }'
}

pointer_out_of_the_way() { probe move 0 0 "$(logical_width)" "$(logical_height)"; }

# The editor's window, by its app id, at the logical size that shows it one buffer pixel per screen
# pixel. Sets WINDOW_X and WINDOW_Y (logical pixels), WINDOW_SHELL and WINDOW_TITLE; SEEN_WINDOWS.
find_editor_window() {
    SEEN_WINDOWS=$(sway_windows) || return 1
    local line width height _
    line=$(awk -v id="$APP_ID" '$6 == id { print; exit }' <<<"$SEEN_WINDOWS")
    [[ -n "$line" ]] || return 1
    # shellcheck disable=SC2034  # WINDOW_SHELL is read by the callers
    read -r WINDOW_X WINDOW_Y width height WINDOW_SHELL _ WINDOW_TITLE <<<"$line"
    [[ "$width x $height" == "$(logical_of "$WINDOW_WIDTH") x $(logical_of "$WINDOW_HEIGHT")" ]] ||
        fail "expected a window of $(logical_of "$WINDOW_WIDTH")x$(logical_of "$WINDOW_HEIGHT") logical pixels at scale $DESKTOP_SCALE, saw ${width}x$height"
}

# sway places a floating window on whole pixels of the screen.
window_on_screen_pixels() { true; }

# The editor's window as the screen shows it, one pixel per screen pixel, as a PPM file.
save_window_image() {
    in_session grim -t ppm -g "$WINDOW_X,$WINDOW_Y $(logical_of "$WINDOW_WIDTH")x$(logical_of "$WINDOW_HEIGHT")" - >"$1" 2>/dev/null
}

# The title sway shows for the editor's window.
window_title() {
    find_editor_window || return 1
    echo "$WINDOW_TITLE"
}

# How many chooser windows there are, and the shell of the last.
dialogs_shown() { windows_titled "$DIALOG_TITLE" | grep -c . || true; }
dialog_shell() { windows_titled "$DIALOG_TITLE" | awk 'END { print $5 }'; }
no_dialog_left() { [[ -z "$(windows_titled "$DIALOG_TITLE")" ]]; }

# The compositor asks the editor's window to close, as a window switcher's close does.
request_close() { sway_command "[app_id=$APP_ID]" kill; }

# The desktop's scale becomes SCALE while the editor runs.
change_scale() { sway_command output HEADLESS-1 scale "$1"; }
