#!/usr/bin/env bash
# blockedit-level render against the real editor, in its own Xvfb server: for a few levels, the
# PNG the tool writes equals the editor's window after L of the same file, pixel for pixel, in
# every cell but the one the preview waits on.
#
# Usage: run_level_tool_session.sh EDITOR_BINARY X_PROBE LEVEL_TOOL
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE LEVEL_TOOL" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
LEVEL_TOOL=$3
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# shellcheck source-path=SCRIPTDIR source=level_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/level_files.sh"

readonly LEVEL_DIR="$SESSION_DIR/levels"
mkdir -p "$LEVEL_DIR"

# Walls, arrows of each colour, flowers and sized blocks of several shapes side by side.
write_expected_level "$LEVEL_DIR/kinds.lvl" \
    "10 0 0" "100 1 0" "111 2 0" "122 3 0" "103 4 0" "200 5 0" "210 6 0" "220 7 0" \
    "50 0 1" "51 1 1" "52 3 1" "54 4 1" "55 6 1" "56 9 1" "57 10 1" \
    "58 0 4" "59 2 4" "64 5 4" "66 5 5" "68 0 8" "74 13 0" "76 11 3"
# What a load fixes up: a 3x3 evicted by a later 1x1 inside it, aliases, a block past the right
# edge and one past the bottom edge, and codes that name no kind.
write_expected_level "$LEVEL_DIR/odd.lvl" \
    "59 0 0" "10 1 1" "53 4 0" "62 7 0" "73 10 0" "69 8 5" "79 3 4" "7 6 6" "255 10 8"
# Bytes a load ignores: an odd header, padding that is not 0, and bytes past the level.
write_expected_level "$LEVEL_DIR/noisy.lvl" "10 0 0" "59 5 3" "120 12 8"
for offset in 0 1 3 5 6 7 61 130 563; do put_byte "$LEVEL_DIR/noisy.lvl" "$offset" $((offset % 251 + 1)); done
head -c 100 /dev/urandom >>"$LEVEL_DIR/noisy.lvl"

# In the form of the window's images, so that their bytes compare.
as_ppm() { convert "$1" -depth 8 "ppm:$2" || fail "could not convert $1 to PPM"; }

render_equals_window_after_load() {
    local name=$1 level="$LEVEL_DIR/$1.lvl"
    "$LEVEL_TOOL" render "$level" "$SESSION_DIR/$name.png" --scale "$WINDOW_FACTOR" ||
        fail "$name: blockedit-level render --scale $WINDOW_FACTOR failed"
    as_ppm "$SESSION_DIR/$name.png" "$SESSION_DIR/$name rendered.ppm"
    open_dialog l
    choose_in_open_dialog "$level"
    expect_dialog_closed "after L of $name.lvl"
    expect_grid "$name.lvl: the window after L against the rendered PNG" "$SESSION_DIR/$name rendered.ppm"
    echo "ok: $name.lvl renders as the editor shows it"
}

start_private_xvfb
start_editor
for level in kinds odd noisy; do render_equals_window_after_load "$level"; done
echo "PASS: blockedit-level render equals the editor's window for 3 levels"
