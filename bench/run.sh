#!/usr/bin/env bash
# Builds the editor and the benchmarks (Release, in build-bench/), measures the real editor in a
# private Xvfb and its code in-process, and prints one table of the figures against their goals,
# then the machine they were measured on.
#
# Usage: bench/run.sh [--smoke]
#   --smoke   one short run of each measurement, to check that they work; no goal is judged
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=false
case "${1:-}" in
    "") ;;
    --smoke) smoke=true ;;
    *) echo "usage: $0 [--smoke]" >&2; exit 2 ;;
esac

if $smoke; then
    start_up_runs=1 sessions=1 frames=120 later_dialogs=1 system_call_seconds=2 tiled_runs=1
    benchmark_flags=(--benchmark_min_time=0.01) benchmark_runs="one short run"
else
    start_up_runs=15 sessions=10 frames=600 later_dialogs=2 system_call_seconds=5 tiled_runs=3
    benchmark_flags=(--benchmark_repetitions=10) benchmark_runs="10 repetitions"
fi
nominal_ms=$((frames * 1000 / 60))

# shellcheck source=tools/packages.sh
source tools/packages.sh
bench_packages=(xvfb xdotool linux-perf strace tiled libx11-dev libxtst-dev libxdamage-dev libbenchmark-dev jq)
tools/ensure_packages.sh "${build_packages[@]}" "${bench_packages[@]}"
echo "Building in build-bench/ ..." >&2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBLOCKEDIT_TESTS=OFF -DBLOCKEDIT_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
EDITOR_BINARY=$PWD/build-bench/blockedit
LEVEL_TOOL=$PWD/build-bench/blockedit-level
X_PROBE=$PWD/build-bench/tests/x11/x_probe
# shellcheck source=bench/helpers.sh
source bench/helpers.sh
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Without -noreset the server would reset whenever its last client leaves, between two runs, and
# rebuild its keymap with xkbcomp each time, which a desktop's X server never does.
start_private_xvfb -noreset
echo "Measuring on $DISPLAY: $start_up_runs start-ups, $sessions sessions ..." >&2

# In turns with the least XCB program that shows such a frame, so that both meet the same load.
floor_program=$PWD/build-bench/bench/x11_first_frame_floor
first_frame_ms=() mapped_ms=() floor_first_frame_ms=()
for ((run = 0; run < start_up_runs; run++)); do
    times=$(time_one_start_up)
    read -r first mapped <<<"$times"
    first_frame_ms+=("$first") mapped_ms+=("$mapped")
    read -r first _ <<<"$(EDITOR_BINARY=$floor_program time_one_start_up)"
    floor_first_frame_ms+=("$first")
done
# That program's peak memory once its frame is shown.
floor_peak_mib=()
for ((run = 0; run < 3; run++)); do
    "$floor_program" &
    floor_pid=$!
    "$X_PROBE" wait-window blockedit 5000 >/dev/null || fail "x11_first_frame_floor showed no window"
    floor_peak_mib+=("$(kib_to_mib "$(peak_resident_kib "$floor_pid")")")
    kill -TERM "$floor_pid"
    wait "$floor_pid" 2>/dev/null || true
done

# Each session: 140 blocks placed, COUNT frames timed, the process's CPU over as long with nothing
# attached, the peak resident set before the first dialog, the system calls at rest (strace
# attached only now), the peak after the first dialog, then later dialogs.
elapsed_ms=() longest_ms=() cpu_percent=() calls_per_frame=()
peak_before_mib=() peak_after_mib=() first_dialog_ms=() later_dialog_ms=()
libraries_mapped=()
for ((session = 0; session < sessions; session++)); do
    start_editor
    libraries_mapped+=("$(shared_libraries_mapped "$EDITOR_PID")")
    place_a_block_in_every_cell
    read -r elapsed longest <<<"$(time_frames "$EDITOR_PID" "$frames")"
    elapsed_ms+=("$elapsed") longest_ms+=("$longest")
    cpu_percent+=("$(idle_cpu_percent "$EDITOR_PID" $((frames / 60)))")
    peak_before_mib+=("$(kib_to_mib "$(peak_resident_kib "$EDITOR_PID")")")
    read -r per_frame _ <<<"$(count_system_calls "$EDITOR_PID" "$system_call_seconds" "$SESSION_DIR/system-calls-$session.txt")"
    calls_per_frame+=("$per_frame")
    dialog=$("$X_PROBE" dialogs 1)
    first_dialog_ms+=("$dialog")
    frames_pass
    peak_after_mib+=("$(kib_to_mib "$(peak_resident_kib "$EDITOR_PID")")")
    dialogs=$("$X_PROBE" dialogs "$later_dialogs")
    mapfile -t -O "${#later_dialog_ms[@]}" later_dialog_ms <<<"$dialogs"
    stop_editor
done

# A Qt editor at idle for comparison, on the same server: its CPU over as long as the editor's.
echo "Measuring Debian's tiled at idle ..." >&2
tiled_cpu_percent=()
for ((run = 0; run < tiled_runs; run++)); do
    start_tiled
    sleep 2  # its start-up work done
    tiled_cpu_percent+=("$(idle_cpu_percent "$TILED_PID" $((frames / 60)))")
    stop_tiled
done

# The least such a client costs on this machine and server: only a cell's pixels sent each frame.
echo "Measuring the least X11 client at 60 fps ..." >&2
floor_cpu_percent=()
for ((run = 0; run < tiled_runs; run++)); do
    build-bench/bench/x11_frame_floor $((frames / 60 + 3)) &
    floor_pid=$!
    sleep 1
    floor_cpu_percent+=("$(idle_cpu_percent "$floor_pid" $((frames / 60)))")
    wait "$floor_pid" || fail "x11_frame_floor failed"
done

# The same editor on a desktop at 200 %, where its window is 1344x960.
echo "Measuring at 200 % (Xft.dpi 192) ..." >&2
scaled=$(env XFT_DPI=192 WINDOW_FACTOR=4 bench/scaled_figures.sh "$EDITOR_BINARY" "$X_PROBE" "$start_up_runs" \
    "$((sessions / 2 > 0 ? sessions / 2 : 1))" $((frames / 60))) || fail "the figures at 200 % were not measured"
scaled_values() { awk -v name="$1" '$1 == name { print $2 }' <<<"$scaled"; }
mapfile -t scaled_start_up_ms < <(scaled_values start-up)
mapfile -t scaled_peak_mib < <(scaled_values peak)
mapfile -t scaled_cpu_percent < <(scaled_values cpu)

# The native Wayland window and the X11 one through XWayland, in turns under one headless sway.
echo "Measuring under sway: the Wayland window, and the X11 one through XWayland ..." >&2
tools/ensure_packages.sh sway xwayland x11-utils python3-pil
wayland=$(bench/wayland_figures.sh "$EDITOR_BINARY" "$start_up_runs") || fail "the figures under sway were not measured"
wayland_values() { awk -v name="$1" '$1 == name { print $2 }' <<<"$wayland"; }
mapfile -t wayland_start_up_ms < <(wayland_values wayland-start-up)
mapfile -t wayland_peak_mib < <(wayland_values wayland-peak)
mapfile -t xwayland_start_up_ms < <(wayland_values x11-start-up)
mapfile -t xwayland_peak_mib < <(wayland_values x11-peak)

# The Windows build under Wine: start-up and memory of the same editor, in a prefix made ready
# before anything is timed. Wine's own processes (its server, services) are not counted.
echo "Measuring the Windows build under Wine ..." >&2
source tools/packages.sh
tools/ensure_packages.sh "${windows_build_packages[@]}" "${windows_test_packages[@]}"
cmake -S . -B build-bench-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DBLOCKEDIT_HOST_BUILD="$PWD/build-bench" -DBLOCKEDIT_TESTS=OFF >/dev/null
cmake --build build-bench-windows --target blockedit -j"$(nproc)" >/dev/null
wine_prefix=$PWD/build-bench-windows/wine-prefix
tools/wine_prefix.sh "$wine_prefix"
linux_editor=$EDITOR_BINARY
EDITOR_BINARY=$SESSION_DIR/blockedit-under-wine
printf '#!/bin/sh\nexec "%s" "%s" wine "%s"\n' "$PWD/tools/with_wine.sh" "$wine_prefix" \
    "$PWD/build-bench-windows/blockedit.exe" >"$EDITOR_BINARY"
chmod +x "$EDITOR_BINARY"
WINDOW_TIMEOUT_MS=20000  # Wine's first program in a prefix starts its services too
wine_runs=5
$smoke && wine_runs=1
wine_start_up_ms=() wine_peak_mib=()
for ((run = 0; run < wine_runs; run++)); do
    read -r first _ <<<"$(time_one_start_up)"
    wine_start_up_ms+=("$first")
done
start_editor
place_a_block_in_every_cell
wine_peak_mib+=("$(kib_to_mib "$(peak_resident_kib "$EDITOR_PID")")")
kill -KILL "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
EDITOR_PID=""
EDITOR_BINARY=$linux_editor

# The browser build in a headless Chromium: page load, the module's sizes, the page's CPU.
echo "Measuring the browser build ..." >&2
tools/ensure_packages.sh "${web_test_packages[@]}"
tools/web_site.sh >/dev/null
web_runs=5
$smoke && web_runs=1
web_figures=$(/usr/bin/python3 bench/web_figures.py build-web/site "$web_runs" $((frames / 60))) ||
    fail "the browser build's figures were not measured"
web_figure() { awk -v name="$1" '$1 == name { $1 = ""; print substr($0, 2) }' <<<"$web_figures"; }

echo "Timing blockedit-level render ..." >&2
tool_level=$SESSION_DIR/level.lvl
{ printf '\3\0\0\0'; for ((cell = 0; cell < 140; cell++)); do printf '\12\0\0\0'; done; } >"$tool_level"
tool_render_ms=()
for ((run = 0; run < start_up_runs; run++)); do
    tool_render_ms+=("$(perf stat -x, -e task-clock -- "$LEVEL_TOOL" render "$tool_level" "$SESSION_DIR/level.png" 2>&1 >/dev/null |
        awk -F, '/task-clock/ { print $1 }')")
done

echo "Running the in-process benchmarks ..." >&2
mkdir -p build-bench/scratch
benchmarks_json=$SESSION_DIR/benchmarks.json
TMPDIR=$PWD/build-bench/scratch build-bench/bench/blockedit_benchmarks "${benchmark_flags[@]}" \
    --benchmark_out="$benchmarks_json" --benchmark_out_format=json >/dev/null 2>"$SESSION_DIR/benchmarks.log" ||
    fail "the in-process benchmarks failed: $(cat "$SESSION_DIR/benchmarks.log")"
stopped=$(jq -r '.benchmarks[] | select(.error_occurred) | "\(.name): \(.error_message)"' "$benchmarks_json")
[[ -z "$stopped" ]] || fail "an in-process benchmark stopped: $stopped"
# "MEDIAN MIN MAX" of a benchmark's real time per iteration over its repetitions, in µs.
benchmark_us() {
    jq -r --arg name "$1/real_time" '
        [.benchmarks[] | select(.run_type == "iteration" and .run_name == $name) | .real_time] | sort
        | (if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end) as $median
        | "\($median) \(min) \(max)"' "$benchmarks_json"
}
# In a chroot findmnt may find no mount above the folder; statfs names the file system anyway.
scratch_filesystem=$(findmnt -n -o FSTYPE --target build-bench/scratch 2>/dev/null ||
    stat -f -c %T build-bench/scratch)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# The verdict on a goal: field FIELD (1 median, 3 max) of SUMMARY against OP LIMIT; none in a smoke run.
result() {
    local summary=$1 field=$2 op=$3 limit=$4 value
    $smoke && { echo "not judged (smoke)"; return; }
    value=$(cut -d' ' -f"$field" <<<"$summary")
    judge "$value" "$op" "$limit"
}
# Every run within 17 ms of the nominal time of its frames.
pacing_result() {
    $smoke && { echo "not judged (smoke)"; return; }
    local low high
    read -r _ low high <<<"$1"
    [[ "$(judge "$low" ">=" $((nominal_ms - 17)))" == met && "$(judge "$high" "<=" $((nominal_ms + 17)))" == met ]] &&
        echo met || echo "not met"
}

start_up=$(summarise "${first_frame_ms[@]}")
floor_start_up=$(summarise "${floor_first_frame_ms[@]}")
floor_peak=$(summarise "${floor_peak_mib[@]}")
floor_cpu=$(summarise "${floor_cpu_percent[@]}")
libraries=$(summarise "${libraries_mapped[@]}")
# The editor's median as a multiple of the least program's.
times_of() { awk -v value="$(cut -d' ' -f1 <<<"$1")" -v floor="$(cut -d' ' -f1 <<<"$2")" 'BEGIN { printf "%.2f", value / floor }'; }
mapped=$(summarise "${mapped_ms[@]}")
peak_before=$(summarise "${peak_before_mib[@]}")
peak_after=$(summarise "${peak_after_mib[@]}")
cpu=$(summarise "${cpu_percent[@]}")
tiled_cpu=$(summarise "${tiled_cpu_percent[@]}")
system_calls=$(summarise "${calls_per_frame[@]}")
frame_drawing=$(benchmark_us oneFrameOf140BlocksAndThePreview)
elapsed=$(summarise "${elapsed_ms[@]}")
longest=$(summarise "${longest_ms[@]}")
first_dialog=$(summarise "${first_dialog_ms[@]}")
later_dialog=$(summarise "${later_dialog_ms[@]}")

echo
echo "| Figure | Median | Min – max | Goal | Result |"
echo "|---|---|---|---|---|"
table_row "Start-up: exec to the first frame's pixels on the X screen (n = $start_up_runs)" "$start_up" 1 ms \
    "≤ 50 ms median" "$(result "$start_up" 1 "<=" 50)"
table_row "The least XCB program: exec to its one 672x480 frame on the screen, in turns with the editor (n = $start_up_runs)" \
    "$floor_start_up" 1 ms "reported" "–"
start_up_times=$(times_of "$start_up" "$floor_start_up")
table_row "Start-up against the least XCB program's, medians" "$start_up_times $start_up_times $start_up_times" 2 "×" \
    "≤ 2×" "$(result "$start_up_times" 1 "<=" 2)"
table_row "Shared libraries mapped once the window shows (/proc/PID/maps, n = $sessions)" "$libraries" 0 "" \
    "≤ 15" "$(result "$libraries" 3 "<=" 15)"
table_row "Start-up: exec to the window mapped (for reference)" "$mapped" 1 ms "–" "–"
table_row "At 200 % (k = 4, 1344x960): start-up, exec to the first frame's pixels (n = ${#scaled_start_up_ms[@]})" \
    "$(summarise "${scaled_start_up_ms[@]}")" 1 ms "reported" "–"
table_row "Under sway: the native Wayland window, exec to sway mapping it with its first frame (n = $start_up_runs)" \
    "$(summarise "${wayland_start_up_ms[@]}")" 1 ms "reported" "–"
table_row "Under sway's XWayland: the X11 window, exec to sway mapping it, in turns with the above (n = $start_up_runs)" \
    "$(summarise "${xwayland_start_up_ms[@]}")" 1 ms "reported" "–"
table_row "Wine's figure: start-up of the Windows build, exec of wine to the first frame's pixels (n = $wine_runs)" \
    "$(summarise "${wine_start_up_ms[@]}")" 1 ms "reported" "–"
table_row "Browser's figure: page load to the first frame, headless Chromium, 672x480 (n = $web_runs)" \
    "$(web_figure first_frame_ms)" 1 ms "reported" "–"
table_row "Peak resident set (VmHWM), 140 blocks, before any dialog (n = $sessions)" "$peak_before" 1 MiB \
    "≤ 16 MB median" "$(result "$peak_before" 1 "<=" 16)"
table_row "The least XCB program's peak resident set (VmHWM), its frame shown (n = 3)" "$floor_peak" 1 MiB "reported" "–"
peak_times=$(times_of "$peak_before" "$floor_peak")
table_row "Peak resident set before any dialog against the least XCB program's, medians" \
    "$peak_times $peak_times $peak_times" 2 "×" "≤ 3×" "$(result "$peak_times" 1 "<=" 3)"
table_row "Peak resident set (VmHWM) after one dialog opened and closed" "$peak_after" 1 MiB \
    "≤ 40 MB median" "$(result "$peak_after" 1 "<=" 40)"
table_row "At 200 % (k = 4): peak resident set (VmHWM), 140 blocks, before any dialog (n = ${#scaled_peak_mib[@]})" \
    "$(summarise "${scaled_peak_mib[@]}")" 1 MiB "reported" "–"
table_row "Under sway: the native Wayland window's peak resident set (VmHWM) after 1 s at rest (n = $start_up_runs)" \
    "$(summarise "${wayland_peak_mib[@]}")" 1 MiB "reported" "–"
table_row "Under sway's XWayland: the X11 window's peak resident set (VmHWM) after 1 s at rest (n = $start_up_runs)" \
    "$(summarise "${xwayland_peak_mib[@]}")" 1 MiB "reported" "–"
table_row "Wine's figure: peak resident set (VmHWM) of the Windows build's process, 140 blocks (n = 1)" \
    "$(summarise "${wine_peak_mib[@]}")" 1 MiB "reported" "–"
table_row "CPU of the whole process over $((frames / 60)) s at 60 fps, 140 blocks, preview pulsing (n = $sessions)" \
    "$cpu" 2 "% of a core" "reported" "–"
table_row "At 200 % (k = 4): CPU over $((frames / 60)) s at 60 fps, 140 blocks, preview pulsing (n = ${#scaled_cpu_percent[@]})" \
    "$(summarise "${scaled_cpu_percent[@]}")" 2 "% of a core" "reported" "–"
table_row "Debian's tiled at idle with its start window, CPU over $((frames / 60)) s (n = $tiled_runs)" \
    "$tiled_cpu" 2 "% of a core" "reported" "–"
table_row "The least X11 client: a 48x48 cell sent and flushed each frame at 60 fps, CPU over $((frames / 60)) s (n = $tiled_runs)" \
    "$floor_cpu" 2 "% of a core" "reported" "–"
cpu_times=$(times_of "$cpu" "$floor_cpu")
table_row "CPU at 60 fps against the least X11 client's, medians" "$cpu_times $cpu_times $cpu_times" 2 "×" \
    "≤ 1.3×" "$(result "$cpu_times" 1 "<=" 1.3)"
table_row "Browser's figure: CPU of all of headless Chromium's processes over $((frames / 60)) s at 60 fps, 140 blocks (n = $(((web_runs / 3) > 0 ? web_runs / 3 : 1)))" \
    "$(web_figure cpu_percent)" 1 "% of a core" "reported" "–"
table_row "System calls per frame at rest, 140 blocks, pointer still (strace -c, $system_call_seconds s)" \
    "$system_calls" 1 "per frame" "≤ 3 per frame" "$(result "$system_calls" 1 "<=" 3)"
table_row "One frame in-process: the frame function with 140 blocks, preview, present (null backend)" "$frame_drawing" 1 µs \
    "reported" "–"
table_row "$frames frames with the real clock (real binary: the pacer's wake-ups, traced)" "$elapsed" 1 ms \
    "$nominal_ms ± 17 ms every run" "$(pacing_result "$elapsed")"
table_row "Longest frame interval per run (real binary: the pacer's wake-ups, traced)" "$longest" 2 ms \
    "≤ 18 ms every run" "$(result "$longest" 3 "<=" 18)"
table_row "Dialog: S to the file dialog mapped, first time in a process (n = ${#first_dialog_ms[@]})" \
    "$first_dialog" 1 ms "≤ 200 ms median" "$(result "$first_dialog" 1 "<=" 200)"
table_row "Dialog: S to the file dialog mapped, later times (n = ${#later_dialog_ms[@]})" "$later_dialog" 1 ms \
    "≤ 120 ms median" "$(result "$later_dialog" 1 "<=" 120)"
history_kib=$(jq -r '[.benchmarks[] | select(.run_name == "fillingTheHistoryWithFullGridLoads/real_time") | .history_bytes] | max / 1024' "$benchmarks_json")
table_row "Edit history full: 1000 steps of full-grid loads, heap taken (in-process)" \
    "$history_kib $history_kib $history_kib" 1 KiB "≤ 1024 KiB" "$(result "$history_kib $history_kib $history_kib" 1 "<=" 1024)"
table_row "blockedit-level render of a full level in-process: catalogue, drawing, PNG at 672x480" \
    "$(benchmark_us renderingAFullLevel)" 1 µs "≤ 10000 µs median" "$(result "$(benchmark_us renderingAFullLevel)" 1 "<=" 10000)"
table_row "blockedit-level render as a whole process: its CPU time, exec and the synced write included (n = $start_up_runs)" \
    "$(summarise "${tool_render_ms[@]}")" 1 ms "reported" "–"
table_row "encodeLevel of a full grid (in-process)" "$(benchmark_us encodeFullGrid)" 3 µs "reported" "–"
table_row "decodeLevel of a full grid (in-process)" "$(benchmark_us decodeFullGrid)" 3 µs "reported" "–"
table_row "readFileStart of a 564-byte level file (in-process)" "$(benchmark_us readLevelFileStart)" 1 µs \
    "reported" "–"
table_row "replaceFile of a 564-byte level file, synced, on $scratch_filesystem (in-process)" \
    "$(benchmark_us replaceLevelFile)" 1 µs "reported" "–"
echo
echo "The browser build's files (browser's figures), in KiB:"
echo
echo "| File | Size | gzip -9 |"
echo "|---|---|---|"
for file in blockedit.wasm blockedit.js; do
    read -r size gzipped <<<"$(web_figure "$file")"
    printf '| %s | %.1f | %.1f |\n' "$file" "$size" "$gzipped"
done
echo
echo "System calls of the editor at rest in the first session's $system_call_seconds s, the most called first:"
echo
echo "| Call | Calls | Failed | Per frame |"
echo "|---|---|---|---|"
awk 'NR == FNR { if ($1 == "clock_nanosleep") frames = $2; next }
    $1 != "total" && shown++ < 12 { printf "| %s | %d | %d | %.2f |\n", $1, $2, $3, $2 / frames }' \
    "$SESSION_DIR/system-calls-0.txt" "$SESSION_DIR/system-calls-0.txt"
echo
cat <<EOF
CPU figures are each process's user and system time, all threads, counted by perf stat while
nothing else is attached (the least client, bench/x11_frame_floor.cpp, paces like the editor and
sends only a changing 48x48 cell: on this machine a wake-up and a write to the X server cost most
of the editor's figure). Frames are
timed by the pacer's sleep, which ends each frame just before it is presented (perf trace); a
frame that starts late does not sleep and shows as a double interval. Memory is in MiB (2^20
bytes). In-process figures are medians of $benchmark_runs; the replace syncs the file and its folder.
System calls are counted with strace attached to every thread after the CPU figure, and divided
by the frames, the pacer's sleeps counted with them. Debian's tiled $(dpkg-query -W -f='${Version}' tiled)
is measured with no file open, 2 s after its window is viewable, with its news feed and update check off.
The browser's figures come from Debian's chromium $(dpkg-query -W -f='${Version}' chromium), headless, serving
build-web/site on 127.0.0.1: its CPU is that of all its processes (renderer, GPU, browser), read from /proc.
Load average (1, 5, 15 min): $load_before before, $load_after after.

Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), Linux $(uname -r), \
Debian $(cat /etc/debian_version).
EOF
