#!/usr/bin/env bash
# The real editor's keyboard in its own Xvfb server, through XKB: a held key repeats on the server
# without counting again, and a layout picked while the editor runs changes which key is W.
#
# Usage: run_keyboard_session.sh EDITOR_BINARY X_PROBE
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 EDITOR_BINARY X_PROBE" >&2; exit 2; }
EDITOR_BINARY=$1
X_PROBE=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

# Longer than the server's delay before a held key repeats (660 ms), and long enough for a dozen
# repeats at its 25 a second: without detectable auto-repeat each would come as a release and a
# press, and step the kind as often.
readonly HOLD_SECONDS=1.2
readonly PREVIEW_TIMEOUT_MS=2000

# Waits until the preview at cell (7, 5) shows the kind whose centre is OPAQUE.
expect_preview_kind() {
    local opaque=$1 after=$2 colour="" deadline
    local centre="$((7 * CELL_PIXELS + CELL_PIXELS / 2)),$((5 * CELL_PIXELS + CELL_PIXELS / 2))"
    deadline=$(($(now_ms) + PREVIEW_TIMEOUT_MS))
    until colour=$("$X_PROBE" pixels blockedit "$centre") && is_preview_of "$opaque" "$colour"; do
        (($(now_ms) < deadline)) ||
            fail "$after: expected the preview of the kind of centre $opaque at cell (7, 5), saw $colour"
        sleep 0.01
    done
}

# The key at AD01 (keycode 24) as the server's keymap, read by an XKB client of its own, types it.
ad01_types() {
    xkbcomp -xkb "$DISPLAY" - 2>/dev/null | awk '/key <AD01>/ { found = 1 } found && /symbols/ { print; exit }'
}

start_private_xvfb
start_editor

# A held W steps the kind once: wall block, then the blue arrow.
"$X_PROBE" key w down
sleep "$HOLD_SECONDS"
"$X_PROBE" key w up
expect_preview_kind "$BLUE_ARROW_CENTRE" "W held for $HOLD_SECONDS s"
press_key 1
expect_preview_kind "$WALL_CENTRE" "key 1"

# From US to French while the editor runs. Its connection also keeps the server from resetting
# when setxkbmap's leaves, which would bring the default keymap back.
setxkbmap -layout fr
deadline=$(($(now_ms) + 2000))
until [[ "$(ad01_types)" == *"[ "*"a,"* ]]; do
    (($(now_ms) < deadline)) || fail "expected setxkbmap -layout fr to give the key AD01 an a, it gives: $(ad01_types)"
    sleep 0.01
done
# W is now the key US has Z on: it steps the kind. Then Z, where US has W, steps nothing, and Q,
# where US has A, steps it back to the wall block.
"$X_PROBE" key w down
"$X_PROBE" key w up
expect_preview_kind "$BLUE_ARROW_CENTRE" "the French W"
"$X_PROBE" chord z
"$X_PROBE" chord q
expect_preview_kind "$WALL_CENTRE" "the French Z, then Q"

xdotool keydown ctrl keydown F4 sleep 0.05 keyup F4 keyup ctrl
expect_editor_exit 0 1000 "after Ctrl+F4 on the French layout"
echo "PASS: a held W repeats without stepping again, and setxkbmap to French moves W, on $DISPLAY"
