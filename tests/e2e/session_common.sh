# shellcheck shell=bash
# What the window tests share whatever the system under the window: the environment every program
# of a session sees, deadlines, waiting, stopping processes, and the colours and pixels the
# sessions look for. Sourced by x_session.sh and wayland_session.sh, which set WINDOW_FACTOR and
# CELL_PIXELS first and define editor_has_ended's EDITOR_PID.
#
# Units: cells are grid columns 0-13 and rows 0-9; "image pixels" are pixels of a block's image,
# each shown as a block of WINDOW_FACTOR x WINDOW_FACTOR window pixels from its cell's top-left corner.

# Every input step waits until the editor can have acted on it: the frame that may have begun
# before the input arrived, and two that began after. The preview pulses, so frames at rest draw.
readonly FRAMES_PER_INPUT=3
# A toolkit's dialog answers at its own pace: once it has drawn nothing for this long, it has.
readonly DIALOG_QUIET_MS=300
readonly DIALOG_TITLE="Select level:"
# No level ever has a block here: the preview waits on this cell while the screen is read.
readonly PARKING_COL=13 PARKING_ROW=9
# Deadlines: they bound a failure, a passing test never waits for them. Not read-only, so that a
# session under valgrind or Wine can wait longer.
WINDOW_TIMEOUT_MS=10000
DIALOG_TIMEOUT_MS=10000         # the first chooser takes ~400 ms to appear, later ones ~100 ms
FOCUS_TIMEOUT_MS=10000
FRAME_TIMEOUT_MS=10000
CHECK_TIMEOUT_MS=10000          # for what the screen shows
EXIT_TIMEOUT_MS=10000

SESSION_DIR=$(mktemp -d /tmp/blockedit-e2e.XXXXXX)
# What every program of the session sees, whatever else the machine holds or the caller set: a
# home and runtime folder of its own; a session bus address where nothing listens, so that no
# bus is started for it; no accessibility bus and no dconf. GTK's cursor blink and animations are
# off: they draw without end, and a dialog must come to rest after each input.
export HOME="$SESSION_DIR/home" XDG_RUNTIME_DIR="$SESSION_DIR/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$SESSION_DIR/no-session-bus" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# SIGTERM asks the editor to quit, which it does only between frames: one that a failed test left
# inside a dialog never gets there, so after a grace it is killed.
stop_process() {
    local pid=$1 deadline
    kill "$pid" 2>/dev/null || true
    deadline=$(($(now_ms) + 5000))
    while kill -0 "$pid" 2>/dev/null && (($(now_ms) < deadline)); do sleep 0.01; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

now_ms() {
    local micros=${EPOCHREALTIME//[.,]/}
    echo $((micros / 1000))
}

# Runs COMMAND [ARGUMENT...] every 10 ms until it succeeds, for at most TIMEOUT_MS; fails (status
# 1) if it never did. A function run so can leave what it saw last in a variable for the message.
eventually() {
    local deadline=$(($(now_ms) + $1))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.01
    done
}

# The opaque colour of image pixel (12, 12), a cell's centre, of the kinds the sessions place.
# shellcheck disable=SC2034  # read by the callers
readonly WALL_CENTRE=94A2C8 BLUE_ARROW_CENTRE=2660FF RED_ARROW_CENTRE=FF0000 YELLOW_ARROW_CENTRE=FFB32D \
    SIZED_1X1_CENTRE=A5ACCB BLUE_FLOWER_CENTRE=FFF85A
# The kind each number key selects, by that colour.
# shellcheck disable=SC2034
readonly NUMBER_KEY_CENTRES=([1]=$WALL_CENTRE [2]=$BLUE_ARROW_CENTRE [3]=$RED_ARROW_CENTRE [4]=$YELLOW_ARROW_CENTRE
    [5]=$SIZED_1X1_CENTRE)

# Whether SAMPLE is the OPAQUE colour (both RRGGBB) as the preview shows it over black, at an
# alpha in 0.35..0.65. Channels too dark to tell an alpha apart are skipped; 3 covers blending error.
is_preview_of() {
    local opaque=$1 sample=$2 shift full seen
    for shift in 16 8 0; do
        full=$(((16#$opaque >> shift) & 255))
        seen=$(((16#$sample >> shift) & 255))
        ((full < 64 || (seen * 100 >= full * 35 - 300 && seen * 100 <= full * 65 + 300))) || return 1
    done
}

is_colour() { [[ "$1" == "$2" ]]; }

# Whether SAMPLE is the OPAQUE colour of a placed block, with perhaps the preview of its own kind
# drawn over it.
is_block_of() { colour_close "$2" "$1"; }

# Waits up to TIMEOUT_MS for the editor to end and checks its exit status.
expect_editor_exit() {
    local expected_status=$1 timeout_ms=$2 after=$3 status=0
    eventually "$timeout_ms" editor_has_ended ||
        fail "expected the editor to exit within $timeout_ms ms $after; it is still running"
    wait "$EDITOR_PID" || status=$?
    EDITOR_PID=""
    [[ "$status" == "$expected_status" ]] || fail "expected exit status $expected_status $after, saw $status"
}

expect_editor_running() {
    kill -0 "$EDITOR_PID" 2>/dev/null || fail "expected the editor to keep running $1; it has exited"
}

editor_has_ended() { ! kill -0 "$EDITOR_PID" 2>/dev/null; }

# True when every channel of RRGGBB SEEN is within 8 of EXPECTED: the preview drawn over a block
# of its own kind changes it by at most 2, while over anything else it is far off.
colour_close() {
    local seen=$((16#$1)) expected=$((16#$2)) shift difference
    for shift in 16 8 0; do
        difference=$((((seen >> shift) & 255) - ((expected >> shift) & 255)))
        ((difference >= -8 && difference <= 8)) || return 1
    done
}

# "COL,ROW" of every cell but the parking cell where two window images differ, sorted.
differing_cells() {
    local header_bytes
    header_bytes=$(head -n 3 "$1" | wc -c)
    { cmp -l "$1" "$2" || true; } | awk -v header="$header_bytes" -v width=$((14 * CELL_PIXELS)) \
        -v cell="$CELL_PIXELS" -v parking="$PARKING_COL,$PARKING_ROW" '
        {
            pixel = int(($1 - 1 - header) / 3)
            key = int((pixel % width) / cell) "," int(int(pixel / width) / cell)
            if (key != parking && !(key in seen)) { seen[key] = 1; print key }
        }' | sort
}

# " (N cells in columns A-B, rows C-D)" for the lines "COL,ROW" read, nothing for none.
cell_span() {
    awk -F, 'NR == 1 { left = right = $1; top = bottom = $2 }
        NF == 2 {
            if ($1 < left) left = $1; if ($1 > right) right = $1
            if ($2 < top) top = $2; if ($2 > bottom) bottom = $2
            cells++
        }
        END { if (cells) printf " (%d cells in columns %d-%d, rows %d-%d)", cells, left, right, top, bottom }'
}
