#!/usr/bin/env bash
# The Windows build under Wine beside the Linux build, in one Xvfb server: one session of input
# shows the same pixels in both and saves the same bytes through each one's save dialog; a fresh
# blockedit.exe loads that file back, refuses a file one byte short with a message, and ends with
# status 0 on Ctrl+F4 and on the close box; its window shows the program's icon, and its title
# follows saves and loads as the Linux editor's does. A window manager
# runs, as on any Windows desktop: Wine leaves the keyboard focus of its windows to one, and
# without one waits 2 s for each closing dialog.
#
# Usage: run_wine_session.sh WINDOWS_EDITOR LINUX_EDITOR X_PROBE ICON_PNG
#   ICON_PNG is the program's icon as the build drew it at 32x32, Windows' size for a window's icon.
# Run with the environment of tools/wine_env.sh, in a prefix that tools/wine_prefix.sh readied.
set -euo pipefail

[[ $# -eq 4 ]] || { echo "usage: $0 WINDOWS_EDITOR LINUX_EDITOR X_PROBE ICON_PNG" >&2; exit 2; }
[[ -n "${WINEPREFIX:-}" ]] || { echo "$0: set WINEPREFIX (source tools/wine_env.sh PREFIX)" >&2; exit 2; }
readonly WINDOWS_EDITOR=$1 LINUX_EDITOR=$2 ICON_PNG=$4
X_PROBE=$3
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=level_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/level_files.sh"
# shellcheck source-path=SCRIPTDIR source=window_titles.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_titles.sh"

# A first program in a prefix whose server has exited starts Wine's services too: about 4 s.
WINDOW_TIMEOUT_MS=20000
readonly LOAD_FAILED_TITLE="Level not loaded"

readonly LINUX_LEVEL="$SESSION_DIR/linux/level.lvl"
readonly WINDOWS_LEVEL="$SESSION_DIR/windows/level.lvl"
readonly SHORT_LEVEL="$SESSION_DIR/windows/short.lvl"
readonly SAVED_TITLE="${WINDOWS_LEVEL##*/} — blockedit"  # the name alone, not the Windows path
readonly SESSION_IMAGE="$SESSION_DIR/the Linux editor's session.ppm"
mkdir -p "$(dirname "$LINUX_LEVEL")" "$(dirname "$WINDOWS_LEVEL")"

# Wine's drive Z: is the root folder.
windows_path() { echo "Z:${1//\//\\}"; }

# Every way to change the kind, and both buttons. The 9x1 block is pulled back to fit; the last
# kind is one cell, so that the parked preview covers no other cell.
edit_the_level() {
    place_at 1 1              # wall block, the first kind
    turn_wheel_forward
    place_at 3 1              # blue left arrow
    key_then_place 5 5 1      # 1x1 sized block
    key_then_place 3 7 1      # red left arrow
    key_then_place w 9 1      # red right arrow
    key_then_place q 11 1     # red left arrow again
    key_then_place 4 13 1     # yellow left arrow
    press_key 3
    turn_wheel_back
    place_at 1 3              # blue flower
    press_key 1
    press_key q
    place_at 12 5             # 9x1 block, at column 5
    key_then_place 2 7 8      # blue left arrow
    remove_at 3 1
}

# KEY opens a file dialog, where PATH is typed; waits until the dialog has closed.
choose_file() {
    local key=$1 path=$2
    open_dialog "$key"
    enter_file_name "$path"
    expect_dialog_closed "after $key of \"$path\""
}

# The file is written a moment after the dialog has closed.
expect_level_saved() {
    local file=$1 what=$2 size
    eventually "$CHECK_TIMEOUT_MS" test -f "$file" || fail "$what: expected the file \"$file\" within $CHECK_TIMEOUT_MS ms, found none"
    size=$(stat -c %s "$file")
    [[ "$size" == "$LEVEL_FILE_SIZE" ]] || fail "$what: expected $LEVEL_FILE_SIZE bytes in \"$file\", saw $size"
}

editor_window() { xdotool search --onlyvisible --pid "$EDITOR_PID" | head -n 1; }
editor_title() { xdotool getwindowname "$(editor_window)"; }

session_in_the_linux_editor() {
    EDITOR_BINARY=("$LINUX_EDITOR")
    start_editor
    edit_the_level
    snapshot_grid "$SESSION_IMAGE"
    choose_file s "$LINUX_LEVEL"
    expect_level_saved "$LINUX_LEVEL" "S in the Linux editor"
    quit_with_ctrl_f4 "of the Linux editor after Ctrl+F4"
}

start_windows_editor() {
    EDITOR_BINARY=(wine "$WINDOWS_EDITOR")
    start_editor
}

session_in_the_windows_editor() {
    start_windows_editor
    echo "ok: blockedit.exe's client area is ${WINDOW_WIDTH}x$WINDOW_HEIGHT"
    # Wine gives the window manager the icons of the window's class, loaded from the resource.
    window_icon_image "$(editor_window)" 32 >"$SESSION_DIR/window icon"
    png_as_icon_image "$ICON_PNG" >"$SESSION_DIR/file icon"
    cmp -s "$SESSION_DIR/window icon" "$SESSION_DIR/file icon" ||
        fail "expected blockedit.exe's window to have $ICON_PNG as its 32x32 icon, saw: $(head -c 100 "$SESSION_DIR/window icon" | paste -sd ' ')"
    echo "ok: blockedit.exe's window has the program's icon"

    edit_the_level
    # The parking cell is left out: the two previews pulse with phases of their own.
    expect_grid "blockedit.exe after the Linux editor's session" "$SESSION_IMAGE"
    echo "ok: the same session shows the same pixels in blockedit.exe as in the Linux editor"

    choose_file s "$(windows_path "$WINDOWS_LEVEL")"
    expect_level_saved "$WINDOWS_LEVEL" "S in blockedit.exe"
    cmp -s "$LINUX_LEVEL" "$WINDOWS_LEVEL" ||
        fail "S in blockedit.exe: expected the Linux editor's bytes; cmp -l (offset from 1, Linux, Windows in octal): $(cmp -l "$LINUX_LEVEL" "$WINDOWS_LEVEL" | head -n 8 | paste -sd ',')"
    "$X_PROBE" wait-window "$SAVED_TITLE" "$FOCUS_TIMEOUT_MS" >/dev/null 2>&1 ||
        fail "after S in blockedit.exe: expected the title \"$SAVED_TITLE\", saw \"$(editor_title)\""
    echo "ok: S through the Windows save dialog wrote the Linux editor's $LEVEL_FILE_SIZE bytes, titled \"$SAVED_TITLE\""

    quit_with_ctrl_f4 "of blockedit.exe after Ctrl+F4"
    echo "ok: Ctrl+F4 ended blockedit.exe with status 0"
}

loads_in_a_fresh_windows_editor() {
    start_windows_editor
    # An L let go only in the dialog, where the editor cannot see it, must read released once the
    # dialog is cancelled: else the next L does nothing.
    xdotool keydown l
    "$X_PROBE" wait-focus "$DIALOG_TITLE" "$DIALOG_TIMEOUT_MS" ||
        fail "after L: expected the open dialog \"$DIALOG_TITLE\" to take the keyboard"
    xdotool keyup l
    dialog_settles
    tap_keys Escape
    expect_dialog_closed "after Escape in the open dialog, L let go there"
    echo "ok: Escape closed the open dialog, with the L that opened it let go there"
    choose_file l "$(windows_path "$WINDOWS_LEVEL")"
    expect_grid "after L in a fresh blockedit.exe" "$SESSION_IMAGE"
    echo "ok: L in a fresh blockedit.exe shows the session's grid"

    head -c $((LEVEL_FILE_SIZE - 1)) "$WINDOWS_LEVEL" >"$SHORT_LEVEL"
    open_dialog l
    enter_file_name "$(windows_path "$SHORT_LEVEL")"
    "$X_PROBE" wait-window "$LOAD_FAILED_TITLE" "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "after L of a $((LEVEL_FILE_SIZE - 1))-byte file: expected a message \"$LOAD_FAILED_TITLE\""
    expect_only_transient "$LOAD_FAILED_TITLE" "after L of a short file"
    "$X_PROBE" wait-focus "$LOAD_FAILED_TITLE" "$FOCUS_TIMEOUT_MS" ||
        fail "after L of a short file: expected the message to take the keyboard"
    tap_keys Return
    expect_dialog_closed "after Return in the message"
    expect_grid "after the refused load" "$SESSION_IMAGE"
    key_then_place 5 10 6
    expect_grid "after key 5 and a place once the message is gone" "$SESSION_IMAGE" 10,6
    echo "ok: L of a $((LEVEL_FILE_SIZE - 1))-byte file shows \"$LOAD_FAILED_TITLE\"; after Return the editor goes on"

    "$X_PROBE" close blockedit
    expect_editor_exit 0 "$EXIT_TIMEOUT_MS" "of blockedit.exe after a close request (WM_DELETE_WINDOW)"
    echo "ok: the close box ended blockedit.exe with status 0"
}

save_level() {
    choose_file s "$(windows_path "$1")"
    expect_level_saved "$1" "S in blockedit.exe"
}

load_level() { choose_file l "$(windows_path "$1")"; }

titles_in_a_fresh_windows_editor() {
    mkdir -p "$SESSION_DIR/titled"
    map_keys_for_titled_names
    start_windows_editor
    expect_title "at the start of blockedit.exe" blockedit
    titles_follow_saves_and_loads "$SESSION_DIR/titled"
    quit_with_ctrl_f4 "of blockedit.exe after Ctrl+F4"
}

start_private_xvfb
# The prefix's server keeps the display of its first program: one started before this server
# existed would give blockedit.exe no window. The next program starts one on this display.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
start_window_manager
session_in_the_linux_editor
session_in_the_windows_editor
# What follows does not depend on the scale.
if [[ -z "$XFT_DPI" ]]; then
    loads_in_a_fresh_windows_editor
    titles_in_a_fresh_windows_editor
fi
echo "PASS: blockedit.exe under Wine matches the Linux editor on $DISPLAY"
