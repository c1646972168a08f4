#!/usr/bin/env bash
# L and S in the real editor with the real file dialog, in its own Xvfb server: a saved file's
# bytes, a load seen on screen, cancelling, the question before replacing a file, the keyboard
# and buttons after a dialog, and the message for a file too short to load.
#
# Usage: run_level_file_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=level_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/level_files.sh"
# shellcheck source-path=SCRIPTDIR source=window_titles.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_titles.sh"

readonly LOAD_FAILED_TITLE="Level not loaded"
readonly REPLACE_QUESTION_TITLE=""  # GTK's question before replacing a file has no title
# The chooser opens at the top-left of the screen; with GTK's default theme the first row of its
# file list is centred here, relative to the chooser's corner.
readonly CHOOSER_FIRST_ROW=(400 83)

readonly LEVEL_DIR="$SESSION_DIR/saved levels"
readonly LEVEL_FILE="$LEVEL_DIR/first level.lvl"
mkdir -p "$LEVEL_DIR"

# A file one byte short, at a path of 250 characters: the message names it, so the message must
# wrap the path to fit on screen.
short_file_path() {
    local folder="$SESSION_DIR/levels that are one byte short " file="short level.lvl" padding
    printf -v padding '%*s' $((250 - ${#folder} - 1 - ${#file})) ''
    echo "$folder${padding// /x}/$file"
}
SHORT_FILE=$(short_file_path)
readonly SHORT_FILE

# --- level files -------------------------------------------------------------------------------

# One line per differing byte (at most 20): its offset, the cell whose code it is, both values.
describe_byte_differences() {
    { cmp -l "$1" "$2" || true; } | awk '
        function octal(text,   value, i) { for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1); return value }
        NR <= 20 {
            offset = $1 - 1; where = ""
            if (offset >= 4 && offset % 4 == 0) { cell = (offset - 4) / 4; where = sprintf(" (code of cell %d, %d)", cell % 14, int(cell / 14)) }
            printf "\n  offset %d%s: expected %d, saw %d", offset, where, octal($2), octal($3)
        }'
}

# The level file (LEVEL_FILE unless a third argument names another) holds the bytes of EXPECTED.
expect_level_file() {
    local what=$1 expected=$2 file=${3:-$LEVEL_FILE} size
    [[ -f "$file" ]] || fail "$what: expected the file \"$file\", found none"
    size=$(stat -c %s "$file")
    [[ "$size" == "$LEVEL_FILE_SIZE" ]] || fail "$what: expected $LEVEL_FILE_SIZE bytes in the level file, saw $size"
    cmp -s "$expected" "$file" ||
        fail "$what: the level file's bytes differ from the README's format:$(describe_byte_differences "$expected" "$file")"
}

# The folder holds exactly the files named: a save leaves no temporary file behind.
expect_level_folder() {
    local what=$1 seen expected
    shift
    expected=$(printf '"%s" ' "$@")
    seen=$(cd "$LEVEL_DIR" && printf '"%s" ' *)
    [[ "$seen" == "$expected" ]] || fail "$what: expected the folder to hold $expected, saw $seen"
}

# --- the grid on screen ------------------------------------------------------------------------

cell_image() {
    "$X_PROBE" save-image blockedit "$1" "$(($2 * CELL_PIXELS)),$(($3 * CELL_PIXELS)),$CELL_PIXELS,$CELL_PIXELS" ||
        fail "could not read the pixels of cell ($2, $3)"
}

expect_same_block() {
    local what=$1 col=$2 row=$3 model_col=$4 model_row=$5 differing
    cell_image "$SESSION_DIR/cell.ppm" "$col" "$row"
    cell_image "$SESSION_DIR/model.ppm" "$model_col" "$model_row"
    differing=$({ cmp -l "$SESSION_DIR/cell.ppm" "$SESSION_DIR/model.ppm" || true; } | wc -l)
    ((differing == 0)) ||
        fail "$what: expected cell ($col, $row) to show the same block as cell ($model_col, $model_row); $differing of their $((CELL_PIXELS * CELL_PIXELS * 3)) colour bytes differ"
}

# --- the dialogs -------------------------------------------------------------------------------

# The chooser is still the editor's only dialog, and has the keyboard, once it has answered.
expect_chooser_stays() {
    local transients
    dialog_settles
    transients=$("$X_PROBE" wait-transients blockedit 1 0) ||
        fail "$1: expected the chooser to stay open as the editor's only dialog"
    [[ "$transients" == "$DIALOG_TITLE" ]] || fail "$1: expected the chooser to stay open, saw \"$transients\" instead"
    "$X_PROBE" wait-focus "$DIALOG_TITLE" 0 || fail "$1: expected the chooser to keep the keyboard"
}

# GTK asks in a dialog of its own, transient for the chooser, before replacing a file; being
# modal, it gets the keys that reach the chooser.
expect_replace_question() {
    "$X_PROBE" wait-transients "$DIALOG_TITLE" 1 "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "$1: expected a question before replacing \"$LEVEL_FILE\" (a dialog over the chooser)"
    dialog_settles "$REPLACE_QUESTION_TITLE"
}

expect_no_replace_question() {
    "$X_PROBE" wait-transients "$DIALOG_TITLE" 0 "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "$1: expected the question to close and the chooser to stay"
}

# --- the session -------------------------------------------------------------------------------

# W acts once a frame, so each step waits for frames.
step_kind_forward() {
    local steps
    for ((steps = $1; steps > 0; steps--)); do press_key w; done
}

# Blocks of several kinds, the two large ones first so that the last kind selected is one cell.
readonly FIRST_LEVEL=(
    "59 0 0"    # 3x3: covers the records of cells (1..2, 0), (0..2, 1) and (0..2, 2), all 0
    "69 3 7"    # 9x1
    "50 3 1"    # 1x1 sized block, beside the 3x3
    "10 5 2"    # wall block
    "110 13 0"  # blue arrow, last column
    "100 7 4"   # red arrow
    "120 12 9"  # yellow arrow, last row
)

build_first_level() {
    press_key 5
    step_kind_forward 8   # 1x1 is catalogue position 16, 3x3 is 24
    place_at 0 0
    press_key 1
    press_key q           # from the first kind back to the last, 9x1
    place_at 3 7
    key_then_place 5 3 1
    key_then_place 1 5 2
    key_then_place 2 13 0
    key_then_place 3 7 4
    key_then_place 4 12 9
}

save_then_load() {
    expect_title "at start-up" "blockedit"
    build_first_level
    expect_title "after placing blocks" "*blockedit"
    snapshot_grid "$SESSION_DIR/the first level.ppm"
    write_expected_level "$SESSION_DIR/first level.expected" "${FIRST_LEVEL[@]}"

    open_dialog s
    enter_file_name "$LEVEL_FILE"
    expect_dialog_closed "after saving to a new file"
    expect_level_file "after S into a new file" "$SESSION_DIR/first level.expected"
    expect_level_folder "after S into a new file" "first level.lvl"
    expect_grid "after S" "$SESSION_DIR/the first level.ppm"
    expect_title "after S" "first level.lvl — blockedit"

    remove_at 5 2
    key_then_place 2 9 3
    expect_grid "after removing the wall block and placing a blue arrow" "$SESSION_DIR/the first level.ppm" 5,2 9,3
    expect_title "after editing the saved level" "*first level.lvl — blockedit"

    open_dialog l
    choose_in_open_dialog "$LEVEL_FILE"
    expect_dialog_closed "after loading the saved file"
    expect_grid "after L of the saved file: the wall block back, the blue arrow gone" "$SESSION_DIR/the first level.ppm"
    expect_title "after L" "first level.lvl — blockedit"
}

# KEY with MODIFIERS held as a hand holds them: down before it, up after it, frames apart.
press_chord() {
    local key=$1 modifier
    shift
    for modifier in "$@"; do xdotool keydown "$modifier"; done
    frames_pass
    press_key "$key"
    for modifier in "$@"; do xdotool keyup "$modifier"; done
    frames_pass
}

# A drag is one step of the history, whichever Ctrl or Shift keys undo and redo it, and the title
# says whether the grid is the one last loaded or saved. A save after undo writes the undone grid.
undo_and_redo() {
    local undone="$SESSION_DIR/undone level.lvl" loaded="$SESSION_DIR/the level loaded for undo.ppm"
    cp "$LEVEL_FILE" "$SESSION_DIR/the level loaded for undo.lvl"
    open_dialog l
    choose_in_open_dialog "$LEVEL_FILE"
    expect_dialog_closed "after loading the saved file again"
    snapshot_grid "$loaded"
    press_key 5
    point_at_cell 4 8
    xdotool mousedown 1
    frames_pass
    for col in 5 6; do point_at_cell "$col" 8; done
    xdotool mouseup 1
    frames_pass
    expect_grid "after a drag over three cells" "$loaded" 4,8 5,8 6,8
    expect_title "after the drag" "*first level.lvl — blockedit"
    press_chord z Control_L
    expect_grid "after Ctrl+Z" "$loaded"
    expect_title "after Ctrl+Z back to the loaded grid" "first level.lvl — blockedit"
    press_chord y Control_L
    expect_grid "after Ctrl+Y" "$loaded" 4,8 5,8 6,8
    expect_title "after Ctrl+Y" "*first level.lvl — blockedit"
    press_chord z Control_L
    press_chord z Control_R Shift_R
    expect_grid "after Ctrl+Z, then right Ctrl+Shift+Z" "$loaded" 4,8 5,8 6,8
    press_chord z Control_R
    open_dialog s
    enter_file_name "$undone"
    expect_dialog_closed "after saving the undone grid"
    expect_level_file "after S of the undone grid" "$SESSION_DIR/the level loaded for undo.lvl" "$undone"
    expect_title "after S of the undone grid" "undone level.lvl — blockedit"
    key_then_place 2 11 5  # the blue arrow the next step holds a button over, as before this step
}

# Cancelling changes nothing, even with a button or a key held into the dialog and let go there:
# neither reads as held afterwards.
escape_cancels() {
    place_at 9 3
    snapshot_grid "$SESSION_DIR/the grid before cancelling.ppm"

    point_at_cell 9 3
    xdotool mousedown 1       # places the same blue arrow again: nothing changes on screen
    frames_pass
    open_dialog l
    xdotool mouseup 1
    tap_keys Escape
    expect_dialog_closed "after Escape in the open dialog"
    hover_over_empty_cells
    expect_grid "after L with the left button held, let go in the dialog, then Escape" \
        "$SESSION_DIR/the grid before cancelling.ppm"

    xdotool keydown ctrl
    open_dialog s
    xdotool keyup ctrl
    tap_keys Escape
    expect_dialog_closed "after Escape in the save dialog"
    press_key F4
    expect_editor_running "after F4 alone, Ctrl having been let go in the dialog"
    expect_level_file "after S then Escape" "$SESSION_DIR/first level.expected"
    expect_level_folder "after S then Escape" "first level.lvl"
}

# The open dialog takes only an existing file: Return on any other name leaves it open and loads
# nothing. Escape first leaves the location entry, which still holds the name, then cancels.
missing_name_keeps_the_open_dialog() {
    snapshot_grid "$SESSION_DIR/the grid before naming a missing file.ppm"
    open_dialog l
    choose_in_open_dialog "$LEVEL_DIR/no such level.lvl"
    expect_chooser_stays "after Return on a name no file has, in the open dialog"
    tap_keys Escape
    dialog_settles
    tap_keys Escape
    expect_dialog_closed "after Escape twice in the open dialog"
    expect_grid "after naming a missing file, then cancelling" "$SESSION_DIR/the grid before naming a missing file.ppm"
}

# Cells (10..12, 5) hold no block: the pointer crosses them with no button pressed.
hover_over_empty_cells() {
    local col
    for col in 10 11 12; do point_at_cell "$col" 5; done
}

# The second level is the grid left by escape_cancels without its 3x3.
readonly SECOND_LEVEL=("69 3 7" "50 3 1" "10 5 2" "110 13 0" "100 7 4" "120 12 9" "110 9 3")

replacing_asks_first() {
    remove_at 0 0
    snapshot_grid "$SESSION_DIR/the second level.ppm"
    write_expected_level "$SESSION_DIR/second level.expected" "${SECOND_LEVEL[@]}"

    open_dialog s
    enter_file_name "$LEVEL_FILE"
    expect_replace_question "after S onto the existing file"
    tap_keys Escape
    expect_no_replace_question "after Escape in the question"
    expect_level_file "after Escape in the question" "$SESSION_DIR/first level.expected"
    tap_keys Escape
    expect_dialog_closed "after Escape in the chooser that asked"
    expect_level_file "after declining to replace" "$SESSION_DIR/first level.expected"
    expect_level_folder "after declining to replace" "first level.lvl"

    open_dialog s
    enter_file_name "$LEVEL_FILE"
    expect_replace_question "after S onto the existing file again"
    tap_keys Return
    expect_dialog_closed "after Return in the question"
    expect_level_file "after confirming the replace" "$SESSION_DIR/second level.expected"
    expect_level_folder "after confirming the replace" "first level.lvl"
}

# A file chosen with a double-click, whose presses and releases all go to the chooser; then the
# pointer over empty cells paints nothing, and a key acts with the pointer away from the window
# and no click in it first.
input_after_a_dialog() {
    remove_at 9 3
    open_dialog l
    choose_in_open_dialog "$LEVEL_DIR/"   # Return on a folder shows it, its first file selected
    dialog_settles
    xdotool mousemove "$((DIALOG_X + CHOOSER_FIRST_ROW[0]))" "$((DIALOG_Y + CHOOSER_FIRST_ROW[1]))" \
        click --repeat 2 --delay 80 1
    expect_dialog_closed "after a double-click on \"first level.lvl\" in the open dialog"
    expect_grid "after loading the second level by a double-click" "$SESSION_DIR/the second level.ppm"

    hover_over_empty_cells
    expect_grid "after moving the pointer over empty cells without a button" "$SESSION_DIR/the second level.ppm"

    point_at_window_pixel -200 -200
    press_key 5
    place_at 10 5
    expect_grid "after key 5 and a place, the pointer away from the window meanwhile" \
        "$SESSION_DIR/the second level.ppm" 10,5
    expect_same_block "key 5 pressed right after a dialog" 10 5 3 1
}

# A file one byte short: a message, stacked for the editor's window, wholly on screen and with the
# keyboard; the grid stays. A key pressed while it shows goes nowhere afterwards: L would open the
# chooser again. Return closes it, and then keys act again.
short_file_is_refused() {
    mkdir -p "$(dirname "$SHORT_FILE")"
    head -c $((LEVEL_FILE_SIZE - 1)) "$LEVEL_FILE" >"$SHORT_FILE"
    snapshot_grid "$SESSION_DIR/the grid before the failed load.ppm"

    open_dialog l
    choose_in_open_dialog "$SHORT_FILE"
    local placement x y width height
    placement=$("$X_PROBE" wait-window "$LOAD_FAILED_TITLE" "$DIALOG_TIMEOUT_MS") ||
        fail "after L of a $((LEVEL_FILE_SIZE - 1))-byte file: expected a message \"$LOAD_FAILED_TITLE\""
    read -r x y width height <<<"$placement"
    ((x >= 0 && y >= 0 && x + width <= SCREEN_WIDTH && y + height <= SCREEN_HEIGHT)) ||
        fail "expected the message about a ${#SHORT_FILE}-character path wholly on the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen, saw it at $x,$y, ${width}x$height"
    expect_only_transient "$LOAD_FAILED_TITLE" "after L of a short file"
    "$X_PROBE" wait-focus "$LOAD_FAILED_TITLE" "$FOCUS_TIMEOUT_MS" ||
        fail "after L of a short file: expected the message to take the keyboard"
    tap_keys l
    dialog_settles "$LOAD_FAILED_TITLE"
    tap_keys Return
    # An L that reached the editor would open the chooser in the next frame, and no frame would end.
    "$X_PROBE" wait-transients blockedit 0 "$DIALOG_TIMEOUT_MS" >/dev/null ||
        fail "after Return in the message: expected the editor's dialogs to close within $DIALOG_TIMEOUT_MS ms"
    "$X_PROBE" wait-frames blockedit "$FRAMES_PER_INPUT" "$FRAME_TIMEOUT_MS" 2>/dev/null &&
        ! "$X_PROBE" wait-window "$DIALOG_TITLE" 0 >/dev/null 2>&1 ||
        fail "expected no dialog after the message, saw \"$DIALOG_TITLE\": the L pressed while the message showed acted"
    "$X_PROBE" wait-focus blockedit "$FOCUS_TIMEOUT_MS" || fail "after the message: expected the keyboard back in the editor's window"
    expect_grid "after the refused load" "$SESSION_DIR/the grid before the failed load.ppm"

    key_then_place 2 11 5
    expect_grid "after key 2 and a place once the message is gone" "$SESSION_DIR/the grid before the failed load.ppm" 11,5
    expect_same_block "key 2 pressed after the message" 11 5 13 0
}

# A button held into a dialog and let go outside the window, where the editor cannot see the
# release: afterwards the pointer over empty cells paints nothing.
button_held_through_a_dialog() {
    snapshot_grid "$SESSION_DIR/the grid before holding a button through a dialog.ppm"
    point_at_cell 11 5
    xdotool mousedown 1
    frames_pass
    open_dialog l
    tap_keys Escape
    expect_dialog_closed "after Escape in the open dialog, the left button still held"
    point_at_window_pixel -40 200
    xdotool mouseup 1
    frames_pass
    hover_over_empty_cells
    expect_grid "after a button held through the dialog was let go outside the window" \
        "$SESSION_DIR/the grid before holding a button through a dialog.ppm"
}

start_private_xvfb
start_editor
save_then_load
escape_cancels
missing_name_keeps_the_open_dialog
replacing_asks_first
input_after_a_dialog
short_file_is_refused
undo_and_redo
button_held_through_a_dialog
quit_with_ctrl_f4 "after Ctrl+F4 at the end of the session"
echo "PASS: level files through the file dialog under Xvfb on $DISPLAY"
