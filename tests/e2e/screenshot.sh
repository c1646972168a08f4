#!/usr/bin/env bash
# Makes the README's screenshot: the real editor in a private Xvfb server with a small level
# placed through the mouse and keyboard, the preview under the pointer, cropped to the window and
# written as a palette PNG (lossless: the frame has fewer than 256 colours).
#
# Usage: screenshot.sh EDITOR_BINARY X_PROBE OUT.png
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE OUT.png" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
OUT=$3
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

readonly CONVERT=/usr/bin/convert  # ImageMagick; another convert may come first on PATH

# Catalogue positions reached by a number key (key 1 = position 0, ... key 5 = position 16).
readonly HOTKEY_POSITIONS=(0 1 6 11 16)

# Selects a kind by catalogue position: the nearest number key below it, then W.
select_kind() {
    local position=$1 key=5 steps
    while ((HOTKEY_POSITIONS[key - 1] > position)); do key=$((key - 1)); done
    press_key "$key"
    for ((steps = position - HOTKEY_POSITIONS[key - 1]; steps > 0; steps--)); do press_key w; done
}

# Drags with the left button held over the cells given as "COL,ROW".
paint_cells() {
    local cell
    point_at_cell "${1%,*}" "${1#*,}"
    xdotool mousedown 1
    frames_pass
    for cell in "$@"; do point_at_cell "${cell%,*}" "${cell#*,}"; done
    xdotool mouseup 1
    frames_pass
}

wall_border() {
    local col row cells=()
    for ((col = 0; col <= 13; col++)); do cells+=("$col,0"); done
    for ((row = 1; row <= 9; row++)); do cells+=("13,$row"); done
    for ((col = 12; col >= 0; col--)); do cells+=("$col,9"); done
    for ((row = 8; row >= 1; row--)); do cells+=("0,$row"); done
    paint_cells "${cells[@]}"
}

# "POSITION COL ROW": catalogue position and anchor cell of each block inside the walls.
readonly LEVEL=(
    "0 6 4" "0 7 4"       # wall blocks
    "2 5 2" "3 9 2"       # blue arrows: right, down
    "5 2 7"               # blue flower
    "6 10 6" "9 7 6"      # red arrows: left, up
    "10 12 1"             # red flower
    "13 1 1" "11 12 8"    # yellow arrows: down, left
    "15 5 6"              # yellow flower
    "16 8 2" "16 6 5"     # 1x1 sized blocks
    "21 10 4"             # 2x2
    "24 2 2"              # 3x3
    "18 12 3"             # 1x3
    "33 3 8"              # 6x1
)

start_private_xvfb
start_editor
wall_border
for entry in "${LEVEL[@]}"; do
    read -r position col row <<<"$entry"
    select_kind "$position"
    place_at "$col" "$row"
done
# Leave a red arrow's preview over an empty cell.
select_kind 7
point_at_cell 8 5

"$CONVERT" -version >/dev/null || fail "expected ImageMagick at $CONVERT"
import -window root "$SESSION_DIR/screen.png"
"$CONVERT" "$SESSION_DIR/screen.png" -crop "672x480+$WINDOW_X+$WINDOW_Y" +repage "$SESSION_DIR/window.png"
"$CONVERT" "$SESSION_DIR/window.png" -strip -define png:compression-level=9 "PNG8:$SESSION_DIR/small.png"
# The palette must not have cost a single pixel.
differing=$("$CONVERT" "$SESSION_DIR/window.png" "$SESSION_DIR/small.png" -compose difference -composite \
    -format '%[fx:mean>0]' info:)
[[ "$differing" == 0 ]] || fail "expected a lossless palette image; the window has more than 256 colours"
mv "$SESSION_DIR/small.png" "$OUT"
echo "wrote $OUT ($(stat -c %s "$OUT") bytes)"
