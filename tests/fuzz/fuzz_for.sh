#!/usr/bin/env bash
# Fuzzes level files for SECONDS, starting from the seeds and the GROWN folder, where the inputs
# that reach new code are kept from run to run. Fails on any finding, which libFuzzer writes to
# the working folder as crash-* or timeout-*; prints how many inputs were run.
# Usage: fuzz_for.sh FUZZER SECONDS SEED_FOLDER GROWN_FOLDER [more libFuzzer options]
set -euo pipefail
fuzzer=$1 seconds=$2 seeds=$3 grown=$4
shift 4
# Files in memory where there is such a place: each input's save then syncs for nothing, and the
# fuzzer runs about 2.5 times as many inputs.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
mkdir -p "$grown"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# -max_len: a few hundred bytes past the 564 of a level are enough to show that they are ignored.
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=1024 -print_final_stats=1 "$@" \
  "$grown" "$seeds" >"$log" 2>&1 || status=$?
if ((status == 0)); then tail -n 8 "$log"; else cat "$log"; fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
echo "level_file_fuzzer: ${runs:-unknown} inputs run in at most ${seconds} s, exit status ${status}"
exit "$status"
