#!/usr/bin/env bash
# blockedit-level.exe under Wine against the Linux build's blockedit-level: for the same levels,
# render writes the same pixels, and check and print write the same lines with the same status.
#
# Usage: run_wine_level_tool.sh WINDOWS_TOOL LINUX_TOOL SAMPLE_LEVEL
# Run with the environment of tools/wine_env.sh, in a prefix that tools/wine_prefix.sh readied.
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 WINDOWS_TOOL LINUX_TOOL SAMPLE_LEVEL" >&2; exit 2; }
[[ -n "${WINEPREFIX:-}" ]] || { echo "$0: set WINEPREFIX (source tools/wine_env.sh PREFIX)" >&2; exit 2; }
readonly WINDOWS_TOOL=$1 LINUX_TOOL=$2 SAMPLE_LEVEL=$3
# shellcheck source-path=SCRIPTDIR source=level_files.sh
# shellcheck source-path=SCRIPTDIR source=level_files.sh
source "$(dirname "${BASH_SOURCE[0]}")/level_files.sh"

WORK_DIR=$(mktemp -d /tmp/blockedit-wine-tool.XXXXXX)
trap 'rm -rf "$WORK_DIR"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Both tools run in the work folder on the same relative names, so that their messages match.
cd "$WORK_DIR"
cp "$SAMPLE_LEVEL" sample.lvl
# A load fixes these up: an evicted block, an alias, a block past the edge, an unknown code.
write_expected_level odd.lvl "59 0 0" "10 1 1" "53 4 0" "62 7 0" "69 8 5" "7 6 6" "255 10 8"
head -c 563 sample.lvl >short.lvl

# Prints the status, then standard output and standard error, of one run of TOOL.
run_tool() {
    local status=0
    "$@" >out.txt 2>err.txt || status=$?
    echo "status $status"
    cat out.txt err.txt
}

for level in sample.lvl odd.lvl; do
    "$LINUX_TOOL" render "$level" "linux-$level.png"
    wine "$WINDOWS_TOOL" render "$level" "windows-$level.png"
    differing=$(compare -metric AE "linux-$level.png" "windows-$level.png" null: 2>&1) || true
    [[ "$differing" == 0 ]] || fail "render $level: $differing pixels differ from the Linux tool's"
    echo "ok: render $level gives the Linux tool's pixels"
done

for command in "check sample.lvl odd.lvl short.lvl" "print sample.lvl" "print short.lvl"; do
    read -ra arguments <<<"$command"
    linux=$(run_tool "$LINUX_TOOL" "${arguments[@]}")
    windows=$(run_tool wine "$WINDOWS_TOOL" "${arguments[@]}" | tr -d '\r')
    [[ "$windows" == "$linux" ]] ||
        fail "$command: the Windows tool wrote"$'\n'"$windows"$'\n'"the Linux tool"$'\n'"$linux"
    echo "ok: $command writes what the Linux tool writes (${linux%%$'\n'*})"
done
