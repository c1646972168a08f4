#!/usr/bin/env bash
# The editor's start-up, peak memory with 140 blocks and CPU at 60 fps on a desktop of another
# scale, in a private Xvfb of 2560x1600 whose Xft.dpi the caller's XFT_DPI sets (WINDOW_FACTOR is
# the factor it gives). bench/run.sh prints them beside the figures at 100 %. One line per value:
# "start-up MS", "peak MIB", "cpu PERCENT".
#
# Usage: XFT_DPI=192 WINDOW_FACTOR=4 bench/scaled_figures.sh EDITOR X_PROBE START_UPS SESSIONS SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."

[[ $# -eq 5 && -n "${XFT_DPI:-}" && -n "${WINDOW_FACTOR:-}" ]] ||
    { echo "usage: XFT_DPI=DPI WINDOW_FACTOR=K $0 EDITOR X_PROBE START_UPS SESSIONS SECONDS" >&2; exit 2; }
export SCREEN_WIDTH=2560 SCREEN_HEIGHT=1600
EDITOR_BINARY=$1
X_PROBE=$2
readonly START_UPS=$3 SESSIONS=$4 SECONDS_MEASURED=$5
# shellcheck source=bench/helpers.sh
source bench/helpers.sh

start_private_xvfb
for ((run = 0; run < START_UPS; run++)); do
    read -r first _ <<<"$(time_one_start_up)"
    echo "start-up $first"
done
for ((session = 0; session < SESSIONS; session++)); do
    start_editor
    place_a_block_in_every_cell
    echo "peak $(kib_to_mib "$(peak_resident_kib "$EDITOR_PID")")"
    echo "cpu $(idle_cpu_percent "$EDITOR_PID" "$SECONDS_MEASURED")"
    stop_editor
done
