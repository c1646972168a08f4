#!/usr/bin/env bash
# The real editor under a window manager, in its own Xvfb server: after each save, load and stroke,
# every name of its window, the window manager's own included, is the editor's title, whatever
# characters the file's name holds and whatever the locale.
#
# Usage: run_window_title_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=window_titles.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_titles.sh"

save_level() {
    open_dialog s
    enter_file_name "$1"
    expect_dialog_closed "after S of \"$1\""
}

load_level() {
    open_dialog l
    choose_in_open_dialog "$1"
    expect_dialog_closed "after L of \"$1\""
}

mkdir -p "$SESSION_DIR/levels"
start_private_xvfb
start_window_manager
map_keys_for_titled_names
start_editor
expect_title "at start-up" blockedit
titles_follow_saves_and_loads "$SESSION_DIR/levels"
quit_with_ctrl_f4 "after Ctrl+F4"
echo "PASS: every name of the editor's window is its title, with $WINDOW_MANAGER on $DISPLAY"
