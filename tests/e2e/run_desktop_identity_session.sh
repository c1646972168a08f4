#!/usr/bin/env bash
# The real editor under a window manager, in its own Xvfb server: its window carries the icon that
# the install places among the desktop's icons, and it, the file chooser and the message all carry
# the window class that the desktop entry names.
#
# Usage: run_desktop_identity_session.sh EDITOR_BINARY X_PROBE DESKTOP_ENTRY ICON_PNG
set -euo pipefail

[[ $# -eq 4 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE DESKTOP_ENTRY ICON_PNG" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
DESKTOP_ENTRY=$3
ICON_PNG=$4
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

readonly MESSAGE_TITLE="Level not loaded"
WINDOW_CLASS=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP_ENTRY")
[[ -n "$WINDOW_CLASS" ]] || fail "expected a StartupWMClass line in $DESKTOP_ENTRY"
readonly WINDOW_CLASS

window_named() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$")
    [[ "$id" =~ ^[0-9]+$ ]] || fail "expected one visible window \"$1\", saw ids [$id]"
    echo "$id"
}

expect_window_class() {
    local title=$1 seen
    seen=$(xprop -id "$(window_named "$title")" WM_CLASS)
    [[ "$seen" == "WM_CLASS(STRING) = \"blockedit\", \"$WINDOW_CLASS\"" ]] ||
        fail "expected the window \"$title\" of class \"blockedit\", \"$WINDOW_CLASS\" as the desktop entry names, saw: $seen"
}

start_private_xvfb
start_window_manager
start_editor

side=$(identify -format '%w' "$ICON_PNG")
window_icon_image "$(window_named blockedit)" "$side" >"$SESSION_DIR/window icon"
[[ -s "$SESSION_DIR/window icon" ]] ||
    fail "expected a ${side}x$side image in the editor's _NET_WM_ICON, saw: $(xprop -id "$(window_named blockedit)" _NET_WM_ICON | head -c 200)"
png_as_icon_image "$ICON_PNG" >"$SESSION_DIR/file icon"
cmp -s "$SESSION_DIR/window icon" "$SESSION_DIR/file icon" ||
    fail "expected the window's ${side}x$side icon to be $ICON_PNG pixel for pixel"
expect_window_class blockedit

open_dialog l
expect_window_class "$DIALOG_TITLE"
SHORT_FILE="$SESSION_DIR/short.lvl"
head -c 563 /dev/zero >"$SHORT_FILE"
choose_in_open_dialog "$SHORT_FILE"
"$X_PROBE" wait-window "$MESSAGE_TITLE" "$DIALOG_TIMEOUT_MS" >/dev/null ||
    fail "after L of a 563-byte file: expected a message \"$MESSAGE_TITLE\""
expect_window_class "$MESSAGE_TITLE"
"$X_PROBE" wait-focus "$MESSAGE_TITLE" "$FOCUS_TIMEOUT_MS" || fail "expected the message to take the keyboard"
tap_keys Return
expect_dialog_closed "after Return in the message"
quit_with_ctrl_f4 "after Ctrl+F4"
echo "PASS: the editor's window has its ${side}x$side icon, and its windows the class $WINDOW_CLASS, with $WINDOW_MANAGER on $DISPLAY"
