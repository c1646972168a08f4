# shellcheck shell=bash
# Helpers for bench/run.sh: the window tests' private Xvfb and editor (tests/e2e/x_session.sh),
# the measurements of the real editor in it, and the statistics and table rows of the report. The
# caller sets EDITOR_BINARY and X_PROBE and runs with set -euo pipefail.
#
# Screen and window coordinates are pixels; a grid cell is 48 window pixels square.

# x_session.sh starts the Xvfb, the editor and what they leave; its SESSION_DIR holds this run's files.
# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_session.sh"

readonly GRID_COLUMNS=14
readonly GRID_ROWS=10
readonly SCREEN_CENTRE=($((SCREEN_WIDTH / 2)) $((SCREEN_HEIGHT / 2)))  # inside the centred window

TRACER_PID=""
TILED_PID=""

end_bench() {
    if [[ -n "$TRACER_PID" ]]; then
        kill -INT "$TRACER_PID" 2>/dev/null || true
        wait "$TRACER_PID" 2>/dev/null || true
    fi
    if [[ -n "$TILED_PID" ]]; then stop_process "$TILED_PID"; fi
    end_session
}
trap end_bench EXIT

point_at_screen_centre() { xdotool mousemove "${SCREEN_CENTRE[@]}"; }

# Prints "FIRST_FRAME_MS MAPPED_MS" for one fresh editor process.
time_one_start_up() {
    point_at_screen_centre
    "$X_PROBE" start-up "$EDITOR_BINARY" "$SESSION_DIR/start-up.log" ||
        fail "start-up not measured; editor output: $(cat "$SESSION_DIR/start-up.log")"
}

stop_editor() {
    kill -TERM "$EDITOR_PID"
    wait "$EDITOR_PID" || fail "the editor exited with status $? on SIGTERM; its output: $(cat "$SESSION_DIR/editor.err")"
    EDITOR_PID=""
}

# Key 5 selects the 1x1 block; one drag with the left button held passes every cell's centre,
# row by row, turning at each end, frames passing at each. Then key 1 selects the wall block, whose
# preview at the screen's centre pulses visibly over the block there (a 1x1 preview over a 1x1
# block would hardly change a pixel).
place_a_block_in_every_cell() {
    local row column x filled
    press_key 5
    point_at_cell 0 0
    xdotool mousedown 1
    for ((row = 0; row < GRID_ROWS; row++)); do
        for ((column = 0; column < GRID_COLUMNS; column++)); do
            ((row % 2 == 0)) && x=$column || x=$((GRID_COLUMNS - 1 - column))
            point_at_cell "$x" "$row"
        done
    done
    xdotool mouseup 1
    frames_pass
    filled=$("$X_PROBE" filled-cells)
    ((filled == GRID_COLUMNS * GRID_ROWS)) ||
        fail "expected a block in each of the $((GRID_COLUMNS * GRID_ROWS)) cells after one sweep, saw $filled"
    point_at_screen_centre
    press_key 1
}

# The pacer sleeps once in every frame until the frame's target time, and the frame is presented
# as it wakes: the wake-ups that perf traces time every frame, whether or not it changed a pixel,
# without stopping the process. Prints "ELAPSED_MS LONGEST_MS" for COUNT frame intervals.
time_frames() {
    local pid=$1 count=$2 trace="$SESSION_DIR/frames.trace"
    perf trace -e clock_nanosleep -p "$pid" -o "$trace" 2>"$SESSION_DIR/perf.log" &
    TRACER_PID=$!
    sleep "$(awk -v count="$count" 'BEGIN { print count / 60 + 1 }')"
    kill -INT "$TRACER_PID"
    wait "$TRACER_PID" || true
    TRACER_PID=""
    # A line per sleep: "START (DURATION ms): COMM/TID clock_nanosleep(...) = 0", in ms since tracing
    # began; perf names the thread once the process has more than one.
    awk -v count="$count" '
        match($0, /^ *[0-9.]+ \( *[0-9.]+ ms\): ([^ ]+ )?clock_nanosleep/) {
            split($0, parts, /[ ()]+/)
            woke[n++] = parts[2] + parts[3]
        }
        END {
            if (n <= count) { print "only " n " frames traced" > "/dev/stderr"; exit 1 }
            for (i = 1; i <= count; i++) if (woke[i] - woke[i - 1] > longest) longest = woke[i] - woke[i - 1]
            printf "%.3f %.3f\n", woke[count] - woke[0], longest
        }' "$trace" || fail "frames not traced: $(cat "$SESSION_DIR/perf.log")"
}

# strace stops the process at every system call of every thread, so no CPU figure is taken while
# it is attached. Writes strace's count of each call over SECONDS to FILE, a line "NAME CALLS
# FAILED" per call, the most called first, then "total CALLS FAILED". The pacer sleeps in clock_nanosleep exactly
# once per frame, so that call's count is the number of frames. Prints "CALLS_PER_FRAME FRAMES".
count_system_calls() {
    local pid=$1 seconds=$2 summary=$3 log="$SESSION_DIR/strace.log" deadline
    strace -c -f -S calls -U name,calls,errors -p "$pid" -o "$summary.strace" 2>"$log" &
    TRACER_PID=$!
    deadline=$(($(now_ms) + 5000))
    until grep -q attached "$log"; do
        kill -0 "$TRACER_PID" 2>/dev/null || fail "strace did not attach to process $pid: $(cat "$log")"
        (($(now_ms) < deadline)) || fail "strace did not attach to process $pid within 5 s: $(cat "$log")"
        sleep 0.01
    done
    sleep "$seconds"
    kill -INT "$TRACER_PID"
    wait "$TRACER_PID" || true  # it ends by the signal it was sent, once it has written the count
    TRACER_PID=""
    # Below the header, "NAME CALLS [FAILED]" and the total, with rulers of "-" between.
    awk 'NR > 1 && $1 !~ /^-/ { print $1, $2, $3 + 0 }' "$summary.strace" >"$summary"
    awk -v expected=$((seconds * 60)) '
        $1 == "clock_nanosleep" { frames = $2 }
        $1 == "total" { total = $2 }
        END {
            if (frames < 0.9 * expected || frames > 1.1 * expected) {
                printf "expected about %d sleeps of the pacer (frames) in %d s, strace counted %d\n",
                    expected, expected / 60, frames > "/dev/stderr"
                exit 1
            }
            printf "%.3f %d\n", total / frames, frames
        }' "$summary" || fail "system calls not counted; strace wrote: $(cat "$summary.strace" "$log")"
}

# Debian's Qt map editor, started as a user would with no file, which shows its start window: a
# throw-away HOME whose settings turn its news feed and update check off (this machine has no
# network to ask), and a new instance even if a stale one is still listening. Waits until its
# window is viewable and sets TILED_PID.
start_tiled() {
    local home="$SESSION_DIR/tiled-home"
    rm -rf "$home"
    mkdir -p "$home/.config/mapeditor.org" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '[Install]\nCheckForUpdates=false\nDisplayNews=false\n' >"$home/.config/mapeditor.org/tiled.conf"
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb \
        tiled --new-instance >"$SESSION_DIR/tiled.out" 2>&1 &
    TILED_PID=$!
    "$X_PROBE" wait-window Tiled 20000 >/dev/null ||
        fail "expected a window \"Tiled\" within 20 s; its output: $(cat "$SESSION_DIR/tiled.out")"
}

stop_tiled() {
    stop_process "$TILED_PID"
    TILED_PID=""
}

# The process's CPU time over SECONDS, all threads, user and system, as a percentage of one core.
# perf counts it in nanoseconds, where /proc's ticks of 10 ms would be 0.1 % steps over 10 s, and
# only counts: nothing is traced meanwhile.
idle_cpu_percent() {
    local pid=$1 seconds=$2 cpu_ms
    cpu_ms=$(perf stat -x, -e task-clock -p "$pid" -- sleep "$seconds" 2>&1 >/dev/null | awk -F, '/task-clock/ { print $1 }')
    [[ -n "$cpu_ms" ]] || fail "perf stat counted no CPU time of process $pid"
    awk -v cpu_ms="$cpu_ms" -v seconds="$seconds" 'BEGIN { printf "%.3f\n", 100 * cpu_ms / (seconds * 1000) }'
}

# Peak resident set of the process so far, in KiB.
# How many shared libraries process PID has mapped, the dynamic loader among them.
shared_libraries_mapped() { awk '$6 ~ /\.so(\.|$)/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }

peak_resident_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

kib_to_mib() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'; }

# "MEDIAN MIN MAX" of the numbers given.
summarise() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# Whether VALUE OP LIMIT holds (OP: <= or >=), as "met" or "not met".
judge() {
    awk -v value="$1" -v op="$2" -v limit="$3" 'BEGIN {
        ok = op == "<=" ? value <= limit : value >= limit
        print ok ? "met" : "not met" }'
}

# One row of the report: FIGURE, then "MEDIAN MIN MAX" with DECIMALS digits and UNIT, the GOAL
# and its RESULT.
table_row() {
    local figure=$1 decimals=$3 unit=$4 goal=$5 result=$6 median min max
    read -r median min max <<<"$2"
    printf '| %s | %.*f %s | %.*f – %.*f | %s | %s |\n' "$figure" "$decimals" "$median" "$unit" \
        "$decimals" "$min" "$decimals" "$max" "$goal" "$result"
}
