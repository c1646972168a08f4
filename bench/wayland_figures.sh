#!/usr/bin/env bash
# The editor's start-up and peak memory as a native Wayland window under a headless sway, in turns
# with the same figures of its X11 backend under that sway's XWayland (the X11 window a Wayland
# session shows where WAYLAND_DISPLAY is unset). bench/run.sh prints them beside the others. One
# line per value: "wayland-start-up MS", "x11-start-up MS", "wayland-peak MIB", "x11-peak MIB".
#
# Start-up is exec to sway mapping the window, which it does with the window's first buffer: the
# first frame of the native window, XWayland's first commit of the X11 one, which follows its
# first frame. The peak resident set (VmHWM) is taken after a second of frames at rest.
#
# Usage: bench/wayland_figures.sh EDITOR RUNS
set -euo pipefail
cd "$(dirname "$0")/.."

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR RUNS" >&2; exit 2; }
EDITOR_BINARY=$1
readonly RUNS=$2
COMPOSITOR=sway
INPUT_CLIENT=()
WINDOW_VIEW=$PWD/tests/wayland/window_view.py
# shellcheck source=tests/e2e/wayland_session.sh
source tests/e2e/wayland_session.sh
readonly REST_SECONDS=1

# Sets START_UP_MS to the ms from exec to sway's "new" window event for the window of app id or
# class ID, and leaves the editor running as EDITOR_PID, started with the environment changes given.
time_to_window() {
    local id=$1 events="$SESSION_DIR/window-events" started
    shift
    : >"$events"
    # Each event stamped as it arrives; swaymsg writes each at once only when told to. It writes
    # its own process id first, to be stopped by it: the loop, a subshell, keeps no trap of ours.
    { echo "$BASHPID" >"$SESSION_DIR/subscriber.pid"; exec "${AS_SESSION_USER[@]}" stdbuf -oL swaymsg -r -m -t subscribe '["window", "tick"]'; } |
        { trap - EXIT INT TERM; while IFS= read -r line; do echo "$(now_ms) $line"; done >>"$events"; } &
    local reader=$!
    # sway answers a subscription to ticks with a first tick at once: then the subscription is made.
    eventually "$WINDOW_TIMEOUT_MS" grep -q '"first": *true' "$events" || fail "expected sway to take the subscription"
    started=$(now_ms)
    "${AS_SESSION_USER[@]}" env "$@" "$EDITOR_BINARY" >/dev/null 2>"$SESSION_DIR/editor.err" &
    EDITOR_PID=$!
    eventually "$WINDOW_TIMEOUT_MS" grep -q "\"change\": *\"new\".*\"$id\"" "$events" ||
        fail "expected sway to map a window $id; editor: $(cat "$SESSION_DIR/editor.err")"
    kill "$(cat "$SESSION_DIR/subscriber.pid")" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    START_UP_MS=$(awk -v started="$started" -v id="\"$id\"" '$0 ~ /"change": *"new"/ && index($0, id) { print $1 - started; exit }' "$events")
}

peak_after_rest() {
    sleep "$REST_SECONDS"
    awk '/^VmHWM:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$EDITOR_PID/status"
}

stop_editor() {
    kill -TERM "$EDITOR_PID"
    wait "$EDITOR_PID" || fail "the editor exited with status $? on SIGTERM: $(cat "$SESSION_DIR/editor.err")"
    EDITOR_PID=""
}

start_compositor enable
x_display=$(cat "$XDG_RUNTIME_DIR/xwayland-display")
[[ -n "$x_display" ]] || fail "sway named no XWayland display"
# XWayland starts with its first client: not within the first measurement.
"${AS_SESSION_USER[@]}" env DISPLAY="$x_display" xdpyinfo >/dev/null || fail "XWayland did not answer on $x_display"
for ((run = 0; run < RUNS; run++)); do
    time_to_window "$APP_ID" WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
    echo "wayland-start-up $START_UP_MS"
    echo "wayland-peak $(peak_after_rest)"
    stop_editor
    time_to_window Blockedit -u WAYLAND_DISPLAY DISPLAY="$x_display"
    echo "x11-start-up $START_UP_MS"
    echo "x11-peak $(peak_after_rest)"
    stop_editor
done
