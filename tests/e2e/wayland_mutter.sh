# shellcheck shell=bash
# mutter's part of wayland_session.sh: mutter 43 headless on one 1920x1080 virtual monitor, on a
# session bus of the session's own with PipeWire beside it; its pictures and input through its
# ScreenCast and RemoteDesktop interfaces (mutter_remote.py), in the monitor's pixels. mutter has
# no list of windows to ask: the editor's window is found in a picture (the desktop has no black of
# its own), its title and the dialogs in the client library's log of the editor's process, which
# GTK's connection writes too.

readonly OUTPUT_WIDTH=1920 OUTPUT_HEIGHT=1080
readonly MONITOR=Meta-0
# The title bar that libdecor's plugin draws above the window, in logical pixels.
readonly TITLE_BAR_HEIGHT=24

# Starts the session bus, PipeWire and WirePlumber, then mutter, and gives its monitor
# DESKTOP_SCALE: a fractional one in its logical layout (mutter's experimental
# scale-monitor-framebuffer), a whole one in its default layout of physical pixels. Exports
# WAYLAND_DISPLAY.
start_compositor() {
    local bus="unix:path=$XDG_RUNTIME_DIR/bus" layout="@a{sv} {}" features="[]"
    if [[ "$DESKTOP_SCALE" == *.* ]]; then layout="{'layout-mode': <uint32 1>}" features="['scale-monitor-framebuffer']"; fi
    # mutter reads its settings from a key file of the session's; the editor keeps GSETTINGS_BACKEND=memory.
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
    printf '[org/gnome/mutter]\nexperimental-features=%s\n' "$features" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
    ((EUID != 0)) || chown -R 65534:65534 "$XDG_CONFIG_HOME"
    # Each started as itself, not in a subshell, so that its process id is the one to stop.
    "${AS_SESSION_USER[@]}" dbus-daemon --session --nofork --nopidfile --address="$bus" >"$SESSION_DIR/bus.log" 2>&1 &
    COMPOSITOR_PIDS+=($!)
    eventually "$WINDOW_TIMEOUT_MS" test -S "$XDG_RUNTIME_DIR/bus" || fail "expected the session bus to start: $(cat "$SESSION_DIR/bus.log")"
    ON_SESSION_BUS=(env DBUS_SESSION_BUS_ADDRESS="$bus")
    "${AS_SESSION_USER[@]}" "${ON_SESSION_BUS[@]}" pipewire >"$SESSION_DIR/pipewire.log" 2>&1 &
    COMPOSITOR_PIDS+=($!)
    eventually "$WINDOW_TIMEOUT_MS" test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "expected PipeWire to start"
    "${AS_SESSION_USER[@]}" "${ON_SESSION_BUS[@]}" wireplumber >"$SESSION_DIR/wireplumber.log" 2>&1 &
    COMPOSITOR_PIDS+=($!)
    "${AS_SESSION_USER[@]}" "${ON_SESSION_BUS[@]}" GSETTINGS_BACKEND=keyfile mutter --headless --wayland --no-x11 --wayland-display=wayland-mutter \
        --virtual-monitor "${OUTPUT_WIDTH}x$OUTPUT_HEIGHT" >"$SESSION_DIR/mutter.log" 2>&1 &
    COMPOSITOR_PIDS+=($!)
    eventually "$WINDOW_TIMEOUT_MS" mutter_answers ||
        fail "expected mutter to answer within $WINDOW_TIMEOUT_MS ms; its log: $(tail -20 "$SESSION_DIR/mutter.log")"
    export WAYLAND_DISPLAY=wayland-mutter
    local serial
    serial=$(display_config GetCurrentState | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p') || fail "mutter gave no display configuration"
    display_config ApplyMonitorsConfig "$serial" 1 \
        "[(0, 0, $DESKTOP_SCALE, 0, true, [('$MONITOR', '${OUTPUT_WIDTH}x$OUTPUT_HEIGHT@60.000', @a{sv} {})])]" \
        "$layout" >/dev/null || fail "mutter took no scale $DESKTOP_SCALE"
}

display_config() {
    "${AS_SESSION_USER[@]}" "${ON_SESSION_BUS[@]}" gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
}

mutter_answers() {
    kill -0 "${COMPOSITOR_PIDS[-1]}" 2>/dev/null || fail "mutter ended at start: $(tail -20 "$SESSION_DIR/mutter.log")"
    test -S "$XDG_RUNTIME_DIR/wayland-mutter" && display_config GetCurrentState >/dev/null 2>&1
}

# mutter_remote.py talks to mutter on its bus.
INPUT_CLIENT=(env DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" "${INPUT_CLIENT[@]}" "$MONITOR")

# "X Y WIDTH HEIGHT" for a move to window pixel (PX, PY): the monitor's pixels.
input_point() { echo "$((WINDOW_X + $1)) $((WINDOW_Y + $2)) $OUTPUT_WIDTH $OUTPUT_HEIGHT"; }

pointer_out_of_the_way() { probe move 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT"; }

# The editor's window, the black rectangle of the monitor, WINDOW_WIDTH x WINDOW_HEIGHT of its
# pixels. Sets WINDOW_X and WINDOW_Y (the monitor's pixels), WINDOW_SHELL and WINDOW_TITLE.
find_editor_window() {
    local width height
    probe shot "$XDG_RUNTIME_DIR/monitor.png"
    read -r WINDOW_X WINDOW_Y width height < <("$PYTHON" "$WINDOW_VIEW" black "$XDG_RUNTIME_DIR/monitor.png" 2>/dev/null || echo 0 0 0 0)
    SEEN_WINDOWS="a black area of ${width}x$height at $WINDOW_X,$WINDOW_Y"
    [[ "$width x $height" == "$WINDOW_WIDTH x $WINDOW_HEIGHT" ]] || return 1
    # A window of the editor's connection that took xdg_shell's toplevel role.
    # shellcheck disable=SC2034  # WINDOW_SHELL and WINDOW_TITLE are read by the callers
    grep -q 'get_toplevel(new id xdg_toplevel@' "$EDITOR_LOG" && WINDOW_SHELL=xdg_shell || WINDOW_SHELL=none
    # shellcheck disable=SC2034
    WINDOW_TITLE=$(window_title) || true
}

# mutter 43 places a window on whole logical pixels, and draws one that then falls between the
# screen's pixels (an odd logical position at 150 %) with linear filtering, blurred: a pixel-exact
# window needs a place on whole screen pixels, which a Wayland client cannot choose. There the
# window is dragged by its title bar, as a user would move it, to the next such place.
window_on_screen_pixels() {
    local x y surface_x surface_y left top step
    x=$((WINDOW_X + WINDOW_WIDTH / 2)) y=$((WINDOW_Y + WINDOW_HEIGHT / 2))
    probe move "$x" "$y" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT"
    frames_pass
    read -r surface_x surface_y <<<"$(pointer_in_window)"
    [[ -n "$surface_y" ]] || fail "expected the editor's log to show the pointer in its window"
    # The window's logical position, and how far to the next one on whole screen pixels.
    read -r left top step <<<"$(awk -v x="$x" -v y="$y" -v sx="$surface_x" -v sy="$surface_y" -v scale="$DESKTOP_SCALE" '
        BEGIN {
            left = x / scale - sx; top = y / scale - sy
            for (step = 1; step * scale != int(step * scale); step++) {}
            printf "%.0f %.0f %d", left, top, step
        }')"
    local dx=$(((step - left % step) % step)) dy=$(((step - top % step) % step))
    ((dx != 0 || dy != 0)) || return 0
    # Far enough for a drag whatever its threshold, and to the same place modulo the step.
    dx=$((dx + 10 * step)) dy=$((dy + 10 * step))
    local bar=$((WINDOW_Y - $(awk -v h="$TITLE_BAR_HEIGHT" -v s="$DESKTOP_SCALE" 'BEGIN { printf "%d", h * s / 2 }')))
    local moves part
    moves=$(grep -c 'xdg_toplevel@[0-9]*\.move(' "$EDITOR_LOG" || true)
    probe move "$x" "$bar" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT"
    probe button left down
    # libdecor asks mutter to move the window; the drag counts from where mutter began it.
    eventually "$WINDOW_TIMEOUT_MS" moves_asked_beyond "$moves" || fail "expected libdecor to ask for a move of the window"
    frames_pass
    for part in 1 2 3; do
        probe move "$(awk -v at="$x" -v d="$dx" -v s="$DESKTOP_SCALE" -v p="$part" 'BEGIN { print at + d * s * p / 3 }')" \
            "$(awk -v at="$bar" -v d="$dy" -v s="$DESKTOP_SCALE" -v p="$part" 'BEGIN { print at + d * s * p / 3 }')" \
            "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT"
        frames_pass
    done
    probe button left up
    local before_x=$WINDOW_X before_y=$WINDOW_Y
    eventually "$WINDOW_TIMEOUT_MS" window_moved_from "$before_x" "$before_y" ||
        fail "expected the window to move from $before_x,$before_y when dragged by its title bar, saw $SEEN_WINDOWS"
    frames_pass
}
window_moved_from() { find_editor_window && [[ "$WINDOW_X,$WINDOW_Y" != "$1,$2" ]]; }
moves_asked_beyond() { (($(grep -c 'xdg_toplevel@[0-9]*\.move(' "$EDITOR_LOG" || true) > $1)); }

save_window_image() {
    probe shot "$XDG_RUNTIME_DIR/monitor.png"
    "$PYTHON" "$WINDOW_VIEW" crop "$XDG_RUNTIME_DIR/monitor.png" "$WINDOW_X" "$WINDOW_Y" "$WINDOW_WIDTH" "$WINDOW_HEIGHT" "$1"
}

# The title the editor last gave its window (GTK's dialogs give theirs other titles); fails before
# it gave one.
window_title() {
    local titles
    titles=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("[^"]*")' "$EDITOR_LOG" | sed 's/.*set_title("\(.*\)")/\1/' |
        grep -v -x -F "$DIALOG_TITLE") || return 1
    tail -n 1 <<<"$titles"
}

# How many choosers GTK has shown in the editor's process, each a Wayland toplevel.
dialogs_shown() { grep -c -F "set_title(\"$DIALOG_TITLE\")" "$EDITOR_LOG" || true; }
dialog_shell() { echo xdg_shell; }
# The frames that follow show that the dialog has gone.
no_dialog_left() { true; }

# A click on the close button of libdecor's title bar, at its right end.
request_close() {
    local bar margin
    bar=$(awk -v height="$TITLE_BAR_HEIGHT" -v scale="$DESKTOP_SCALE" 'BEGIN { printf "%d", height * scale }')
    margin=$((bar / 2))
    probe move "$((WINDOW_X + WINDOW_WIDTH - margin))" "$((WINDOW_Y - margin))" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT"
    probe tap-button left
}

change_scale() { fail "a scale change while running is tested under sway"; }
