#!/usr/bin/env bash
# Started where no X server can be reached, the editor must refuse at once and cleanly: one line
# on stderr, an error exit status that is not a signal, no core file (core dumps are enabled so
# that a crash would leave one), and no process left running without a window.
#
# Usage: refuse_without_display.sh EDITOR_BINARY
set -euo pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 EDITOR_BINARY" >&2; exit 2; }
EDITOR_BINARY=$1
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

readonly REFUSAL_TIMEOUT_SECONDS=3

# Runs the editor with the environment changes given as env(1) arguments. A login session has a
# private XDG_RUNTIME_DIR; without one the Wayland client library prints a line of its own.
expect_clean_refusal() {
    local what=$1
    shift
    local dir="$SESSION_DIR/refusal" status=0 lines
    rm -rf "$dir" && mkdir -p "$dir/home" && mkdir -m 700 "$dir/runtime"
    (cd "$dir" && ulimit -c unlimited &&
        env -u WAYLAND_DISPLAY "$@" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
            timeout --kill-after=1 "$REFUSAL_TIMEOUT_SECONDS" "$EDITOR_BINARY" >"$dir/out" 2>"$dir/err") ||
        status=$?
    lines=$(wc -l <"$dir/err")
    ((status != 124 && status != 137)) ||
        fail "$what: expected the editor to refuse, it was still running after $REFUSAL_TIMEOUT_SECONDS s (stderr: $(cat "$dir/err"))"
    ((status != 0 && status < 128)) || fail "$what: expected an error exit status (1-127), saw $status"
    [[ "$lines" == 1 ]] || fail "$what: expected one line on stderr, saw $lines: $(cat "$dir/err")"
    ! compgen -G "$dir/core*" >/dev/null || fail "$what: expected no core dump, found $(ls "$dir"/core*)"
}

expect_clean_refusal "DISPLAY unset" -u DISPLAY
for number in $(seq 200 299); do display_number_is_free "$number" && break; done
expect_clean_refusal "DISPLAY=:$number, where no server runs" DISPLAY=":$number"
echo "PASS: the editor refuses to start without an X server"
